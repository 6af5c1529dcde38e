// The next trial of a large plan: a trial recorded into a plan of 10^4 trials (two conditions,
// 5,000 repetitions each), then the plan's count, the trials left and the next presentation, as
// every screen after a record asks for them. Half-way through, so that the file holds 5,000 of
// the plan's trials.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_folder.h"
#include "stimulus/parameters.h"
#include "study/run.h"

namespace {

using namespace yabane;

// A run started on a plan of trials trials, perRow repetitions to a row (a fin angle each), with a
// results file of its own in the bench folder named, and what the main window does to record the
// next planned trial.
struct LargePlanRun {
    LargePlanRun(const std::string& name, std::int64_t trials, std::int64_t perRow) : run([] { return std::uint64_t{7}; })
    {
        const auto folder = benchFolder() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string plan = (folder / "large.csv").string();
        {
            std::ofstream out(plan);
            out << "fin-angle,repetitions\n";
            for (std::int64_t row = 0; row < trials / perRow; ++row)
                out << 15 * (row + 1) << "," << perRow << "\n";
        }
        run.session().openResults((folder / "r.csv").string());
        run.session().setParticipant("P01");
        run.startPlan(plan, 7);
    }
    void recordNext()
    {
        const auto next = run.nextPresentation();
        for (std::size_t i = 0; i < next->texts.size(); ++i)
            parameters.setText(kIntegerFields[i], next->texts[i]);
        run.testDrawn(parameters, now += 1, &*next);
        run.record(121, 20, {}, now + 0.5, "2026-12-16T10:00:00+09:00");
    }

    MeasuringRun run;
    PlainParameters parameters;
    double now = 0;
};

void NextTrialOfALargePlan(benchmark::State& state)
{
    LargePlanRun large("large-plan", state.range(0), state.range(0) / 2);
    for (std::int64_t i = 0; i < state.range(0) / 2; ++i)
        large.recordNext();
    for (auto _ : state) {
        large.recordNext();
        benchmark::DoNotOptimize(large.run.count());
        benchmark::DoNotOptimize(large.run.plannedTrialsLeft());
        benchmark::DoNotOptimize(large.run.nextPresentation());
        state.PauseTiming();
        large.run.undoLast("2026-12-16T10:00:01+09:00");  // the plan stays half-way through
        state.ResumeTiming();
    }
}
BENCHMARK(NextTrialOfALargePlan)->Arg(10'000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Trial after trial through a plan of 10^5 fixed trials, as a participant goes: each record, then
// the count and the trials left, with no pass over the plan or the file.
void RecordThroughALargePlan(benchmark::State& state)
{
    LargePlanRun large("through-plan", state.range(0), 10'000);
    for (auto _ : state) {
        large.recordNext();
        benchmark::DoNotOptimize(large.run.count());
        benchmark::DoNotOptimize(large.run.plannedTrialsLeft());
    }
}
BENCHMARK(RecordThroughALargePlan)->Arg(100'000)->Iterations(2'000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
