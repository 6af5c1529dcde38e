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

void NextTrialOfALargePlan(benchmark::State& state)
{
    const auto folder = benchFolder() / "large-plan";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string plan = (folder / "large.csv").string(), results = (folder / "r.csv").string();
    std::ofstream(plan) << "fin-angle,repetitions\n15," << state.range(0) / 2 << "\n30," << state.range(0) / 2 << "\n";
    MeasuringRun run([] { return std::uint64_t{7}; });
    run.session().openResults(results);
    run.session().setParticipant("P01");
    run.startPlan(plan, 7);
    PlainParameters parameters;
    double now = 0;
    const auto recordNext = [&] {
        const auto next = run.nextPresentation();
        for (std::size_t i = 0; i < next->texts.size(); ++i)
            parameters.setText(kIntegerFields[i], next->texts[i]);
        run.testDrawn(parameters, now += 1, &*next);
        run.record(121, 20, {}, now + 0.5, "2026-12-16T10:00:00+09:00");
    };
    for (std::int64_t i = 0; i < state.range(0) / 2; ++i)
        recordNext();
    for (auto _ : state) {
        recordNext();
        benchmark::DoNotOptimize(run.count());
        benchmark::DoNotOptimize(run.plannedTrialsLeft());
        benchmark::DoNotOptimize(run.nextPresentation());
        state.PauseTiming();
        run.undoLast("2026-12-16T10:00:01+09:00");  // the plan stays half-way through
        state.ResumeTiming();
    }
}
BENCHMARK(NextTrialOfALargePlan)->Arg(10'000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Trial after trial through a plan of 10^5 fixed trials, as a participant goes: each record, then
// the count, the trials left and the next trial, with no pass over the plan or the file.
void RecordThroughALargePlan(benchmark::State& state)
{
    const auto folder = benchFolder() / "through-plan";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string plan = (folder / "large.csv").string(), results = (folder / "r.csv").string();
    {
        std::ofstream out(plan);
        out << "fin-angle,repetitions\n";
        for (std::int64_t row = 0; row < state.range(0) / 10'000; ++row)
            out << 10 + row << ",10000\n";
    }
    MeasuringRun run([] { return std::uint64_t{7}; });
    run.session().openResults(results);
    run.session().setParticipant("P01");
    run.startPlan(plan, 7);
    PlainParameters parameters;
    double now = 0;
    for (auto _ : state) {
        const auto next = run.nextPresentation();
        for (std::size_t i = 0; i < next->texts.size(); ++i)
            parameters.setText(kIntegerFields[i], next->texts[i]);
        run.testDrawn(parameters, now += 1, &*next);
        run.record(121, 20, {}, now + 0.5, "2026-12-16T10:00:00+09:00");
        benchmark::DoNotOptimize(run.count());
        benchmark::DoNotOptimize(run.plannedTrialsLeft());
    }
}
BENCHMARK(RecordThroughALargePlan)->Arg(100'000)->Iterations(2'000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
