// The analysis at the sizes a thesis reaches: opening a results file of 100,000 trials in the
// measuring window, which shows the group's summary and plot; yabane-report's work over 100
// files of 200 trials each (read, analyse, write every table and the page), without the figures,
// over one file of a million participants of one trial each and over one of a million trials;
// the table of a long session's trials; and one psychometric fit with its bootstrap.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>

#include "analysis/psychometric.h"
#include "app/error_reporter.h"
#include "app/event_boundary.h"
#include "app/main_window.h"
#include "app/measurement_window.h"
#include "app/trial_table.h"
#include "bench_folder.h"
#include "results/csv.h"
#include "results/results_columns.h"
#include "study/results_header.h"
#include "study/quest.h"
#include "tools/report.h"

namespace {

using namespace yabane;

// A results file of participants × trials: two kinds × five angles, the trials spread over them.
std::string resultsFile(const std::string& name, int participants, int trials, int firstParticipant = 0)
{
    const auto path = (benchFolder() / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const ResultsLayout layout(resultsHeader());
    out << kByteOrderMark << csvLine(layout.header());
    int number = 0;
    for (int p = 0; p < participants; ++p)
        for (int i = 0; i < trials; ++i) {
            Trial t;
            t.participant = std::to_string(firstParticipant + p + 1).insert(0, 1, 'P');
            t.session = "0123456789abcdef";
            t.number = ++number;
            t.condition.fields[static_cast<std::size_t>(IntegerField::RegionLength)] = 150;
            t.condition.fields[static_cast<std::size_t>(IntegerField::FinAngle)] = 15 * (1 + i % 5);
            t.condition.figureKind = i / 5 % 2;
            t.comparisonStart = i / 10 % 2;
            t.comparisonLength = 140 + (i * 7 + p * 3) % 21;
            out << csvLine(layout.cells(t));
        }
    return path;
}

struct Reporter : ErrorReporter {
    void showError(QWidget*, const QString&, const QString&, const QString&) override {}
};

void OpenLargeFileInWindow(benchmark::State& state)
{
    const std::string path = resultsFile("large.csv", 20, 5000);
    Reporter reporter;
    EventBoundary boundary(reporter);
    TForm1 form(boundary);
    for (auto _ : state) {
        MeasurementWindow window(form, boundary);
        window.openResults(QString::fromStdString(path));
        benchmark::DoNotOptimize(window.summaryTable());
    }
}
BENCHMARK(OpenLargeFileInWindow)->UseRealTime()->Unit(benchmark::kMillisecond);

void ReportOfManyFiles(benchmark::State& state)
{
    std::vector<std::string> paths;
    for (int f = 0; f < 100; ++f)
        paths.push_back(resultsFile(std::string("file-").append(std::to_string(f)).append(".csv"), 1, 200, f));
    const std::string out = (benchFolder() / "report").string();
    for (auto _ : state) {
        const auto input = report::readInputs(paths);
        report::writeReport(out, report::reportFiles(input, {}, {}));
    }
}
BENCHMARK(ReportOfManyFiles)->UseRealTime()->Unit(benchmark::kMillisecond);

// A million participants of one trial each (an online study's scale): participants and cells are
// found by hashing, so the report grows with the trials, not with their square.
void ReportOfAMillionParticipants(benchmark::State& state)
{
    const std::string path = resultsFile("participants.csv", int(state.range(0)), 1);
    const std::string out = (benchFolder() / "report-participants").string();
    for (auto _ : state) {
        const auto input = report::readInputs({path});
        report::writeReport(out, report::reportFiles(input, {}, {}));
    }
}
BENCHMARK(ReportOfAMillionParticipants)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A million trials of 20 participants (a 274 MB file): the trials are held once, the tables are
// written as lines, and the process's peak memory is its counter (run it alone, in a process of
// its own: bench/run does).
void ReportOfAMillionTrials(benchmark::State& state)
{
    const std::string path = resultsFile("trials.csv", 20, 50000);
    const std::string out = (benchFolder() / "report-trials").string();
    for (auto _ : state) {
        const auto input = report::readInputs({path});
        report::writeReport(out, report::reportFiles(input, {}, {}));
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak-MB"] = double(usage.ru_maxrss) * 1024 / 1e6;
}
BENCHMARK(ReportOfAMillionTrials)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The measuring window's table of this session's trials, refilled after every answer, at 1,000
// trials: a long forced-choice session.
void TrialTableOfALongSession(benchmark::State& state)
{
    std::vector<SessionTrial> trials(1000);
    for (std::size_t i = 0; i < trials.size(); ++i) {
        trials[i].trial.number = int(i + 1);
        trials[i].trial.comparisonLength = 140 + int(i * 7 % 21);
        trials[i].saved = true;
    }
    TrialTable table;
    table.show();
    for (auto _ : state) {
        table.setTrials(trials);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(TrialTableOfALongSession)->UseRealTime()->Unit(benchmark::kMillisecond);

// One psychometric fit on 7 levels × 20 answers with 1,000 bootstrap resamples.
void FitWithBootstrap(benchmark::State& state)
{
    std::vector<LevelCounts> counts;
    const int longer[] = {2, 4, 7, 11, 15, 18, 19};
    for (int i = 0; i < 7; ++i)
        counts.push_back({145.0 + 5 * i, 20, longer[i]});
    for (auto _ : state)
        benchmark::DoNotOptimize(fitPsychometric(counts, {Sigmoid::CumulativeNormal, 0.06, 1000, 1}));
}
BENCHMARK(FitWithBootstrap)->UseRealTime()->Unit(benchmark::kMillisecond);

// QUEST's next level after an answer: the posterior's update and its mean.
void QuestNextLevel(benchmark::State& state)
{
    Quest quest({150, 20, 8, 0.02, 1 << 30});
    bool longer = false;
    for (auto _ : state) {
        quest.answer(quest.level(), longer = !longer);
        benchmark::DoNotOptimize(quest.level());
    }
}
BENCHMARK(QuestNextLevel)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
