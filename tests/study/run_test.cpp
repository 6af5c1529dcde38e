#include "study/run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <map>

#include "stimulus/vocabulary.h"
#include "study/plan_progress.h"
#include "study/results_header.h"
#include "support/error_message.h"
#include "support/session.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

const char* kPlan = "fin-angle,figure-kind,repetitions\n15,inward,\n30,outward,\n";

class Run : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(folder / "plan.csv") << kPlan;
        std::ofstream(folder / "bad.csv") << "fin-angle,repetitions\n15,0\n";
    }

    // A run with a results file and a participant, whose new seeds are 77, 78, ...
    std::unique_ptr<MeasuringRun> open()
    {
        auto run = std::make_unique<MeasuringRun>([this] { return nextSeed++; });
        run->session().openResults(folder / "r.csv");
        run->session().setParticipant("P01");
        return run;
    }

    // What the main window does with a presentation: sets the fields, runs one test draw, tells
    // the run. Returns the comparison's start length.
    std::int32_t show(MeasuringRun& run, const Presentation& p)
    {
        for (std::size_t i = 0; i < p.texts.size(); ++i)
            window.set(kIntegerFields[i], p.texts[i]);
        window.parameters.setFigureKind(p.figureKind);
        window.parameters.setComparisonStart(p.comparisonStart);
        window.clickDraw();
        run.testDrawn(window.parameters, clock += 1, &p);
        return window.parameters.ComparisonLength();
    }

    // Shows the next planned trial and records it with the comparison where it starts.
    void recordNext(MeasuringRun& run)
    {
        show(run, run.nextPresentation().value());
        ASSERT_TRUE(run.record(window.parameters.ComparisonLength(), window.parameters.ComparisonHeight(),
                               {"wide 1920x1080", 1.0, 60.0, "", {}, {}, {}, {}, {}, {}, {}}, clock += 1, "2026-12-16T10:00:00+09:00"));
    }

    yabane::testing::TemporaryFolder folder;
    yabane::testing::Session window;
    std::uint64_t nextSeed = 77;
    double clock = 0;
};

TEST_F(Run, TheSeedIsTheOneGivenElseTheRecordedOneElseANewOne)
{
    {
        auto run = open();
        run->startPlan(folder / "plan.csv", std::nullopt);
        EXPECT_EQ(run->plan()->seed, 77u);  // nothing recorded: new
        recordNext(*run);
    }
    auto run = open();
    run->startPlan(folder / "plan.csv", std::nullopt);
    EXPECT_EQ(run->plan()->seed, 77u);  // recorded for P01 and this plan
    run->startPlan(folder / "plan.csv", 5);
    EXPECT_EQ(run->plan()->seed, 5u);  // given
    run->session().setParticipant("P02");
    run->startPlan(folder / "plan.csv", std::nullopt);
    EXPECT_EQ(run->plan()->seed, 78u);  // another participant has none recorded
}

// The places left after each record are those a pass over the plan and the file finds: for the
// planned trial shown, for a practice trial, for the experimenter's own draw of a later condition,
// and after a void.
TEST_F(Run, TheTrialsLeftAfterARecordAreThoseWorkedOutAgain)
{
    std::ofstream(folder / "mixed.csv") << "fin-angle,figure-kind,repetitions,practice\n"
                                           "45,inward,1,yes\n15,inward,3,\n30,outward,2,\n";
    auto run = open();
    run->startPlan(folder / "mixed.csv", 4);
    const auto workedOut = [&] {
        const RunningPlan& plan = *run->plan();
        return yabane::trialsLeft(plan.conditions, plan.order, run->session().validTrials(),
                                  run->session().practiceTrials(),
                                  {run->session().participant(), plan.name, plan.sha256, plan.seed});
    };
    const auto recordOwn = [&](const char* angle, int kind) {
        window.set(IntegerField::FinAngle, angle);
        window.parameters.setFigureKind(kind);
        window.parameters.setComparisonStart(csSmaller);
        window.clickDraw();
        run->testDrawn(window.parameters, clock += 1, nullptr);
        run->record(140, 20, {}, clock += 1, "2026-12-16T10:00:00+09:00");
    };
    recordNext(*run);  // the practice trial comes first
    EXPECT_EQ(run->trialsLeft(), workedOut());
    recordOwn("30", fkOutward);
    EXPECT_EQ(run->trialsLeft(), workedOut());
    EXPECT_EQ(run->trialsLeft().size(), 4u);
    recordNext(*run);
    EXPECT_EQ(run->trialsLeft(), workedOut());
    run->undoLast("2026-12-16T10:00:01+09:00");
    EXPECT_EQ(run->trialsLeft(), workedOut());
    EXPECT_EQ(run->trialsLeft().size(), 4u);
    while (run->nextPresentation()) {
        recordNext(*run);
        ASSERT_EQ(run->trialsLeft(), workedOut());
    }
    EXPECT_TRUE(run->trialsLeft().empty());
}

TEST_F(Run, AClosedSessionResumesAtTheFirstTrialNotInTheFile)
{
    std::vector<Presentation> shown;
    {
        auto run = open();
        run->startPlan(folder / "plan.csv", 3);
        EXPECT_EQ(run->trialsLeft().size(), 4u);
        for (int i = 0; i < 2; ++i) {
            shown.push_back(run->nextPresentation().value());
            recordNext(*run);
        }
    }
    auto run = open();
    run->startPlan(folder / "plan.csv", std::nullopt);
    EXPECT_EQ(run->trialsLeft().size(), 2u);
    // The same order as a run that was never closed.
    auto fresh = std::make_unique<MeasuringRun>();
    yabane::testing::TemporaryFolder other;
    fresh->session().openResults(other / "r.csv");
    fresh->session().setParticipant("P01");
    fresh->startPlan(folder / "plan.csv", 3);
    std::vector<Presentation> uninterrupted;
    while (auto p = fresh->nextPresentation()) {
        uninterrupted.push_back(*p);
        show(*fresh, *p);
        fresh->record(1, 1, {}, clock += 1, "");
    }
    ASSERT_EQ(uninterrupted.size(), 4u);
    EXPECT_EQ(shown[0], uninterrupted[0]);
    EXPECT_EQ(shown[1], uninterrupted[1]);
    EXPECT_EQ(run->nextPresentation(), uninterrupted[2]);
    recordNext(*run);
    recordNext(*run);
    EXPECT_EQ(run->nextPresentation(), std::nullopt);
    EXPECT_TRUE(run->trialsLeft().empty());
}

TEST_F(Run, APresentationFillsTheDefaultsAndTheRecordedTrialCarriesItsCondition)
{
    auto run = open();
    run->startPlan(folder / "plan.csv", 3);
    const Presentation p = run->nextPresentation().value();
    EXPECT_EQ(p.texts[static_cast<std::size_t>(IntegerField::RegionLength)], "150");
    EXPECT_TRUE(p.texts[static_cast<std::size_t>(IntegerField::FinAngle)] == "15" ||
                p.texts[static_cast<std::size_t>(IntegerField::FinAngle)] == "30");
    const std::int32_t start = show(*run, p);
    run->comparisonStepped(start + 1, 20, clock + 0.5);
    run->record(start + 1, 20, {"HDMI-1 800x600", 2.0, 59.94, "527x296", {}, {}, {}, {}, {}, {}, {}}, clock += 1, "now");
    const Trial& t = run->session().trials().back().trial;
    EXPECT_EQ(t.condition.figureKind, p.figureKind);
    EXPECT_EQ(t.comparisonStart, p.comparisonStart);
    EXPECT_EQ(t.startLength, start);
    EXPECT_EQ(t.comparisonLength, start + 1);
    EXPECT_EQ(t.steps, 1);
    EXPECT_EQ(t.screen, "HDMI-1 800x600");
    EXPECT_EQ(t.screenDpr, 2.0);
    EXPECT_EQ(t.screenHz, 59.94);
    EXPECT_EQ(t.screenMm, "527x296");
    EXPECT_EQ(t.plan, "plan.csv");
    EXPECT_EQ(t.seed, 3u);
}

// A failed start leaves the plan under way and its trial as they were: the trial's steps and
// start time count on, and the next trial is still the old plan's.
TEST_F(Run, AFailedPlanStartLeavesThePlanAndTheTrialUnderWayUntouched)
{
    auto run = open();
    run->startPlan(folder / "plan.csv", 3);
    const Presentation next = run->nextPresentation().value();
    const std::int32_t start = show(*run, next);
    const double started = clock;
    run->comparisonStepped(start + 1, 20, clock + 0.5);
    run->comparisonStepped(start + 2, 20, clock + 0.7);
    EXPECT_THROW(run->startPlan(folder / "bad.csv", std::nullopt), PlanError);
    EXPECT_THROW(run->startPlan(folder / "missing.csv", std::nullopt), Error);
    // Two staircase rows of one condition would run one pair of staircases twice.
    std::ofstream(folder / "twice.csv") << "fin-angle,method\n30,staircase\n15,staircase\n30,staircase\n";
    EXPECT_ERROR_MESSAGE(run->startPlan(folder / "twice.csv", std::nullopt), PlanError,
                         .english =
                             "twice.csv line 4: the same condition's staircase as line 2 (one row per condition)");
    EXPECT_EQ(run->plan()->name, "plan.csv");
    EXPECT_EQ(run->nextPresentation(), next);
    ASSERT_TRUE(run->session().trialUnderWay());
    run->record(100, 20, {}, started + 4, "now");
    const Trial& t = run->session().trials().back().trial;
    EXPECT_EQ(t.steps, 2);
    EXPECT_DOUBLE_EQ(t.seconds, 4);
}

TEST_F(Run, APlanNeedsAResultsFileAndAParticipant)
{
    MeasuringRun bare;
    EXPECT_ERROR_MESSAGE(bare.startPlan(folder / "plan.csv", std::nullopt), Error,
                         "計画を始める前に記録ファイルを選んでください");
    bare.session().openResults(folder / "r.csv");
    EXPECT_ERROR_MESSAGE(bare.startPlan(folder / "plan.csv", std::nullopt), Error,
                         "計画を始める前に参加者IDを入力してください");
    EXPECT_EQ(bare.plan(), nullptr);
    EXPECT_EQ(bare.nextPresentation(), std::nullopt);
}

// An ID or a plan's name that would show as another (a direction control), or that a line cannot
// hold as it is, is refused before anything starts, saying which character.
TEST_F(Run, AnIdOrAPlanNameThatCannotBeShownAsItIsIsRefused)
{
    const struct {
        std::string id;
        const char* english;
    } rows[] = {
        {"P\xE2\x80\xAE"
         "10",
         "a participant ID cannot hold the bidirectional control U+202E"},
        {std::string("P") + '\0' + "1", "a participant ID cannot hold the control character U+0000"},
        {"P\xFF", "a participant ID cannot hold the byte 0xFF, which is not UTF-8"},
        {"P\t1", "a participant ID cannot hold the control character U+0009"},
        {"P\n1", "a participant ID cannot hold a line break"},
    };
    for (const auto& row : rows) {
        auto run = open();
        run->session().setParticipant(row.id);
        EXPECT_ERROR_MESSAGE(run->startPlan(folder / "plan.csv", std::nullopt), Error, .english = row.english);
        EXPECT_EQ(run->plan(), nullptr);
        window.clickDraw();  // nor is a trial of the experimenter's own recorded
        run->testDrawn(window.parameters, clock += 1, nullptr);
        EXPECT_ERROR_MESSAGE(run->record(120, 20, {}, clock += 1, "2026-12-16T10:00:00+09:00"), Error,
                             .english = row.english);
    }
    EXPECT_ERROR_MESSAGE(checkParticipantId("P\xE2\x80\xAE"), Error,
                         "参加者IDに使えない文字があります（書字方向の制御文字 U+202E）");
    const std::string named = folder / "plan\xE2\x80\xAEvsc.csv";
    std::filesystem::copy_file(folder / "plan.csv", named);
    auto run = open();
    EXPECT_ERROR_MESSAGE(run->startPlan(named, std::nullopt), Error,
                         .english = "a plan file's name cannot hold the bidirectional control U+202E");
}

// A plan is read up to its bound: a device without end is refused by name, not read until memory
// runs out.
// What is not a file is refused for what it is, at once: a pipe would keep the window waiting for
// a writer, a device may have no end.
TEST_F(Run, APlanThatIsNoFileIsRefusedForWhatItIs)
{
    auto run = open();
    const std::string pipe = folder / "plan-pipe.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string japanese;
    } rows[] = {
        {"/dev/zero", "計画ファイル /dev/zero はキャラクターデバイスで、ファイルではありません"},
        {pipe, "計画ファイル " + pipe + " は名前付きパイプ（FIFO）で、ファイルではありません"},
        {folder.path().string(), "計画ファイル " + folder.path().string() + " はフォルダーで、ファイルではありません"},
    };
    for (const auto& row : rows) {
        EXPECT_ERROR_MESSAGE(run->startPlan(row.path, std::nullopt), Error, .japanese = row.japanese);
        EXPECT_EQ(run->plan(), nullptr);
    }
}

// A finished plan says so and records nothing more under its name.
TEST_F(Run, AFinishedPlanIsNotStartedAgainAndWhatFollowsItIsNoTrialOfIt)
{
    auto run = open();
    run->startPlan(folder / "plan.csv", 3);
    for (int i = 0; i < 4; ++i)
        recordNext(*run);
    EXPECT_EQ(run->nextPresentation(), std::nullopt);
    window.clickDraw();  // the experimenter's own draw
    run->testDrawn(window.parameters, clock += 1);
    run->record(1, 1, {}, clock += 1, "now");
    EXPECT_TRUE(run->session().trials().back().trial.plan.empty());
    EXPECT_EQ(run->session().trials().back().trial.seed, std::nullopt);
    EXPECT_ERROR_MESSAGE(run->startPlan(folder / "plan.csv", std::nullopt), Error, "計画の 4 試行はすべて記録済みです");
    // Undone, its last trial is the plan's again.
    ASSERT_TRUE(run->undoLast("now"));  // the unplanned trial
    ASSERT_TRUE(run->undoLast("now"));  // the plan's last
    const auto again = run->nextPresentation();
    ASSERT_TRUE(again);
    show(*run, *again);
    run->record(1, 1, {}, clock += 1, "now");
    EXPECT_EQ(run->session().trials().back().trial.plan, "plan.csv");
    EXPECT_EQ(run->session().trials().back().trial.seed, 3u);
}

TEST_F(Run, ADrawWhoseFieldsDoNotParseStartsNoTrial)
{
    auto run = open();
    window.set(IntegerField::FinAngle, "x");
    run->testDrawn(window.parameters, 1);
    EXPECT_FALSE(run->session().trialUnderWay());
    EXPECT_THROW(run->record(1, 1, {}, 2, "now"), Error);
}

}  // namespace
}  // namespace yabane

namespace yabane {
namespace {

// Forced choice: an observer whose PSE is 160 answers every trial, and the run is broken off and
// resumed from the file alone half way.
class ForcedChoiceRun : public Run {
protected:
    // fc.csv: a staircase of steps 8, 4 to 3 reversals and a QUEST of 6 trials.
    void writeTracksPlan()
    {
        std::ofstream(folder / "fc.csv") << "fin-angle,method,steps,reversals,average-last,trials,prior-sd\n"
                                            "30,staircase,8;4,3,2,,\n"
                                            "15,quest,,,,6,10\n";
    }
    // Shows the next trial and answers it; false at the plan's end.
    bool answerNext(MeasuringRun& run)
    {
        const auto p = run.nextPresentation();
        if (!p)
            return false;
        show(run, *p);
        EXPECT_TRUE(p->placement.level);
        const std::int32_t level = p->placement.level.value_or(0);
        EXPECT_TRUE(run.answer(level > 160, level, 50, {}, clock += 1, "now"));
        return true;
    }
};

TEST_F(ForcedChoiceRun, StaircasesAndQuestGoOnFromTheFileAfterABreak)
{
    writeTracksPlan();
    {
        auto run = open();
        run->startPlan(folder / "fc.csv", 4);
        for (int i = 0; i < 9; ++i)
            ASSERT_TRUE(answerNext(*run));
    }
    auto run = open();
    run->startPlan(folder / "fc.csv", std::nullopt);
    while (answerNext(*run)) {
    }
    std::map<std::string, std::vector<int>> tracks;
    std::vector<const Trial*> quest;
    for (const Trial& t : run->session().validTrials()) {
        ASSERT_TRUE(t.level);
        if (t.method == Method::Staircase) {
            tracks[t.staircase].push_back(*t.level);
            EXPECT_EQ(t.methodCells["quest-mean"], "");
        } else {
            ASSERT_EQ(t.method, Method::Quest);
            quest.push_back(&t);
        }
    }
    // As without the break (worked by hand: 8 px steps to the first reversal, then 4).
    EXPECT_EQ(tracks["below"], (std::vector<int>{120, 128, 136, 144, 152, 160, 168, 164, 160, 164}));
    EXPECT_EQ(tracks["above"], (std::vector<int>{180, 172, 164, 156, 160, 164, 160}));
    // QUEST: its trials, each at the mean of the posterior the one before left, rounded.
    ASSERT_EQ(quest.size(), 6u);
    EXPECT_EQ(*quest[0]->level, 150);  // the prior's mean, the region's length
    for (std::size_t i = 1; i < quest.size(); ++i) {
        const auto mean = quest[i - 1]->methodCells.decimal("quest-mean");
        const auto sd = quest[i - 1]->methodCells.decimal("quest-sd");
        ASSERT_TRUE(mean && sd);
        EXPECT_EQ(*quest[i]->level, std::lround(*mean)) << i;
        EXPECT_LT(*quest[i]->methodCells.decimal("quest-sd"), *sd) << i;
    }
}

// With staircases the progress counts the trials run and gives what is left as a most; the end
// says how many were recorded, not how many places the tracks could have taken.
TEST_F(ForcedChoiceRun, ProgressCountsTheTrialsRunAndTheMostLeft)
{
    writeTracksPlan();
    auto run = open();
    run->startPlan(folder / "fc.csv", 4);
    // Each track may take 3 x 3 + 2 x 4 + 10 = 27 places; QUEST its 6.
    PlanCount count = run->count();
    EXPECT_TRUE(count.adaptive);
    EXPECT_EQ(count.total, 60u);
    EXPECT_EQ(count.left, 60u);
    EXPECT_EQ(count.done, 0u);
    std::size_t answered = 0, jumps = 0;
    while (answerNext(*run)) {
        ++answered;
        const PlanCount now = run->count();
        EXPECT_EQ(now.done, answered);
        EXPECT_EQ(now.left, run->trialsLeft().size());
        jumps += count.left - now.left > 1;  // a track ended: its places left are passed over
        count = now;
    }
    // The two tracks (10 and 7 trials, as above) and QUEST's 6.
    EXPECT_EQ(answered, 23u);
    EXPECT_EQ(jumps, 2u);
    EXPECT_EQ(progressWords(count).japanese, "計画の 23 試行をすべて記録しました（シード 4）");
    EXPECT_ERROR_MESSAGE(run->startPlan(folder / "fc.csv", 4), Error, "計画の 23 試行はすべて記録済みです");
}

TEST_F(ForcedChoiceRun, AResultsFileWithoutTheAnswersColumnsIsRefusedForAForcedChoicePlan)
{
    std::string header;
    for (const auto& c : resultsHeader())
        if (c == "blank-ms")
            break;
        else
            header += (header.empty() ? "" : ",") + c;
    std::ofstream(folder / "old.csv") << header << "\r\n";
    std::ofstream(folder / "fc.csv") << "method,levels\nconstant,140;160\n";
    MeasuringRun run;
    run.session().openResults(folder / "old.csv");
    run.session().setParticipant("P01");
    EXPECT_ERROR_MESSAGE(
        run.startPlan(folder / "fc.csv", 1), Error,
        .english = "fc.csv line 2: the results file " + std::string(folder / "old.csv") +
                   " is of an earlier version and has no method column for forced-choice answers; choose a new "
                   "results file");
    EXPECT_EQ(run.plan(), nullptr);
}

}  // namespace
}  // namespace yabane
