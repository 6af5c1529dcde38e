// The view's timers in frames, on a clock the test advances frame by frame.

#include <gtest/gtest.h>

#include <fstream>

#include "results/results_file.h"
#include "study/drawn_study.h"
#include "study/instructions.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

class Frames : public ::testing::Test {
protected:
    // A forced choice shown for 100 ms after a blank (500 ms unless given), and an adjustment.
    void start(const std::string& plan, int blankMs = 500)
    {
        std::ofstream(folder / "plan.csv") << plan;
        study.run().session().openResults(folder / "r.csv");
        study.run().session().setParticipant("P01");
        study.run().startPlan(folder / "plan.csv", 3);
        study.engine().open({.instructions = builtInInstructions(keysUsed(study.run().plan()->conditions)), .blankMs = blankMs, .breakEvery = 0});
    }
    // One frame at 60 Hz, or `late` frames' time after the one before.
    void frame(int late = 1)
    {
        now += late / 60.0;
        study.frames().frame(now);
    }

    testing::TemporaryFolder folder;
    double now = 10;
    DrawnStudy study{[this] { return now; }, [] { return std::string("2026-12-17T10:00:00+09:00"); }};
};

TEST_F(Frames, TheBlankAndADurationAreWholeFramesAtTheMeasuredRefresh)
{
    start("method,levels,repetitions,duration\nconstant,150,1,100\n");
    EXPECT_FALSE(study.frames().refreshHz());
    for (int i = 0; i < 90; ++i)  // the instructions, read at 60 Hz
        frame();
    EXPECT_NEAR(*study.frames().refreshHz(), 60, 1e-9);
    study.engine().press(StudyKey::Space, false);
    ASSERT_EQ(study.engine().screen(), StudyScreen::Blank);
    // The blank's first frame counts from 0: at 500 ms less half a frame its 30th frame is due.
    int blankFrames = 0;
    while (study.engine().screen() == StudyScreen::Blank) {
        frame();
        ++blankFrames;
    }
    EXPECT_EQ(blankFrames, 31);  // the 31st frame (500 ms after the first) shows the pair
    const double onset = now;
    EXPECT_FALSE(study.engine().blank());
    // 100 ms at 60 Hz: six frames, one of them late; the seventh takes the pair away.
    frame();
    frame(2);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_FALSE(study.engine().pairHidden());
    frame();
    EXPECT_TRUE(study.engine().pairHidden());
    EXPECT_TRUE(study.engine().awaitingAnswer());
    const FrameTiming timing = study.frames().timing();
    EXPECT_EQ(timing.frames, 6);
    EXPECT_EQ(timing.droppedFrames, 1);
    EXPECT_EQ(timing.durationFrames, 6);
    EXPECT_DOUBLE_EQ(*timing.onsetSeconds, onset);
    EXPECT_DOUBLE_EQ(*timing.offsetSeconds, now);
    EXPECT_NEAR(*timing.offsetSeconds - *timing.onsetSeconds, 7 / 60.0, 1e-9);  // one frame late, as shown
    EXPECT_NEAR(*timing.refreshHz, 60, 1e-9);

    frame();
    study.engine().press(StudyKey::Left, false);
    const auto lines = readResultsLines(folder / "r.csv");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].frames, 6);
    EXPECT_EQ(lines[0].droppedFrames, 1);
    EXPECT_EQ(lines[0].durationFrames, 6);
    EXPECT_NEAR(*lines[0].refreshHz, 60, 1e-3);
    EXPECT_NEAR(*lines[0].onsetSeconds, onset, 1e-4);
    EXPECT_TRUE(lines[0].offsetSeconds);
}

// A study begun at once (no frames during the instructions, no blank): the pair waits until the
// refresh is measured, so that its duration is counted in frames of a refresh known.
TEST_F(Frames, TheFirstPairWaitsForTheRefreshToBeMeasured)
{
    start("method,levels,repetitions,duration\nconstant,150,1,100\n", 0);
    study.engine().press(StudyKey::Space, false);
    int blankFrames = 0;
    while (study.engine().screen() == StudyScreen::Blank || study.engine().awaitingFrame()) {
        frame();
        ++blankFrames;
    }
    EXPECT_EQ(blankFrames, int(FrameClock::kSettled) + 1);  // the first frame measures no interval
    EXPECT_EQ(study.frames().timing().durationFrames, 6);
}

// An adjustment ends with its record: its frames are counted to then, and it has no offset.
TEST_F(Frames, AnAdjustmentEndedByItsRecordHasNoOffset)
{
    start("fin-angle\n30\n");
    for (int i = 0; i < 10; ++i)
        frame();
    study.engine().press(StudyKey::Space, false);
    while (study.engine().blank())
        frame();
    for (int i = 0; i < 4; ++i)
        frame();
    study.engine().press(StudyKey::Enter, false);
    const auto lines = readResultsLines(folder / "r.csv");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].frames, 5);
    EXPECT_EQ(lines[0].droppedFrames, 0);
    EXPECT_FALSE(lines[0].offsetSeconds);
    EXPECT_FALSE(lines[0].durationFrames);
}

}  // namespace
}  // namespace yabane
