// The participant form beside a plan, and the intake the view takes it through.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "study/participant_form.h"
#include "study/participant_intake.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

const char* kHeader = "name,label-ja,label-en,kind,min,max,choices\n";

// Parses rows under the standard header, entirely in memory. The file name passed here is the one
// that the expected messages begin with.
std::vector<FormField> read(const std::string& rows)
{
    std::istringstream in(std::string(kHeader) + rows);
    return readFormFields(in, "p.participant.csv");
}

TEST(ParticipantFormFile, ReadsEachKindOfField)
{
    const auto fields = read("age,年齢,Age,number,18,99,\n"
                             "gender,性別,Gender,choice,,,female:女性:female;male:男性:male\n"
                             "notes,,,text,,,\n");
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].kind, FormField::Kind::Number);
    EXPECT_EQ(fields[0].min, 18);
    EXPECT_EQ(fields[0].max, 99);
    EXPECT_EQ(fields[1].choices.size(), 2u);
    EXPECT_EQ(fields[1].choices[1].value, "male");
    EXPECT_EQ(fields[1].choices[1].label.japanese, "男性");
    EXPECT_EQ(fields[2].label.english, "notes");  // no label: its name
}

TEST(ParticipantFormFile, AFormThatDoesNotReadIsNamedByItsLineAndCause)
{
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"age,年齢,Age,number,18\n", "p.participant.csv 2 行目: 列は 7 つです（5 あります）"},
        {"age,年齢,Age,numeric,,,\n", "p.participant.csv 2 行目: 種類 'numeric' は number、choice、text のどれかです"},
        {"a ge,年齢,Age,number,,,\n", "p.participant.csv 2 行目: 項目名 'a ge' には英数字と - _ だけを使えます"},
        {"age,,,text,,,\nage,,,text,,,\n", "p.participant.csv 3 行目: 項目名 'age' はすでに使われています"},
        {"session,,,text,,,\n", "p.participant.csv 2 行目: 項目名 'session' はすでに使われています"},
        {"age,,,number,x,,\n", "p.participant.csv 2 行目: 'x' は数ではありません"},
        {"age,,,number,50,20,\n", "p.participant.csv 2 行目: min が max より大きいです"},
        {"g,,,choice,,,a:あ:a\n", "p.participant.csv 2 行目: 選択肢は 2 つ以上要ります"},
        {"g,,,choice,,,a:あ:a;a:い:b\n",
         "p.participant.csv 2 行目: 選択肢 'a:い:b' は 値:日本語:English の形で、値は重ならないように書きます"},
    };
    for (const auto& row : rows) {
        // A row that is wrongly accepted reaches ADD_FAILURE, which records the text and lets the
        // loop go on to the remaining rows.
        try {
            read(row.text);
            ADD_FAILURE() << row.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(Language::Japanese), row.message);
        }
    }
    std::istringstream wrong("name,label\n");
    EXPECT_THROW(readFormFields(wrong, "p.participant.csv"), Error);
}

TEST(ParticipantFormFile, TheFilesBesideThePlanOrNone)
{
    // The form files are found by the plan's own stem: study.csv leads to study.consent.txt and
    // study.participant.csv. With neither present the form asks nothing.
    testing::TemporaryFolder folder;
    std::ofstream(folder / "study.csv") << "fin-angle\n30\n";
    EXPECT_FALSE(participantFormFor(folder / "study.csv").asks());
    // The blank line and the spaces around the sentence must be gone when the consent is compared
    // below.
    std::ofstream(folder / "study.consent.txt") << "\n  同意しますか。 \n";
    std::ofstream(folder / "study.participant.csv") << kHeader << "age,年齢,Age,number,,,\n";
    const ParticipantForm form = participantFormFor(folder / "study.csv");
    EXPECT_EQ(form.consent, "同意しますか。");
    ASSERT_EQ(form.fields.size(), 1u);
    EXPECT_EQ(form.fields[0].name, "age");
}

// One field of each kind in a fixed order, then the consent text. The intake tests depend on this
// order, as answers come back by position.
ParticipantForm form()
{
    return {read("age,年齢,Age,number,18,99,\n"
                 "gender,性別,Gender,choice,,,female:女性:female;male:男性:male\n"
                 "notes,メモ,Notes,text,,,\n"),
            "参加しますか。"};
}

TEST(ParticipantIntake, AnswersInTurnWithRangeChecksEmptyAnswersAndGoingBack)
{
    ParticipantIntake intake(form());
    EXPECT_EQ(intake.stage(), ParticipantIntake::Stage::Consent);
    intake.type("21");  // nothing before consent
    intake.enter();
    EXPECT_EQ(intake.stage(), ParticipantIntake::Stage::Field);
    intake.type("17");
    intake.enter();  // out of range: stays, saying so
    EXPECT_NE(intake.text().japanese.find("18〜99の数を入力してください"), std::string::npos) << intake.text().japanese;
    // A refused answer stays in the input, so both characters of "17" are deleted before anything
    // else is typed. The three of "abc" go the same way below.
    intake.backspace();
    intake.backspace();
    intake.type("abc");
    intake.enter();
    EXPECT_NE(intake.text().english.find("type a number"), std::string::npos);
    for (int i = 0; i < 3; ++i)
        intake.backspace();
    // Without the tab this reads 21, which lies within 18 to 99 and is accepted.
    intake.type("2\t1");  // a control character is left out
    intake.enter();
    intake.up();  // from none, the last choice
    intake.enter();
    // This character takes three bytes in UTF-8. Removing only the last byte would leave broken
    // text in the notes.
    intake.type("め");
    intake.backspace();  // one character, all its bytes
    intake.escape();     // back to the choice, as chosen
    EXPECT_NE(intake.text().japanese.find("▶ 男性"), std::string::npos);
    // From 男性, the second of two choices, down goes round to 女性. Entering it replaces the earlier
    // choice.
    intake.down();  // wraps to the first
    intake.enter();
    intake.enter();  // no notes
    EXPECT_EQ(intake.stage(), ParticipantIntake::Stage::Done);
    // A choice is stored as its value, "female", and not as the label shown. The text field
    // accepts an empty answer, though the number field has a range to meet.
    EXPECT_EQ(intake.answers(), (std::vector<std::string>{"21", "female", ""}));
}

TEST(ParticipantIntake, DecliningKeepsNothingAndAFormWithoutConsentStartsAtItsFirstField)
{
    ParticipantIntake intake(form());
    intake.enter();
    intake.type("30");
    intake.enter();
    // The age of 30 was accepted, so the intake stands at the gender field. Each escape goes back
    // one step, and a further one at the consent declines.
    intake.escape();  // back to the age
    intake.escape();  // back to the consent
    EXPECT_EQ(intake.stage(), ParticipantIntake::Stage::Consent);
    intake.escape();
    EXPECT_EQ(intake.stage(), ParticipantIntake::Stage::Declined);
    // The accepted 30 is gone, yet there is still one entry per field, so positions keep matching
    // the form.
    EXPECT_EQ(intake.answers(), (std::vector<std::string>{"", "", ""}));

    ParticipantForm noConsent = form();
    noConsent.consent.reset();
    ParticipantIntake direct(noConsent);
    EXPECT_EQ(direct.stage(), ParticipantIntake::Stage::Field);
    direct.escape();  // nowhere to go back to
    EXPECT_EQ(direct.stage(), ParticipantIntake::Stage::Field);
}

}  // namespace
}  // namespace yabane
