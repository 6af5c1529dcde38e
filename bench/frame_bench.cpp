// Taking one frame's time in the participant's view while a forced choice's pair is on screen: the
// frame clock counts the frame, checks it for lateness and keeps the refresh's last 60 intervals,
// whatever the number of frames the trial has shown (the bound: 10 µs a frame).

#include <benchmark/benchmark.h>

#include <fstream>

#include "bench_folder.h"
#include "study/drawn_study.h"
#include "study/instructions.h"

namespace {

using namespace yabane;

void RecordAFrame(benchmark::State& state)
{
    const auto folder = benchFolder();
    std::ofstream(folder / "frames-plan.csv") << "method,levels,repetitions\nconstant,150,1\n";
    double now = 0;
    DrawnStudy study([&] { return now; }, [] { return std::string("2026-12-17T10:00:00+09:00"); });
    study.run().session().openResults((folder / "frames.csv").string());
    study.run().session().setParticipant("P01");
    study.run().startPlan((folder / "frames-plan.csv").string(), 1);
    study.engine().open({.instructions = builtInInstructions(keysUsed(study.run().plan()->conditions)), .blankMs = 0, .breakEvery = 0});
    study.engine().press(StudyKey::Space, false);
    // The pair stays until the answer: every frame from here on is one of its frames.
    for (int i = 0; i < 10 && study.engine().blank(); ++i)
        study.frames().frame(now += 1.0 / 60);
    if (study.engine().blank())
        state.SkipWithError("the pair did not show");
    for (auto _ : state)
        study.frames().frame(now += 1.0 / 60);
    benchmark::DoNotOptimize(study.frames().timing());
}
BENCHMARK(RecordAFrame)->Unit(benchmark::kNanosecond);

}  // namespace
