// Recording one trial into an empty results file and into one that already holds a million: the
// record appends and flushes one line and keeps what it knows in memory, so both cost about the
// fsync.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench_folder.h"
#include "results/csv.h"
#include "results/results_columns.h"
#include "study/results_header.h"
#include "study/session.h"

namespace {

using namespace yabane;

// A results file of n trials, written as a session would have written them, without the fsyncs.
std::string resultsFileOf(std::int64_t n)
{
    const auto path = (benchFolder() / ("records-" + std::to_string(n) + ".csv")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const ResultsLayout layout(resultsHeader());
    out << kByteOrderMark << csvLine(layout.header());
    Trial t;
    t.participant = "P01";
    t.session = "0123456789abcdef";
    t.comparisonLength = 120;
    for (std::int64_t i = 1; i <= n; ++i) {
        t.number = static_cast<int>(i);
        out << csvLine(layout.cells(t));
    }
    return path;
}

void Record(benchmark::State& state)
{
    const std::string path = resultsFileOf(state.range(0));
    MeasurementSession session;
    session.openResults(path);
    session.setParticipant("P01");
    Condition c;
    double now = 0;
    for (auto _ : state) {
        session.trialStarted(c, csSmaller, 120, 20, now += 1);
        session.record(121, 20, now + 0.5, "2026-12-16T10:00:00+09:00");
    }
}
BENCHMARK(Record)->Arg(0)->Arg(1'000'000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
