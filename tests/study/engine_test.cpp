// The participant's session without a window: screens, keys, breaks, the pause and its time, the
// progress and the instructions, on injected time.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "study/engine.h"
#include "study/participant_form.h"
#include "study/instructions.h"
#include "study/progress.h"
#include "support/error_message.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

// Runs a queue of trials and writes down what the engine asked.
struct Host : StudyHost {
    std::optional<TrialLayout> presentNext() override
    {
        log += "present ";
        if (trials.empty())
            return std::nullopt;
        TrialLayout next = trials.front();
        trials.pop_front();
        return next;
    }
    bool planned() const override { return plan; }
    PlanCount progress() const override { return count; }
    void step(int length, int height) override
    {
        log += "step " + std::to_string(length) + "," + std::to_string(height) + " ";
    }
    bool record() override
    {
        log += "record ";
        count1();
        return due;
    }
    bool answer(bool comparisonLonger) override
    {
        log += comparisonLonger ? "answer comparison " : "answer test ";
        count1();
        return due;
    }
    // A trial recorded counts in the plan.
    void count1()
    {
        if (due && count.left > 0) {
            ++count.done;
            --count.left;
        }
    }
    void shown(double now) override { log += "shown " + std::to_string(int(now * 1000)) + " "; }
    void paused(double seconds) override { log += "paused " + std::to_string(int(seconds * 1000)) + " "; }
    void answered(const ParticipantAnswers& a) override
    {
        log += "answered" + std::string(a.consented ? " consented" : "");
        for (const auto& answer : a.answers)
            log += " [" + answer + "]";
        log += " ";
    }
    void declined() override { log += "declined "; }
    void leftTrial() override { log += "left "; }
    void returned(double seconds) override { log += "returned " + std::to_string(int(seconds * 1000)) + " "; }

    std::deque<TrialLayout> trials;
    bool plan = true, due = true;
    PlanCount count;
    std::string log;
};

struct Display : StudyDisplay {
    void changed() override {}
    void startBlank(int ms) override { log += "blank " + std::to_string(ms) + " "; }
    void startDuration(int ms) override { log += "duration " + std::to_string(ms) + " "; }
    void stopTimers() override {}
    void leave() override { log += "leave "; }
    std::string log;
};

class Engine : public ::testing::Test {
protected:
    Engine() { engine.attach(&display); }
    // Opens the view and begins: the first trial behind its blank, then shown.
    void beginAndShow()
    {
        engine.open({.instructions = {"説明", "instructions"}, .blankMs = 300, .breakEvery = breakEvery});
        engine.press(StudyKey::Space, false);
        showTrial();
    }
    void showTrial()
    {
        ASSERT_EQ(engine.screen(), StudyScreen::Blank);
        engine.blankElapsed();
        ASSERT_TRUE(engine.awaitingFrame());
        engine.frameShown();
    }
    std::string take()
    {
        std::string all = host.log + "| " + display.log;
        host.log.clear();
        display.log.clear();
        return all;
    }

    Host host;
    Display display;
    double now = 10;
    int breakEvery = 0;
    StudyEngine engine{host, [this] { return now; }};
};

const TrialLayout kAdjust{.adjustHeight = false};
const TrialLayout kChoice{.comparisonLeft = true, .choice = true, .durationMs = 200};

TEST_F(Engine, AnAdjustmentTrialsKeysStepRecordAndGoOn)
{
    host.trials = {kAdjust, kAdjust};
    beginAndShow();
    EXPECT_EQ(take(), "present shown 10000 | blank 300 ");
    const struct {
        StudyKey key;
        bool shift;
        bool held;  // a step the view repeats while the key is held
        const char* log;
    } rows[] = {
        {StudyKey::Left, false, true, "step -1,0 | "},
        {StudyKey::Right, true, true, "step 1,0 step 1,0 step 1,0 step 1,0 step 1,0 | "},
        {StudyKey::Up, false, false, "| "},  // the height is fixed in this trial
        {StudyKey::Down, true, false, "| "},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(engine.press(row.key, row.shift).has_value(), row.held) << row.log;
        EXPECT_EQ(take(), row.log);
    }
    EXPECT_TRUE(engine.repeat({-1, 0, 1}));
    EXPECT_FALSE(engine.repeat({0, 1, 1}));
    EXPECT_EQ(take(), "step -1,0 | ");
    engine.press(StudyKey::Enter, false);
    EXPECT_EQ(take(), "record present | blank 300 ");
    EXPECT_EQ(engine.screen(), StudyScreen::Blank);
    EXPECT_FALSE(engine.repeat({1, 0, 1}));  // no step while the screen is blank
    showTrial();
    engine.press(StudyKey::Space, false);
    EXPECT_EQ(engine.screen(), StudyScreen::End);
    EXPECT_EQ(engine.text().japanese, "終了しました。ありがとうございました。");
    
    engine.press(StudyKey::Escape, false);
    EXPECT_EQ(take(), "shown 10000 record present | leave ");
}

// A record that found no trial under way is not followed by another.
TEST_F(Engine, ARecordWithNoTrialUnderWayStaysOnTheTrial)
{
    host.trials = {kAdjust, kAdjust};
    beginAndShow();
    host.due = false;
    engine.press(StudyKey::Enter, false);
    EXPECT_EQ(engine.screen(), StudyScreen::Trial);

}

TEST_F(Engine, AForcedChoiceIsAnsweredOnlyOnceItsPairIsOut)
{
    host.trials = {kChoice, kChoice, kChoice};
    engine.open({});
    engine.press(StudyKey::Space, false);
    engine.blankElapsed();
    // Before the first frame: keys do nothing.
    for (StudyKey key : {StudyKey::Left, StudyKey::Right, StudyKey::Enter, StudyKey::Up})
        EXPECT_FALSE(engine.press(key, false));
    EXPECT_FALSE(engine.awaitingAnswer());
    now = 11.5;
    engine.frameShown();
    EXPECT_TRUE(engine.awaitingAnswer());
    EXPECT_EQ(take(), "present shown 11500 | blank 0 duration 200 ");
    // The pair leaves after its duration; the question stays and is answered.
    engine.durationElapsed();
    EXPECT_TRUE(engine.pairHidden());
    EXPECT_TRUE(engine.blank());
    for (StudyKey key : {StudyKey::Enter, StudyKey::Space, StudyKey::Up, StudyKey::Down})
        engine.press(key, false);
    EXPECT_EQ(take(), "| ");
    // The comparison is on the left: Left says it looks longer.
    engine.press(StudyKey::Left, false);
    EXPECT_FALSE(engine.pairHidden());
    showTrial();
    engine.press(StudyKey::Right, false);
    EXPECT_EQ(take(), "answer comparison present shown 11500 answer test present | blank 0 duration 200 blank 0 ");
}

// Breaks come after every N of the plan's trials recorded (practice included), whatever their
// method and wherever recorded, while the plan has more.
TEST_F(Engine, BreaksComeEveryNTrialsWhileThePlanHasMore)
{
    breakEvery = 2;
    host.trials = {kAdjust, kChoice, kAdjust, kChoice};
    host.count = {.done = 0, .left = 53, .total = 139, .adaptive = true, .seed = 3};
    beginAndShow();
    engine.press(StudyKey::Enter, false);
    showTrial();
    engine.press(StudyKey::Left, false);
    ASSERT_EQ(engine.screen(), StudyScreen::Break);
    EXPECT_EQ(engine.text().japanese, "休憩\n\n2 試行が終わりました（残り 最大 51）。\n\nSpace キーで続けます。");
    engine.press(StudyKey::Enter, false);  // only Space goes on
    EXPECT_EQ(engine.screen(), StudyScreen::Break);
    engine.press(StudyKey::Space, false);
    showTrial();
    host.count.done = 3;  // the measuring window's record button
    engine.recordedOutside();
    showTrial();
    host.count.left = 1;
    engine.press(StudyKey::Right, false);  // the fourth and last: the end, no break
    EXPECT_EQ(engine.screen(), StudyScreen::End);
    // Outside a plan there are no breaks.
    host.plan = false;
    host.trials = {kAdjust, kAdjust, kAdjust};
    beginAndShow();
    for (int i = 0; i < 2; ++i) {
        engine.press(StudyKey::Enter, false);
        EXPECT_EQ(engine.screen(), StudyScreen::Blank);
        showTrial();
    }
}

// Resumed at the 58th trial of a plan with a break every 40: the next break is after the 80th,
// not after 40 more.
TEST_F(Engine, AResumedPlanKeepsItsBreaksRhythm)
{
    breakEvery = 40;
    host.count = {.practiceLeft = 0, .practiceDone = 2, .done = 55, .left = 45, .total = 100};
    host.trials.assign(45, kAdjust);
    beginAndShow();
    std::vector<std::size_t> breaksAfter;
    for (int i = 0; i < 45; ++i) {
        engine.press(StudyKey::Enter, false);
        if (engine.screen() == StudyScreen::Break) {
            breaksAfter.push_back(host.count.done + host.count.practiceDone);
            engine.press(StudyKey::Space, false);
        }
        if (engine.screen() == StudyScreen::End)
            break;
        showTrial();
    }
    EXPECT_EQ(breaksAfter, (std::vector<std::size_t>{80}));
    EXPECT_EQ(engine.screen(), StudyScreen::End);
}

TEST_F(Engine, APauseKeepsItsTimeAndGoesBackToTheScreenAsItWas)
{
    host.trials = {kAdjust, kChoice};
    beginAndShow();
    take();
    engine.press(StudyKey::Escape, false);
    EXPECT_EQ(engine.screen(), StudyScreen::Pause);
    EXPECT_EQ(engine.text().english, "Stop here? Esc: stop / Space: go on");
    for (StudyKey key : {StudyKey::Left, StudyKey::Enter, StudyKey::Up})
        EXPECT_FALSE(engine.press(key, false));
    now += 2.5;
    engine.press(StudyKey::Space, false);
    EXPECT_EQ(engine.screen(), StudyScreen::Trial);  // the adjustment as it was
    EXPECT_FALSE(engine.awaitingFrame());
    EXPECT_EQ(take(), "paused 2500 | ");
    engine.press(StudyKey::Enter, false);
    showTrial();
    // A forced choice is shown again from the blank, its first frame anew.
    engine.press(StudyKey::Escape, false);
    now += 1;
    engine.press(StudyKey::Space, false);
    EXPECT_EQ(engine.screen(), StudyScreen::Blank);
    EXPECT_EQ(engine.trialsShown(), 2);
    showTrial();
    EXPECT_EQ(engine.trialsShown(), 3);
    // A pause in the blank starts the blank again; on the instructions it keeps their text.
    engine.open({.instructions = {"説明", "instructions"}, .blankMs = 300});
    engine.press(StudyKey::Escape, false);
    engine.press(StudyKey::Space, false);
    EXPECT_EQ(engine.screen(), StudyScreen::Instructions);
    EXPECT_EQ(engine.text().japanese, "説明");
    // A second Escape leaves.
    engine.press(StudyKey::Escape, false);
    take();
    engine.press(StudyKey::Escape, false);
    EXPECT_EQ(take(), "| leave ");
}

std::vector<FormField> fieldsOf(const std::string& rows)
{
    std::istringstream in("name,label-ja,label-en,kind,min,max,choices\n" + rows);
    return readFormFields(in, "p.participant.csv");
}

// A plan with everything around its trials: consent, a form of two fields, the questions after,
// a debrief.
ParticipantForm wholeForm()
{
    return {.fields = fieldsOf("age,年齢,Age,number,18,99,\n"
                               "hand,利き手,Handedness,choice,,,right:右:right;left:左:left\n"),
            .consent = "参加しますか。",
            .after = fieldsOf("noticed,気づいたこと,What you noticed,text,,,\n"),
            .debrief = "この実験は錯視の大きさを測りました。"};
}

// The participant's whole session, screen by screen, and what each key and text does on it.
TEST_F(Engine, TheWholeSessionRunsConsentFormTrialsQuestionsAfterDebriefAndEnd)
{
    host.trials = {kAdjust};
    engine.open({.instructions = {"説明", "instructions"}, .blankMs = 300, .form = wholeForm()});
    EXPECT_EQ(engine.screen(), StudyScreen::Consent);
    EXPECT_EQ(engine.text().japanese, "参加しますか。\n\n同意する: Enter　　同意しない: Esc");
    engine.type("21");  // nothing is typed on the consent
    engine.press(StudyKey::Enter, false);
    ASSERT_EQ(engine.screen(), StudyScreen::Form);
    EXPECT_EQ(engine.text().english.substr(0, 11), "Age (1 of 2");
    engine.type("2");
    engine.press(StudyKey::Space, false);  // a space is typed, not a key to go on
    engine.press(StudyKey::Backspace, false);
    engine.type("1");
    engine.press(StudyKey::Enter, false);
    engine.press(StudyKey::Escape, false);  // back a field, to the age as given
    EXPECT_NE(engine.text().japanese.find("21▏"), std::string::npos) << engine.text().japanese;
    engine.press(StudyKey::Escape, false);  // back to the consent: no pause on the form
    EXPECT_EQ(engine.screen(), StudyScreen::Consent);
    engine.press(StudyKey::Enter, false);
    engine.press(StudyKey::Enter, false);  // the age as given
    engine.press(StudyKey::Down, false);
    engine.press(StudyKey::Down, false);
    EXPECT_EQ(take(), "| ");                // nothing kept before the last answer
    engine.press(StudyKey::Enter, false);  // left-handed
    EXPECT_EQ(engine.screen(), StudyScreen::Instructions);
    EXPECT_EQ(take(), "answered consented [21] [left] [] | ");
    engine.press(StudyKey::Space, false);
    showTrial();
    engine.press(StudyKey::Enter, false);
    ASSERT_EQ(engine.screen(), StudyScreen::After);
    EXPECT_EQ(engine.text().japanese.substr(0, 29), "気づいたこと（1 / 1）");
    engine.press(StudyKey::Escape, false);  // nowhere back to, and no pause
    EXPECT_EQ(engine.screen(), StudyScreen::After);
    engine.type("矢羽");
    engine.press(StudyKey::Enter, false);
    ASSERT_EQ(engine.screen(), StudyScreen::Debrief);
    EXPECT_EQ(engine.text().english, "この実験は錯視の大きさを測りました。\n\nPress Space to go on.");
    engine.press(StudyKey::Enter, false);  // only Space goes on
    EXPECT_EQ(engine.screen(), StudyScreen::Debrief);
    engine.press(StudyKey::Space, false);
    EXPECT_EQ(engine.screen(), StudyScreen::End);
    EXPECT_EQ(take(), "present shown 10000 record present answered consented [21] [left] [矢羽] | blank 300 ");
    EXPECT_EQ(engine.answers(), (ParticipantAnswers{true, {"21", "left", "矢羽"}}));
}

TEST_F(Engine, ADeclinedConsentKeepsNothingAndAnyKeyLeaves)
{
    host.trials = {kAdjust};
    engine.open({.instructions = {"説明", "instructions"}, .form = wholeForm()});
    engine.press(StudyKey::Escape, false);
    ASSERT_EQ(engine.screen(), StudyScreen::Declined);
    EXPECT_EQ(engine.text().english, "You chose not to take part. Nothing has been recorded. Thank you.");
    engine.press(StudyKey::Space, false);
    EXPECT_EQ(take(), "declined | leave ");
}

// A participant whose row is kept from an earlier session goes straight to the instructions; the
// questions after complete the answers given then.
TEST_F(Engine, AResumedParticipantIsNotAskedAgainAndTheQuestionsAfterCompleteTheirAnswers)
{
    host.trials = {kAdjust};
    engine.open({.instructions = {"説明", "instructions"},
                 .form = wholeForm(),
                 .earlier = ParticipantAnswers{true, {"30", "right"}}});
    EXPECT_EQ(engine.screen(), StudyScreen::Instructions);
    engine.press(StudyKey::Space, false);
    showTrial();
    engine.press(StudyKey::Enter, false);
    engine.type("なし");
    engine.press(StudyKey::Enter, false);
    EXPECT_EQ(take(), "present shown 10000 record present answered consented [30] [right] [なし] | blank 0 ");
}

// Where the view measures its screen, the instructions wait for it; a plan without a form goes
// there at once, and keeps no row.
TEST_F(Engine, TheCalibrationComesBeforeTheInstructionsWhereTheViewHasOne)
{
    host.trials = {kAdjust};
    engine.open({.instructions = {"説明", "instructions"}, .calibration = true});
    EXPECT_EQ(engine.screen(), StudyScreen::Calibration);
    for (StudyKey key : {StudyKey::Space, StudyKey::Enter, StudyKey::Escape})
        engine.press(key, false);
    EXPECT_EQ(engine.screen(), StudyScreen::Calibration);
    engine.calibrated();
    EXPECT_EQ(engine.screen(), StudyScreen::Instructions);
    engine.calibrated();  // once only
    EXPECT_EQ(engine.screen(), StudyScreen::Instructions);
    engine.press(StudyKey::Space, false);
    showTrial();
    engine.press(StudyKey::Enter, false);
    EXPECT_EQ(engine.screen(), StudyScreen::End);
    EXPECT_EQ(take(), "present shown 10000 record present | blank 0 ");
}

// The view's checks come first and say what is wanted until all holds; a device the plan does not
// admit ends the session there, with nothing asked or kept.
TEST_F(Engine, TheChecksSayWhatIsWantedUntilTheScreenHoldsThePairInFullScreen)
{
    host.trials = {kAdjust};
    const DeviceRequirements hz{.refreshMinHz = 55, .refreshMaxHz = 65};
    engine.open({.instructions = {"説明", "instructions"}, .form = wholeForm(), .checks = true, .requirements = hz});
    EXPECT_EQ(engine.screen(), StudyScreen::Check);
    ViewCheck check{.width = 800, .height = 600, .neededWidth = 884, .neededHeight = 460};
    engine.checked(check);
    EXPECT_EQ(engine.text().japanese, "ウィンドウを大きくしてください（今 800 × 600 画素、要 884 × 460 画素）。");
    EXPECT_FALSE(engine.fullScreenWanted());
    check.width = 1920;
    engine.checked(check);
    EXPECT_EQ(engine.text().english, "The study runs in full screen. Press Space.");
    EXPECT_TRUE(engine.fullScreenWanted());
    engine.press(StudyKey::Space, false);  // the view asks for full screen; the engine waits for it
    EXPECT_EQ(engine.screen(), StudyScreen::Check);
    check.fullScreen = true;
    engine.checked(check);  // the refresh not yet measured
    EXPECT_EQ(engine.text().japanese, "画面を確かめています…");
    check.refreshHz = 59.94;
    engine.checked(check);
    EXPECT_EQ(engine.screen(), StudyScreen::Consent);
    engine.checked({});  // past the checks, nothing more happens
    EXPECT_EQ(engine.screen(), StudyScreen::Consent);
    EXPECT_EQ(take(), "| ");

    const struct {
        DeviceRequirements requirements;
        ViewCheck check;
        const char* says;
    } unsuitable[] = {
        {{}, {.width = 1920, .height = 1080, .fullScreen = true, .touchOnly = true},
         "この機器（タッチ画面だけの機器）では参加できません。キーボードのあるコンピュータでお願いします。"
         "何も記録していません。"},
        {hz, {.width = 1920, .height = 1080, .refreshHz = 120},
         "この画面のリフレッシュレート（120 Hz）では参加できません（55〜65 Hzが要ります）。何も記録していません。"},
        {{.refreshMinHz = 100}, {.refreshHz = 59.9},
         "この画面のリフレッシュレート（59.9 Hz）では参加できません（100 Hz 以上が要ります）。何も記録していません。"},
    };
    for (const auto& row : unsuitable) {
        engine.open({.form = wholeForm(), .checks = true, .requirements = row.requirements});
        engine.checked(row.check);
        EXPECT_EQ(engine.screen(), StudyScreen::Unsuitable) << row.says;
        EXPECT_EQ(engine.text().japanese, row.says);
        engine.press(StudyKey::Enter, false);
        EXPECT_EQ(take(), "| leave ");
    }
    // A touch-only device the plan admits goes on.
    engine.open({.checks = true, .requirements = {.touchOnlyAllowed = true}});
    engine.checked({.width = 900, .height = 500, .neededWidth = 824, .neededHeight = 400, .fullScreen = true,
                    .touchOnly = true});
    EXPECT_EQ(engine.screen(), StudyScreen::Instructions);
}

// Leaving a trial or its blank is counted and said; Space shows the trial again from its blank,
// the time away handed on. Elsewhere leaving does nothing.
TEST_F(Engine, ATrialLeftIsCountedAndShownAgainFromItsBlank)
{
    host.trials = {kAdjust, kChoice};
    beginAndShow();
    take();
    now += 1;
    engine.left();
    ASSERT_EQ(engine.screen(), StudyScreen::Away);
    EXPECT_EQ(engine.text().japanese, "画面を離れたため、この試行を初めから示します。\n\nSpace キーで続けます。");
    engine.left();  // once until back
    for (StudyKey key : {StudyKey::Enter, StudyKey::Left})
        engine.press(key, false);
    now += 2.5;
    engine.press(StudyKey::Space, false);
    EXPECT_EQ(engine.screen(), StudyScreen::Blank);
    EXPECT_EQ(take(), "left returned 2500 | blank 300 ");
    engine.left();  // in the blank too
    engine.press(StudyKey::Space, false);
    showTrial();
    engine.press(StudyKey::Enter, false);
    engine.blankElapsed();
    take();
    engine.press(StudyKey::Escape, false);
    engine.left();  // on the pause: nothing
    EXPECT_EQ(engine.screen(), StudyScreen::Pause);
    EXPECT_EQ(take(), "| ");
}

TEST(PlanProgressWords, TrueForFixedAndAdaptivePlans)
{
    const struct {
        PlanCount count;
        const char* progress;
        const char* breakText;
    } rows[] = {
        {{.done = 6, .left = 34, .total = 40, .seed = 3},
         "試行 7 / 40\u3000残り 34（シード 3）",
         "休憩\n\n6 / 40 試行が終わりました。\n\nSpace キーで続けます。"},
        {{.done = 28, .left = 53, .total = 139, .adaptive = true, .seed = 3},
         "試行 29\u3000残り 最大 53（シード 3）",
         "休憩\n\n28 試行が終わりました（残り 最大 53）。\n\nSpace キーで続けます。"},
        {{.practiceLeft = 2, .left = 16, .total = 16, .seed = 11}, "練習 残り 2\u3000本試行 16（シード 11）", nullptr},
        {{.done = 87, .left = 0, .total = 139, .adaptive = true, .seed = 3},
         "計画の 87 試行をすべて記録しました（シード 3）",
         nullptr},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(progressWords(row.count).japanese, row.progress);
        if (row.breakText) {
            EXPECT_EQ(breakWords(row.count).japanese, row.breakText);
        }
    }
    EXPECT_EQ(progressWords(rows[1].count).english, "Trial 29  at most 53 left (seed 3)");
}

// The built-in text names only the keys the plan's rows use.
TEST(Instructions, TheBuiltInTextNamesTheKeysThePlanUses)
{
    const std::string heightKeys = "↑ ↓", chooseKeys = "←\u3000左の図形が長く見える", adjust = "← →";
    const struct {
        KeysUsed keys;
        bool height, choose, adjusting;
    } rows[] = {
        {{true, true, false}, true, false, true},   {{true, false, false}, false, false, true},
        {{false, false, true}, false, true, false}, {{true, false, true}, false, false, true},
        {{true, true, true}, true, false, true},
    };
    for (const auto& row : rows) {
        const std::string text = builtInInstructions(row.keys).japanese;
        EXPECT_EQ(text.find(heightKeys) != std::string::npos, row.height) << text;
        EXPECT_EQ(text.find(chooseKeys) != std::string::npos, row.choose) << text;
        EXPECT_EQ(text.find(adjust) != std::string::npos, row.adjusting) << text;
        EXPECT_NE(text.find("Space キーを押すと始まります。"), std::string::npos);
    }
    PlannedCondition fixedHeight, choice;
    fixedHeight.adjustHeight = false;
    choice.method = Method::Staircase;
    EXPECT_EQ(keysUsed({fixedHeight}).height, false);
    EXPECT_EQ(keysUsed({fixedHeight, choice}).choose, true);
    EXPECT_EQ(keysUsed({fixedHeight, choice}).adjust, true);
    EXPECT_EQ(keysUsed({choice}).adjust, false);
}

TEST(Instructions, TheFileGivenElseThePlansOwnElseTheBuiltIn)
{
    testing::TemporaryFolder folder;
    const std::string plan = folder / "p.csv", own = folder / "p.instructions.txt", given = folder / "mine.txt";
    const KeysUsed keys;
    EXPECT_EQ(instructionsFor("", plan, keys).japanese, builtInInstructions(keys).japanese);
    std::ofstream(own) << "\n  計画の説明  \n";
    EXPECT_EQ(instructionsFor("", plan, keys).english, "計画の説明");
    std::ofstream(given) << "渡された説明";
    EXPECT_EQ(instructionsFor(given, plan, keys).japanese, "渡された説明");
    EXPECT_ERROR_MESSAGE(instructionsFor(folder / "missing.txt", plan, keys), Error,
                         .japanese = "説明のファイル " + (folder / "missing.txt") + " を開けません",
                         .cause = "No such file or directory");
    // Shift_JIS, as Notepad may save it: refused with its line and how to convert it, not shown
    // garbled.
    std::ofstream(folder / "sjis.txt") << "line one\n\x82\xa0\x82\xa2\n";
    EXPECT_ERROR_MESSAGE(instructionsFor(folder / "sjis.txt", plan, keys), Error,
                         .english = "the instructions file " + (folder / "sjis.txt") +
                                    " is not UTF-8 (line 2): save it again as UTF-8 (in Notepad, Save As with the "
                                    "encoding UTF-8; or iconv -f SHIFT_JIS -t UTF-8)");
    // A device or a pipe is refused for what it is, at once.
    EXPECT_ERROR_MESSAGE(instructionsFor("/dev/zero", plan, keys), Error,
                         .english = "the instructions file /dev/zero is a character device, not a file");
    const std::string pipe = folder / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_ERROR_MESSAGE(instructionsFor(pipe, plan, keys), Error,
                         .english = "the instructions file " + pipe + " is a named pipe (FIFO), not a file");
}

}  // namespace
}  // namespace yabane
