// Who took part, described from participants files.

#include <gtest/gtest.h>

#include "analysis/participant_description.h"

namespace yabane {
namespace {

// Seven rows for six ids. P1's two rows carry the same time and differ in session, position and
// answers, and the ages 40 and 60 lie far from the rest, so counting either extra row would shift
// the mean and the range visibly.
ParticipantsTable table()
{
    ParticipantsTable t;
    t.fields = {"age", "gender", "handedness"};
    // Answers are matched to t.fields by position: age, gender, handedness.
    const auto add = [&](const char* id, const char* session, std::vector<std::string> answers) {
        t.rows.push_back({id, session, "2026-12-17T10:00:00+09:00", true, std::move(answers)});
    };
    add("P1", "s1", {"19", "female", "right"});
    add("P2", "s2", {"21", "male", "right"});
    add("P1", "s3", {"40", "male", "left"});  // a later session's form: not counted again
    add("P3", "s4", {"24", "female", ""});
    add("P4", "s5", {"20", "female", "left"});
    add("P5", "s6", {"22", "male", "right"});
    add("P9", "s7", {"60", "female", "right"});  // no trials analysed
    return t;
}

TEST(ParticipantDescription, EachParticipantOnceAndEachFieldByItsKind)
{
    const ParticipantsDescription d = describeParticipants({table()}, {"P1", "P2", "P3", "P4", "P5"});
    EXPECT_EQ(d.participants, 5);
    // Fatal, because the lines below index d.fields up to 2.
    ASSERT_EQ(d.fields.size(), 3u);
    // Ages 19, 21, 24, 20, 22: mean 21.2, sample SD 1.9235 (Python's statistics.stdev), range 19–24.
    const FieldDescription& age = d.fields[0];
    EXPECT_TRUE(age.numeric);
    EXPECT_EQ(age.n, 5);
    EXPECT_NEAR(*age.mean, 21.2, 1e-12);
    // The squared deviations from 21.2 are 4.84 + 0.04 + 7.84 + 1.44 + 0.64 = 14.8, and sqrt(14.8
    // / 4) = 1.9235: the divisor is n - 1.
    EXPECT_NEAR(*age.sd, 1.9235384061671346, 1e-12);
    EXPECT_EQ(age.min, 19);
    EXPECT_EQ(age.max, 24);
    EXPECT_FALSE(d.fields[1].numeric);
    // Comparing vectors checks the order as well as the counts. P1's second form would have made
    // this three men.
    EXPECT_EQ(d.fields[1].counts, (std::vector<std::pair<std::string, int>>{{"female", 3}, {"male", 2}}));
    EXPECT_EQ(d.fields[2].n, 4);  // one left it empty
    // P1, P2 and P5 are right-handed and P4 left-handed. P3's empty answer is no category of its
    // own, which is why n is 4 here and 5 for age.
    EXPECT_EQ(d.fields[2].counts, (std::vector<std::pair<std::string, int>>{{"right", 3}, {"left", 1}}));
}

TEST(ParticipantDescription, TheSentenceOfTheMethodsText)
{
    const ParticipantsDescription d = describeParticipants({table()}, {"P1", "P2", "P3", "P4", "P5"});
    const Words w = participantsSentence(5, d);
    EXPECT_EQ(w.japanese, "参加者は 5 名（女性 3 名，男性 2 名，平均年齢 21.2 歳，SD 1.9，範囲 19–24）であった。"
                          "全員が試行の前に画面上で説明を読み、参加に同意した。");
    EXPECT_EQ(w.english, "There were 5 participants (3 women, 2 men; mean age 21.2 years, SD 1.9, range 19–24). All "
                         "participants read the information on screen and gave consent before the trials.");
    // Consent on record for some: said as such; for none (no consent screen): nothing.
    ParticipantsTable some = table();
    some.rows[0].consented = false;
    EXPECT_NE(participantsSentence(5, describeParticipants({some}, {"P1", "P2", "P3", "P4", "P5"}))
                  .english.find(" 4 of them gave consent on screen before the trials (the others' consent is not on "
                                "record)."),
              std::string::npos);
    for (auto& row : some.rows)
        row.consented = false;
    EXPECT_EQ(participantsSentence(5, describeParticipants({some}, {"P1", "P2", "P3", "P4", "P5"})).english.find("consent"),
              std::string::npos);

    // Six analysed, five on record: said so; none on record: the number alone.
    const Words more = participantsSentence(6, describeParticipants({table()}, {"P1", "P2", "P3", "P4", "P5", "P6"}));
    EXPECT_NE(more.japanese.find("参加者票は 5 名分ある。"), std::string::npos) << more.japanese;
    EXPECT_EQ(participantsSentence(1, describeParticipants({}, {"P1"})).english, "There was 1 participant.");
    EXPECT_EQ(participantsSentence(2, describeParticipants({}, {"P1", "P2"})).japanese, "参加者は 2 名であった。");
}

// P1's first row is of a session that recorded no trial (s1, left at the form); the row of the
// session that measured (s3) describes them.
TEST(ParticipantDescription, TheRowOfTheSessionThatMeasuredDescribesAParticipant)
{
    const auto describe = [](const std::set<std::pair<std::string, std::string>>& recorded) {
        const ParticipantsDescription d = describeParticipants({table()}, {"P1"}, recorded);
        return d.fields.front().mean;
    };
    EXPECT_EQ(describe({{"P1", "s3"}}), 40);
    EXPECT_EQ(describe({{"P1", "s1"}, {"P1", "s3"}}), 19);  // both measured: the first
    EXPECT_EQ(describe({}), 19);                            // none known: the first
    Trial t;
    t.participant = "P1";
    t.session = "s3";
    EXPECT_EQ(recordedSessions({t}), (std::set<std::pair<std::string, std::string>>{{"P1", "s3"}}));
}

}  // namespace
}  // namespace yabane
