#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "export/bmp.h"
#include "export/save.h"
#include "support/session.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

namespace fs = std::filesystem;

class Save : public ::testing::Test {
protected:
    void SetUp() override { session_.Button1Click(); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    static std::vector<std::uint8_t> contents(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void save(const std::string& p, const WriteFunction& write = {})
    {
        session_.parameters.setSavePath(p);
        saveTestStimulus(session_.parameters, session_.test, write);
    }

    static std::string messageOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Error& e) {
            return e.what();
        }
        return "(no error)";
    }

    testing::TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
    testing::Session session_;
};

TEST_F(Save, DefaultStimulusIsTheBmpOfTheTestImage)
{
    save(path("stimulus.bmp"));
    const auto bytes = contents(path("stimulus.bmp"));
    EXPECT_EQ(bytes.size(), 480054u);
    EXPECT_EQ(bytes, encodeBmp(session_.test));
    EXPECT_EQ(entries(), std::vector<std::string>{"stimulus.bmp"});
}

TEST_F(Save, TheDefaultPathIsTakenAsTyped)
{
    const auto cwd = fs::current_path();
    fs::current_path(folder_);
    session_.parameters.setSavePath(std::string(kDefaultSavePath));
    saveTestStimulus(session_.parameters, session_.test);
    fs::current_path(cwd);
    EXPECT_EQ(entries(), std::vector<std::string>{"c:\\stimulus.bmp"});
}

TEST_F(Save, OtherExtensionStillGetsBmpBytes)
{
    save(path("figure.png"));
    const auto bytes = contents(path("figure.png"));
    ASSERT_EQ(bytes.size(), 480054u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    save(path("noextension"));
    EXPECT_EQ(contents(path("noextension")), bytes);
}

TEST_F(Save, SavingAgainReplacesTheFile)
{
    { std::ofstream(path("s.bmp")) << "an older, longer file than the new one would be? no: just older"; }
    save(path("s.bmp"));
    session_.parameters.setFigureKind(fkBrentano);
    session_.Button1Click();
    save(path("s.bmp"));
    EXPECT_EQ(contents(path("s.bmp")), encodeBmp(session_.test));
    EXPECT_EQ(entries(), std::vector<std::string>{"s.bmp"});
}

TEST_F(Save, NewFileGetsPlainCreatePermissionsAndReplacedFileKeepsItsOwn)
{
    const mode_t old = ::umask(022);
    save(path("new.bmp"));
    ::umask(old);
    EXPECT_EQ(fs::status(path("new.bmp")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    { std::ofstream(path("kept.bmp")) << "x"; }
    fs::permissions(path("kept.bmp"), fs::perms::owner_read | fs::perms::owner_write);
    save(path("kept.bmp"));
    EXPECT_EQ(fs::status(path("kept.bmp")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Save, SymbolicLinkSavesToItsTarget)
{
    { std::ofstream(path("target.bmp")) << "old"; }
    fs::create_symlink(path("target.bmp"), path("link.bmp"));
    save(path("link.bmp"));
    EXPECT_TRUE(fs::is_symlink(path("link.bmp")));
    EXPECT_EQ(contents(path("target.bmp")).size(), 480054u);
}

TEST_F(Save, FilesThatCannotBeCreated)
{
    { std::ofstream(path("plain")) << "x"; }
    fs::create_directory(path("folder"));
    struct Row {
        const char* name;
        std::string path;
    } rows[] = {
        {"empty path", ""},
        {"no such folder", path("missing/stimulus.bmp")},
        {"a folder", path("folder")},
        {"a folder with a slash", path("folder") + "/"},
        {"below a plain file", path("plain/stimulus.bmp")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(messageOf([&] { save(row.path); }), "ファイル " + row.path + " を作成できません") << row.name;
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_TRUE(fs::is_empty(path("folder")));
}

TEST_F(Save, WriteFailurePartWayKeepsTheEarlierFileAndLeavesNoTemporary)
{
    save(path("s.bmp"));
    const auto earlier = contents(path("s.bmp"));
    session_.parameters.setFigureKind(fkOutward);
    session_.Button1Click();

    std::size_t written = 0;
    const WriteFunction diskFull = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (written >= 100000) {
            errno = ENOSPC;
            return -1;
        }
        const std::size_t n = std::min<std::size_t>(size, 4096);
        written += n;
        return ::write(fd, data, n);
    };
    EXPECT_EQ(messageOf([&] { save(path("s.bmp"), diskFull); }), "ストリームへの書き込みエラー");
    EXPECT_GE(written, 100000u);
    EXPECT_EQ(contents(path("s.bmp")), earlier);
    EXPECT_EQ(entries(), std::vector<std::string>{"s.bmp"});

    EXPECT_EQ(messageOf([&] { save(path("fresh.bmp"), diskFull); }), "ストリームへの書き込みエラー");
    EXPECT_EQ(entries(), std::vector<std::string>{"s.bmp"});
}

TEST_F(Save, ShortWritesAreCompleted)
{
    const WriteFunction dribble = [](int fd, const void* data, std::size_t size) -> ssize_t {
        return ::write(fd, data, std::min<std::size_t>(size, 777));
    };
    save(path("s.bmp"), dribble);
    EXPECT_EQ(contents(path("s.bmp")), encodeBmp(session_.test));
}

TEST_F(Save, AWriteThatMakesNoProgressFails)
{
    const WriteFunction stuck = [](int, const void*, std::size_t) -> ssize_t { return 0; };
    EXPECT_EQ(messageOf([&] { save(path("s.bmp"), stuck); }), "ストリームへの書き込みエラー");
    EXPECT_TRUE(entries().empty());
}

} // namespace
} // namespace yabane

namespace yabane {
namespace {

class Group : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (folder / name).string(); }
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }
    testing::TemporaryFolder temporary;
    const std::filesystem::path& folder = temporary.path();
    const std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(1000, 7);
};

TEST_F(Group, NothingIsInPlaceBeforeTheCommitAndAllIsAfter)
{
    { std::ofstream(path("a")) << "old"; }
    SaveGroup group;
    group.stage(path("a"), bytes);
    group.stage(path("b"), bytes);
    EXPECT_EQ(std::filesystem::file_size(path("a")), 3u);
    EXPECT_FALSE(std::filesystem::exists(path("b")));
    group.commit();
    EXPECT_EQ(std::filesystem::file_size(path("a")), 1000u);
    EXPECT_EQ(std::filesystem::file_size(path("b")), 1000u);
    EXPECT_EQ(entries(), 2u);
}

TEST_F(Group, AGroupDroppedUncommittedLeavesNothing)
{
    {
        SaveGroup group;
        group.stage(path("a"), bytes);
    }
    EXPECT_EQ(entries(), 0u);
}

TEST_F(Group, AFailedStageKeepsTheOthersAndAdoptMovesThem)
{
    SaveGroup batch;
    {
        SaveGroup row;
        row.stage(path("a"), bytes);
        const WriteFunction full = [](int, const void*, std::size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        EXPECT_THROW(row.stage(path("b"), bytes, full), StreamWriteError);
        EXPECT_EQ(row.size(), 1u);
        batch.adopt(std::move(row));
        EXPECT_EQ(row.size(), 0u);
    }
    EXPECT_EQ(batch.size(), 1u);
    batch.commit();
    EXPECT_TRUE(std::filesystem::exists(path("a")));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(Group, ATargetThatBecameAFolderFailsItsRenameAndLeavesNoTemporary)
{
    SaveGroup group;
    group.stage(path("a"), bytes);
    group.stage(path("b"), bytes);
    std::filesystem::create_directory(path("b"));
    std::filesystem::create_directory(path("b") + "/keep");  // a folder that is not empty
    try {
        group.commit();
        FAIL();
    } catch (const FileCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "ファイル " + path("b") + " を作成できません");
    }
    group.discard();
    EXPECT_TRUE(std::filesystem::is_regular_file(path("a")));
    EXPECT_EQ(entries(), 2u);
}

} // namespace
} // namespace yabane
