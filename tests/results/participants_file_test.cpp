// The participants file: appended and read by its header, another form's refused, cells a
// spreadsheet would run kept as text.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "results/participants_file.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::vector<std::string> kFields = {"age", "gender"};

TEST(ParticipantsFile, RowsAreAppendedUnderTheHeaderAndReadBack)
{
    testing::TemporaryFolder folder;
    const std::string path = participantsPathFor(folder / "r.csv");
    EXPECT_EQ(path, folder / "r.csv.participants.csv");
    appendParticipant(path, kFields, {"P01", "a1", "2026-12-17T10:00:00+09:00", true, {"21", "female"}});
    appendParticipant(path, kFields, {"=1+1", "b2", "2026-12-17T11:00:00+09:00", false, {"", "male"}});
    EXPECT_EQ(slurp(path), "\xEF\xBB\xBFparticipant,session,recorded-at,consent,age,gender\r\n"
                           "P01,a1,2026-12-17T10:00:00+09:00,yes,21,female\r\n"
                           "\"'=1+1\",b2,2026-12-17T11:00:00+09:00,,,male\r\n");
    const ParticipantsTable t = readParticipants(path);
    EXPECT_EQ(t.fields, kFields);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1].participant, "=1+1");  // exactly as given
    EXPECT_FALSE(t.rows[1].consented);
    EXPECT_EQ(t.rows[1].answers, (std::vector<std::string>{"", "male"}));
}

TEST(ParticipantsFile, AnotherFormsFileIsRefusedAndLeftAsItWas)
{
    testing::TemporaryFolder folder;
    const std::string path = folder / "r.csv.participants.csv";
    appendParticipant(path, kFields, {"P01", "a1", "t", true, {"21", "female"}});
    const std::string before = slurp(path);
    try {
        appendParticipant(path, {"age"}, {"P02", "a2", "t", true, {"30"}});
        FAIL() << "appended";
    } catch (const Error& e) {
        // The file by its path, and its line once.
        EXPECT_EQ(e.message(Language::Japanese), "参加者ファイル " + path + " の 1 行目: 見出しがこの計画の"
                                                 "参加者票と違います（別の計画の参加者か、別のファイルです）");
    }
    EXPECT_EQ(slurp(path), before);
    // A quote never closed: its line said once.
    std::ofstream(folder / "open.csv") << "participant,session,recorded-at,consent\r\nP1,s,,\"yes\r\n";
    try {
        readParticipants(folder / "open.csv");
        ADD_FAILURE() << "read";
    } catch (const Error& e) {
        const std::string said = e.message(Language::Japanese);
        EXPECT_EQ(said.find("行目"), said.rfind("行目")) << said;
        EXPECT_NE(said.find(folder / "open.csv"), std::string::npos) << said;
    }
    std::ofstream(folder / "notes.csv") << "a,b\n";
    EXPECT_THROW(readParticipants(folder / "notes.csv"), Error);
    EXPECT_THROW(readParticipants(folder / "missing.csv"), Error);
    const std::string pipe = folder / "pipe.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_THROW(readParticipants(pipe), Error);  // at once, not waiting for a writer
    EXPECT_THROW(appendParticipant(folder.path().string(), kFields, {"P01", "a1", "t", true, {"21", "female"}}),
                 Error);  // a folder
}

// A row cut short by a crash is left out, and the next one starts on a line of its own.
TEST(ParticipantsFile, ARowCutShortIsLeftOutAndTheNextStartsOnItsOwnLine)
{
    testing::TemporaryFolder folder;
    const std::string path = folder / "r.csv.participants.csv";
    appendParticipant(path, kFields, {"P01", "a1", "t", true, {"21", "female"}});
    std::ofstream(path, std::ios::app | std::ios::binary) << "P02,a2,t,ye";
    appendParticipant(path, kFields, {"P03", "a3", "t", true, {"19", "male"}});
    const ParticipantsTable t = readParticipants(path);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].participant, "P01");
    EXPECT_EQ(t.rows[1].participant, "P03");
}

// The questions after complete the participant's row in its place: one row a participant, the
// others (a row cut short among them) as they were, the file replaced whole.
TEST(ParticipantsFile, ARowKeptAgainIsCompletedInItsPlace)
{
    testing::TemporaryFolder folder;
    const std::string path = folder / "r.csv.participants.csv";
    const std::vector<std::string> fields = {"age", "gender", "noticed"};
    ParticipantsFile file(path);
    EXPECT_FALSE(file.find("P01"));
    file.keep(fields, {"P01", "a1", "t1", true, {"21", "female", ""}});
    file.keep(fields, {"=P02", "b2", "t2", true, {"30", "male", ""}});
    std::ofstream(path, std::ios::app | std::ios::binary) << "P03,c3,t3,ye";
    file.keep(fields, {"P01", "a1", "t1", true, {"21", "female", "矢羽, 長さ"}});
    EXPECT_EQ(slurp(path), "\xEF\xBB\xBFparticipant,session,recorded-at,consent,age,gender,noticed\r\n"
                           "P01,a1,t1,yes,21,female,\"矢羽, 長さ\"\r\n"
                           "\"'=P02\",b2,t2,yes,30,male,\r\n"
                           "P03,c3,t3,ye\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    // Kept again from a later session, the row keeps the session and time of its first answers.
    file.keep(fields, {"P01", "later", "t9", true, {"21", "female", "矢羽, 長さ"}});
    EXPECT_EQ(file.find("P01")->session, "a1");
    EXPECT_EQ(file.find("P01")->recordedAt, "t1");
    ASSERT_TRUE(file.find("P01"));
    EXPECT_EQ(file.find("P01")->answers[2], "矢羽, 長さ");
    EXPECT_EQ(file.find("=P02")->session, "b2");
    // Another form's file is refused, in either way of keeping, and left as it was.
    const std::string before = slurp(path);
    EXPECT_THROW(file.keep({"age"}, {"P01", "a1", "t1", true, {"21"}}), Error);
    EXPECT_THROW(file.keep({"age"}, {"P09", "a9", "t9", true, {"21"}}), Error);
    EXPECT_EQ(slurp(path), before);
}

// A page keeps the same text as the file would hold.
TEST(ParticipantsFile, ThePagesTextIsTheFilesText)
{
    testing::TemporaryFolder folder;
    const std::string path = folder / "r.csv.participants.csv";
    const ParticipantRecord first{"P01", "a1", "t1", true, {"21", ""}}, done{"P01", "a1", "t1", true, {"21", "x"}};
    ParticipantsFile(path).keep(kFields, first);
    EXPECT_EQ(withParticipant("", "P01.participants.csv", kFields, first), slurp(path));
    ParticipantsFile(path).keep(kFields, done);
    EXPECT_EQ(withParticipant(withParticipant("", "n", kFields, first), "n", kFields, done), slurp(path));
    EXPECT_THROW(withParticipant("name,label\r\n", "n", kFields, first), Error);
}

}  // namespace
}  // namespace yabane
