// A folder saved whole: one run's or the other's, never a mix, and nothing of an earlier run left.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "export/folder_save.h"
#include "support/error_message.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

namespace fs = std::filesystem;
using Contents = std::map<std::string, std::string>;

// Saves go to "out" inside a temporary folder, which leaves room beside the target for a test to
// look for stray working folders.
class FolderSave : public ::testing::Test {
protected:
    std::string target() const { return folder / "out"; }
    // Given to saveFolder to tell its own files from others: a name starting with "r-" may be
    // replaced, while one such as notes.txt makes it refuse the folder.
    static bool ours(std::string_view name) { return name.starts_with("r-"); }

    void save(const Contents& contents, const std::string& where = {})
    {
        std::vector<FolderFile> files;
        // The spans point into the map's strings, which stay alive until saveFolder returns. The
        // map also hands the files over in name order.
        for (const auto& [name, bytes] : contents)
            files.push_back({name, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())});
        saveFolder(where.empty() ? target() : where, files, ours);
    }

    static Contents read(const fs::path& at)
    {
        Contents found;
        for (const auto& e : fs::directory_iterator(at)) {
            std::ifstream in(e.path(), std::ios::binary);
            found[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
        }
        return found;
    }

    // Looks beside the target, not inside it, for anything with the ".yabane-" prefix that a save
    // did not clear away.
    std::vector<std::string> hidden() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path()))
            if (e.path().filename().string().starts_with(".yabane-"))
                names.push_back(e.path().filename().string());
        return names;
    }

    testing::TemporaryFolder folder;
};

const Contents kFirst{{"r-a.csv", "first a"}, {"r-figure-1.png", "first figure"}};
const Contents kSecond{{"r-a.csv", "second a"}, {"r-b.html", "second b"}};

TEST_F(FolderSave, ASecondRunReplacesTheFirstWholeAndKeepsTheFolderPermissions)
{
    save(kFirst);
    EXPECT_EQ(read(target()), kFirst);
    // Group access is set to something the test can recognise afterwards: a replacement made as a
    // new folder would lose it unless the mode were carried over.
    fs::permissions(target(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    save(kSecond);
    EXPECT_EQ(read(target()), kSecond);  // the first's figure is gone with it
    EXPECT_EQ(fs::status(target()).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(hidden().empty());
    // Through a link to the folder, the folder itself is replaced and the link stays.
    fs::create_directory_symlink(target(), folder / "link");
    // Replacing the path as given would put a folder where the link is, so the link has to be
    // followed first.
    save(kFirst, folder / "link");
    EXPECT_TRUE(fs::is_symlink(folder / "link"));
    EXPECT_EQ(read(target()), kFirst);
}

TEST_F(FolderSave, AFailedSaveLeavesTheTargetAsItWasAndMakesNoFolder)
{
    // "r-no/such" cannot be created because its folder does not exist. It sorts after r-a.csv, so
    // the list holds a good file before the bad one. The failure is tried first with no target,
    // then over a finished run.
    EXPECT_THROW(save({{"r-a.csv", "x"}, {"r-no/such", "y"}}), FileCreateError);
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_TRUE(hidden().empty());
    save(kFirst);
    EXPECT_THROW(save({{"r-a.csv", "x"}, {"r-no/such", "y"}}), FileCreateError);
    EXPECT_EQ(read(target()), kFirst);
    EXPECT_TRUE(hidden().empty());
}

TEST_F(FolderSave, OnlyAFolderOfItsOwnFilesIsReplaced)
{
    save(kFirst);
    std::ofstream(target() + "/notes.txt") << "the researcher's";
    EXPECT_ERROR_MESSAGE(save(kSecond), FileCreateError, .japanese = "ファイル " + target() + " を作成できません",
                         .cause = "it holds notes.txt, which is none of its own files; a folder holding anything "
                                  "else is not replaced");
    // A refusal must come before anything is touched: the foreign file and the first run's own
    // file are both still as they were.
    EXPECT_EQ(read(target()).at("notes.txt"), "the researcher's");
    EXPECT_EQ(read(target()).at("r-a.csv"), "first a");
    fs::remove(target() + "/notes.txt");
    fs::create_directory(target() + "/r-sub");  // a folder, even of an owned name, is not a file of ours
    EXPECT_THROW(save(kSecond), FileCreateError);
    // With this gone too, the target is back to the first run's two "r-" files, so the last save
    // below may replace it.
    fs::remove(target() + "/r-sub");

    std::ofstream(folder / "plain") << "a file";
    EXPECT_ERROR_MESSAGE(save(kSecond, folder / "plain"), FileCreateError, .cause = "it is there and is not a folder");
    // The cause names the missing parent, "no", rather than the whole path asked for.
    EXPECT_ERROR_MESSAGE(save(kSecond, folder / "no/such"), FileCreateError,
                         .cause = "the folder " + (folder / "no") + " does not exist");
    save(kSecond);  // an empty folder made beforehand is taken
    EXPECT_EQ(read(target()), kSecond);
}

// Killed outright at any moment, the folder is one run's or the other's; the next save removes
// what the killed one left.
TEST_F(FolderSave, AKillAtAnyMomentLeavesOneRunsFolder)
{
    // A fixed seed gives the same list of delays in each run, though where in a save the kill
    // lands still varies.
    std::uint64_t state = 20261217;
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child saves the two runs in turn and does not leave the loop by itself, so it does
        // not go on into the rest of the test.
        if (child == 0)
            for (int i = 0;; ++i)
                save(i % 2 ? kSecond : kFirst);
        // The product wraps modulo 2^64, which is defined for unsigned numbers. The high bits then
        // give a wait of 500 to 20499 microseconds.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        ::usleep(useconds_t(500 + (state >> 33) % 20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // In the first round the kill may come before any save is finished, so a target that is
        // not there yet is accepted.
        if (fs::exists(target())) {
            const Contents found = read(target());
            EXPECT_TRUE(found == kFirst || found == kSecond) << "round " << round << ": " << found.size() << " files";
        }
        save(kFirst);
        EXPECT_EQ(read(target()), kFirst);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(hidden().empty()) << "round " << round << ": " << hidden().front();
    }
}

}  // namespace
}  // namespace yabane
