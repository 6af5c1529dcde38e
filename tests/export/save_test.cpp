/*
 * Saves the drawn test image, or plain bytes, to paths in a temporary folder and checks both the
 * file contents and the folder's full listing, so that a stray temporary fails a test as surely as
 * a wrong byte. One fixture draws the stimulus first and saves mostly single files; the other
 * stages, adopts, commits and discards groups of small files directly. Write functions passed in
 * imitate a full or slow disk. Tests that kill the process or give up its rights run in a forked
 * child, whose wait status tells the parent what happened.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "export/bmp.h"
#include "export/save.h"
#include "support/error_message.h"
#include "support/session.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

namespace fs = std::filesystem;

class Save : public ::testing::Test {
protected:
    // The stimulus has to be drawn before a test starts, since save() encodes session_.test as it
    // stands at the call.
    void SetUp() override { session_.clickDraw(); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // A file that cannot be opened reads as empty, so a missing file shows up as a failed
    // comparison and not as an exception.
    static std::vector<std::uint8_t> contents(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Names beginning with a dot are listed too, which is how a leftover ".yabane-" temporary is
    // noticed. The directory comes in no set order, hence the sort before comparing.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Encodes the test image anew on each call. A write function given here takes the place of the
    // real writing, to make it fail or fall short; the empty default leaves saveFile to write
    // normally.
    void save(const std::string& p, const WriteFunction& write = {}) { saveFile(p, encodeBmp(session_.test), write); }

    // Only Error is caught; another exception escapes and fails the test. A call that succeeds
    // gives "(no error)", which matches no expected message.
    static std::string messageOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Error& e) {
            return e.what();
        }
        return "(no error)";
    }

    // Must stay above folder_, which is initialised from it: members are initialised in the order
    // they are declared.
    testing::TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
    testing::Session session_;
};

TEST_F(Save, DefaultStimulusIsTheBmpOfTheTestImage)
{
    save(path("stimulus.bmp"));
    const auto bytes = contents(path("stimulus.bmp"));
    // 400 × 400 pixels of 3 bytes are 480000, and the two BMP headers take 14 + 40 = 54 more.
    EXPECT_EQ(bytes.size(), 480054u);
    EXPECT_EQ(bytes, encodeBmp(session_.test));
    EXPECT_EQ(entries(), std::vector<std::string>{"stimulus.bmp"});
}

TEST_F(Save, OtherExtensionStillGetsBmpBytes)
{
    save(path("figure.png"));
    const auto bytes = contents(path("figure.png"));
    // The size is asserted, not just expected, because the next lines index into the bytes.
    ASSERT_EQ(bytes.size(), 480054u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    save(path("noextension"));
    EXPECT_EQ(contents(path("noextension")), bytes);
}

TEST_F(Save, SavingAgainReplacesTheFile)
{
    {
        std::ofstream(path("s.bmp")) << "an older, longer file than the new one would be? no: just older";
    }
    save(path("s.bmp"));
    // Another figure kind makes the second image differ from the first, so the comparison below
    // shows that the later save won.
    session_.parameters.setFigureKind(fkBrentano);
    session_.clickDraw();
    save(path("s.bmp"));
    EXPECT_EQ(contents(path("s.bmp")), encodeBmp(session_.test));
    EXPECT_EQ(entries(), std::vector<std::string>{"s.bmp"});
}

TEST_F(Save, NewFileGetsPlainCreatePermissionsAndReplacedFileKeepsItsOwn)
{
    // The umask is fixed so that the result does not depend on who runs the test: 0666 without 022
    // is 0644, the permissions expected below.
    const mode_t old = ::umask(022);
    save(path("new.bmp"));
    ::umask(old);
    EXPECT_EQ(fs::status(path("new.bmp")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    {
        std::ofstream(path("kept.bmp")) << "x";
    }
    // 0600 differs from the 0644 a new file gets under the usual umask, so permissions that were
    // reset and not carried over would show.
    fs::permissions(path("kept.bmp"), fs::perms::owner_read | fs::perms::owner_write);
    save(path("kept.bmp"));
    EXPECT_EQ(fs::status(path("kept.bmp")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Save, SymbolicLinkSavesToItsTarget)
{
    {
        std::ofstream(path("target.bmp")) << "old";
    }
    fs::create_symlink(path("target.bmp"), path("link.bmp"));
    save(path("link.bmp"));
    // Renaming onto the link's own path would replace the link by a plain file; the link has to be
    // resolved first.
    EXPECT_TRUE(fs::is_symlink(path("link.bmp")));
    EXPECT_EQ(contents(path("target.bmp")).size(), 480054u);
}

TEST_F(Save, FilesThatCannotBeCreated)
{
    {
        std::ofstream(path("plain")) << "x";
    }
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
        // The path goes into the message as it was given, trailing slash included; an empty one
        // leaves two spaces side by side.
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
    session_.clickDraw();

    std::size_t written = 0;
    // Takes at most 4096 bytes a call and fails once 100000 are written. Given full-sized
    // requests, 24 calls make 98304, the 25th makes 102400, and the 26th fails with ENOSPC, well
    // short of the 480054 bytes.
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

    // The count in written is not reset, so this save fails at its very first write. With no
    // earlier file to keep, nothing may appear under the new name.
    EXPECT_EQ(messageOf([&] { save(path("fresh.bmp"), diskFull); }), "ストリームへの書き込みエラー");
    EXPECT_EQ(entries(), std::vector<std::string>{"s.bmp"});
}

TEST_F(Save, ShortWritesAreCompleted)
{
    // At most 777 bytes a call means at least 618 calls for 480054 bytes, so the writer has to go
    // on from where the last call stopped.
    const WriteFunction dribble = [](int fd, const void* data, std::size_t size) -> ssize_t {
        return ::write(fd, data, std::min<std::size_t>(size, 777));
    };
    save(path("s.bmp"), dribble);
    EXPECT_EQ(contents(path("s.bmp")), encodeBmp(session_.test));
}

TEST_F(Save, AWriteThatMakesNoProgressFails)
{
    // Zero is neither an error nor progress, and errno is not set. A loop that merely tried again
    // would never end.
    const WriteFunction stuck = [](int, const void*, std::size_t) -> ssize_t { return 0; };
    EXPECT_EQ(messageOf([&] { save(path("s.bmp"), stuck); }), "ストリームへの書き込みエラー");
    EXPECT_TRUE(entries().empty());
}

// Runs f in a child process and returns its wait status; f's return value is the exit code.
int inChild(const std::function<int()>& f)
{
    // The child leaves by _exit, so it never returns into the test: the fixture's destructors and
    // the exit handlers run in the parent alone.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(f());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(Save, ACauseGoesWithEachMessage)
{
    try {
        save(path("missing/s.bmp"));
        FAIL();
    } catch (const FileCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "ファイル " + path("missing/s.bmp") + " を作成できません");
        // cause() without a language gives the English words, while what() above is Japanese.
        EXPECT_EQ(e.cause(), "the folder " + path("missing") + " does not exist");
        // In Japanese the cause is said in Japanese too, as every message is.
        EXPECT_EQ(messageWithCause(e), std::string(e.what()) + ": フォルダ " + path("missing") + " がありません");
        EXPECT_EQ(messageWithCause(e, Language::English),
                  "cannot create the file " + path("missing/s.bmp") + ": the folder " + path("missing") + " does not exist");
    }
    const WriteFunction full = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_ERROR_MESSAGE(save(path("s.bmp"), full), StreamWriteError, .japanese = "ストリームへの書き込みエラー",
                         .cause = path("s.bmp") + ": No space left on device");
}

TEST_F(Save, AFileWithoutWritePermissionIsRefusedLikeAPlainCreate)
{
    {
        std::ofstream(path("locked.bmp")) << "keep";
    }
    fs::permissions(path("locked.bmp"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // With the folder open to everyone, the refusal has to come from the file's own mode. Renaming
    // needs write permission on the folder only, so a save by rename would replace a read-only
    // file unless that mode is checked.
    fs::permissions(folder_, fs::perms::all);
    // Root may write anything; the check is made as an ordinary user.
    const int status = inChild([&] {
        // The group goes first, since a process that has given up root can no longer change it.
        // The exit codes tell the outcomes apart: 0 refused as expected, 1 saved after all, 2
        // another cause, 3 rights not dropped, 4 file still writable.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 3;
        if (::access(path("locked.bmp").c_str(), W_OK) == 0)
            return 4;
        try {
            save(path("locked.bmp"));
        } catch (const FileCreateError& e) {
            return e.cause() == "Permission denied" ? 0 : 2;
        }
        return 1;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(path("locked.bmp")), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(entries(), std::vector<std::string>{"locked.bmp"});
}

TEST_F(Save, ADanglingLinkCreatesTheFileItPointsTo)
{
    // The target is relative, so it counts from the link's folder and not from the working
    // directory.
    fs::create_symlink("made.bmp", path("link.bmp"));
    save(path("link.bmp"));
    EXPECT_TRUE(fs::is_symlink(path("link.bmp")));
    EXPECT_EQ(contents(path("made.bmp")), encodeBmp(session_.test));
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.bmp", "made.bmp"}));
}

TEST_F(Save, APipeWithoutAReaderIsAnErrorNotAWait)
{
    // A plain open of a FIFO for writing blocks until a reader comes, which would hang the save
    // and this test with it.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_ERROR_MESSAGE(save(path("pipe")), FileCreateError,
                         .japanese = "ファイル " + path("pipe") + " を作成できません",
                         .cause = "no process is reading the pipe");
}

TEST_F(Save, NamesOfTheLongestLegalLength)
{
    // 255 bytes is the usual limit for one name, so a temporary named by adding to the target's
    // name would not fit beside it.
    for (std::size_t length : {248u, 255u}) {
        const std::string name(length, 'n');
        save(path(name));
        EXPECT_EQ(fs::file_size(path(name)), 480054u) << length;
    }
}

TEST_F(Save, AKilledSaveLeavesNothing)
{
    // SIGKILL cannot be caught and no destructor runs, so the empty folder shows that the staged
    // files had no names in it.
    const int status = inChild([&] {
        SaveGroup group;
        group.stage(path("a.bmp"), encodeBmp(session_.test));
        group.stage(path("b.bmp"), encodeBmp(session_.test));
        ::kill(::getpid(), SIGKILL);
        return 0;
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(entries().empty());
}

TEST_F(Save, NamedTemporariesAreRemovedOnInterrupt)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // The handlers are installed in the child only, so the test process keeps its own signal
        // behaviour.
        const int status = inChild([&] {
            installInterruptCleanup();
            SaveGroup group(SaveGroup::Temporaries::Named);
            group.stage(path("a.bmp"), encodeBmp(session_.test));
            group.stage(path("b.bmp"), encodeBmp(session_.test));
            if (entries().size() != 2)
                return 1;  // the named temporaries are on disk until the commit
            ::raise(signal);
            return 2;
        });
        // The child must still die of the signal itself, not exit normally after cleaning up, so
        // that whoever waits for it sees the interruption.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_TRUE(entries().empty()) << signal;
    }
}

// A process killed outright leaves its named temporaries; the next save into the folder removes
// them, and nothing of a process still running or of unknown owner.
TEST_F(Save, TheNextSaveRemovesWhatAKilledProcessLeft)
{
    // Named, as an anonymous file also is between being linked in and renamed.
    const int status = inChild([&] {
        SaveGroup group(SaveGroup::Temporaries::Named);
        group.stage(path("a.bmp"), encodeBmp(session_.test));
        ::kill(::getpid(), SIGKILL);
        return 0;
    });
    EXPECT_TRUE(WIFSIGNALED(status));
    // This test process is alive, so a temporary bearing its id must stay. The killed child has
    // already been waited for, so its id no longer names a process.
    const std::string running = ".yabane-" + std::to_string(::getpid()) + "-abcdef";
    std::ofstream(path(running.c_str())) << "mine";
    std::ofstream(path(".yabane-qwerty")) << "of an earlier version";
    const auto left = entries();
    EXPECT_EQ(left.size(), 3u);  // the killed child's, ours, the old one
    save(path("s.bmp"));
    // Digits sort before letters, so the name with the process id comes ahead of ".yabane-qwerty".
    EXPECT_EQ(entries(), (std::vector<std::string>{".yabane-" + std::to_string(::getpid()) + "-abcdef",
                                                   ".yabane-qwerty", "s.bmp"}));
}

// Killed at any point of a run of saves, on either path, nothing is left after the next save, and
// every file there is whole.
TEST_F(Save, KilledAtRandomPointsNothingIsLeftAfterTheNextSave)
{
    // Encoded once before the forks, so the children spend their time staging and committing,
    // where the kill is meant to land.
    const auto bmp = encodeBmp(session_.test);
    std::uint64_t state = 20261216;
    for (auto temporaries : {SaveGroup::Temporaries::Named, SaveGroup::Temporaries::Anonymous})
        for (int round = 0; round < 8; ++round) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Runs until killed. The names cycle through f0 to f4 and g0 to g4, so the first
                // five rounds create files and later ones replace them.
                for (int i = 0;; ++i) {
                    SaveGroup group(temporaries);
                    const std::string n = std::to_string(i % 5);
                    group.stage(path(("f" + n + ".bmp").c_str()), bmp);
                    group.stage(path(("g" + n + ".bmp").c_str()), bmp);
                    group.commit();
                }
            }
            // A fixed seed gives the same delays on every run, each from 2000 to 31999
            // microseconds; where the kill lands still varies with scheduling.
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            ::usleep(useconds_t(2000 + (state >> 33) % 30000));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            save(path("after.bmp"));
            for (const auto& name : entries()) {
                // rfind with position 0 matches only at the start, so 0 means the name begins with
                // the prefix. The size check then catches a target that was only partly written.
                EXPECT_NE(name.rfind(".yabane-", 0), 0u) << name << " round " << round;
                EXPECT_EQ(fs::file_size(path(name.c_str())), bmp.size()) << name;
            }
        }
}

TEST_F(Save, NamedTemporariesSaveAsAnonymousOnesDo)
{
    {
        std::ofstream(path("kept.bmp")) << "x";
    }
    fs::permissions(path("kept.bmp"), fs::perms::owner_read | fs::perms::owner_write);
    SaveGroup group(SaveGroup::Temporaries::Named);
    group.stage(path("kept.bmp"), encodeBmp(session_.test));
    group.stage(path(std::string(255, 'n')), encodeBmp(session_.test));
    group.commit();
    EXPECT_EQ(contents(path("kept.bmp")), encodeBmp(session_.test));
    EXPECT_EQ(fs::status(path("kept.bmp")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(entries().size(), 2u);
}

}  // namespace
}  // namespace yabane

namespace yabane {
namespace {

// Works on raw bytes without drawing anything. The 1000-byte content is told from the 3-byte "old"
// by file size alone.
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
    {
        std::ofstream(path("a")) << "old";
    }
    SaveGroup group;
    group.stage(path("a"), bytes);
    group.stage(path("b"), bytes);
    // Still the 3 bytes of "old": staging leaves the target as it was until the commit.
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
        // The failed file is not counted and the group stays usable, with "a" still staged.
        EXPECT_THROW(row.stage(path("b"), bytes, full), StreamWriteError);
        EXPECT_EQ(row.size(), 1u);
        batch.adopt(std::move(row));
        // Adopting empties the source, so the end of this scope, which destroys row, must not take
        // away the file now held by batch.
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
    // The folder is made after staging, so the obstacle is met only in the commit, when the file
    // is to be moved onto it.
    std::filesystem::create_directory(path("b"));
    std::filesystem::create_directory(path("b") + "/keep");  // a folder that is not empty
    EXPECT_ERROR_MESSAGE(group.commit(), FileCreateError, "ファイル " + path("b") + " を作成できません");
    group.discard();
    // "a" was staged first and was already in place when "b" failed; neither the failure nor the
    // discard takes it back. The two entries are that file and the folder "b".
    EXPECT_TRUE(std::filesystem::is_regular_file(path("a")));
    EXPECT_EQ(entries(), 2u);
}

}  // namespace
}  // namespace yabane
