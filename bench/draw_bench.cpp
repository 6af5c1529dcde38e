// Draw and save costs, each next to the floor it is held against. A canvas paints when its pixels
// are read, so every draw here ends by reading both images.
//   start-up draw      vs. clearing 4 images with memset (the test image once, the comparison 3 times)
//   comparison redraw  vs. clearing 1 image
//   worst draws        vs. the start-up draw
//   save               vs. writing and syncing a file of the same size in the same folder
//   request draw       the browser's module against it (bench/web)

#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench_folder.h"
#include "export/bmp.h"
#include "export/png_encoder.h"
#include "export/save.h"
#include "stimulus/comparison_stimulus.h"
#include "stimulus/finned_stimulus.h"
#include "tools/drawn.h"

namespace {

using namespace yabane;

// Parameters wired like the window, reset to the form's spin values before every start-up draw.
struct Window {
    PlainParameters p;
    Canvas test, comparison;
    explicit Window(std::size_t pendingLimit) : test(pendingLimit), comparison(pendingLimit) { rewire(); }
    void rewire()
    {
        p.setComparisonChangeHandler({});
        p.setComparisonLengthText("100");
        p.setComparisonHeightText("30");
        p.setComparisonChangeHandler([this] { drawComparisonStimulus(p, comparison); });
    }
};

// Each draw twice: with the canvas's deferred painting (argument 0) and painting every shape at
// once (argument 1, the plain design), so that the two are measured side by side.
std::size_t pendingLimit(const benchmark::State& state, int argument = 0)
{
    return state.range(argument) ? 1 : PendingShapes::kLimit;
}

void StartUpDraw(benchmark::State& state)
{
    Window w(pendingLimit(state));
    for (auto _ : state) {
        w.rewire();
        drawFinnedStimulus(w.p, w.test, w.comparison);
        benchmark::DoNotOptimize(w.test.bytes().data());
        benchmark::DoNotOptimize(w.comparison.bytes().data());
    }
}
BENCHMARK(StartUpDraw)->Arg(0)->Arg(1);

void FloorClear4(benchmark::State& state)
{
    alignas(64) static std::uint8_t images[2][Canvas::kByteCount];
    for (auto _ : state) {
        std::memset(images[0], 0xFF, sizeof images[0]);
        for (int i = 0; i < 3; ++i) {
            std::memset(images[1], 0xFF, sizeof images[1]);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(images);
    }
}
BENCHMARK(FloorClear4);

void ComparisonRedraw(benchmark::State& state)
{
    PlainParameters p;
    p.setComparisonLength(120);
    p.setComparisonHeight(20);
    Canvas comparison(pendingLimit(state));
    std::int32_t length = 120;
    for (auto _ : state) {
        p.setComparisonLength(length ^= 1);  // a spin step up or down
        drawComparisonStimulus(p, comparison);
        benchmark::DoNotOptimize(comparison.bytes().data());
    }
}
BENCHMARK(ComparisonRedraw)->Arg(0)->Arg(1);

void FloorClear1(benchmark::State& state)
{
    alignas(64) static std::uint8_t image[Canvas::kByteCount];
    for (auto _ : state) {
        std::memset(image, 0xFF, sizeof image);
        benchmark::DoNotOptimize(image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FloorClear1);

// Start-up draws with numbers far beyond the image. Argument: which construction.
void WorstDraw(benchmark::State& state)
{
    struct Case {
        const char* label;
        const char* finThickness;
        const char* frameThickness;
        const char* length;
        const char* width;
        const char* finLength;
    };
    static const Case cases[] = {
        {"full cover", "2147483647", "2147483647", "150", "50", "50"},
        {"near full bands", "700", "700", "150", "50", "300"},
        {"huge region", "1", "1", "2147483647", "2147483647", "50"},
        {"huge everything", "1000000", "1000000", "-2147483648", "2147483647", "2147483647"},
        {"long thin fins", "1", "1", "150", "50", "2147483647"},
        {"mid bands", "250", "150", "300", "300", "400"},
    };
    const Case& c = cases[state.range(0) / kFigureKindCount];
    const int kind = static_cast<int>(state.range(0) % kFigureKindCount);
    state.SetLabel(std::string(c.label) + ", kind " + std::to_string(kind));
    Window w(pendingLimit(state, 1));
    w.p.setFigureKind(kind);
    w.p.setText(IntegerField::FinThickness, c.finThickness);
    w.p.setText(IntegerField::RegionFrameThickness, c.frameThickness);
    w.p.setText(IntegerField::RegionLength, c.length);
    w.p.setText(IntegerField::RegionWidth, c.width);
    w.p.setText(IntegerField::FinLength, c.finLength);
    w.p.setText(IntegerField::FinAngle, "37");
    for (auto _ : state) {
        w.rewire();
        drawFinnedStimulus(w.p, w.test, w.comparison);
        benchmark::DoNotOptimize(w.test.bytes().data());
        benchmark::DoNotOptimize(w.comparison.bytes().data());
    }
}
BENCHMARK(WorstDraw)->ArgsProduct({benchmark::CreateDenseRange(0, 6 * kFigureKindCount - 1, 1), {0, 1}});

void SaveDefault(benchmark::State& state)
{
    Window w(PendingShapes::kLimit);
    drawFinnedStimulus(w.p, w.test, w.comparison);
    const std::string path = (benchFolder() / "stimulus.bmp").string();
    for (auto _ : state)
        saveFile(path, encodeBmp(w.test));
}
BENCHMARK(SaveDefault)->UseRealTime();

// The default pair as PNG (argument 0: the test image, 1: the comparison), bytes as a counter.
void EncodePng(benchmark::State& state)
{
    Window w(PendingShapes::kLimit);
    drawFinnedStimulus(w.p, w.test, w.comparison);
    const Canvas& image = state.range(0) ? w.comparison : w.test;
    std::size_t size = 0;
    for (auto _ : state)
        size = encodePng(image).size();
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(EncodePng)->Arg(0)->Arg(1);

void FloorFileWrite(benchmark::State& state)
{
    const std::string path = (benchFolder() / "floor.bin").string();
    static std::uint8_t bytes[kBmpFileSize];
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes) || ::fsync(fd) != 0) {
            state.SkipWithError("cannot write the floor file");
            break;
        }
        ::close(fd);
    }
}
BENCHMARK(FloorFileWrite)->UseRealTime();

// What the browser's module does for one stimulus page, natively: a request of the default
// options drawn, both images read out as RGBA (a pixel a word, as the module writes them).
// bench/web runs the module against it.
void RequestDraw(benchmark::State& state)
{
    std::vector<std::uint8_t> rgba(std::size_t{Canvas::kWidth} * Canvas::kHeight * 4);
    for (auto _ : state) {
        const render::Rendered drawn = render::draw(render::Request{});
        for (const Canvas* canvas : {&drawn.test, &drawn.comparison}) {
            const auto bytes = canvas->bytes();
            std::uint8_t* out = rgba.data();
            for (std::size_t i = 0; i < bytes.size(); i += 3, out += 4) {
                const std::uint32_t pixel = std::uint32_t{bytes[i + 2]} | std::uint32_t{bytes[i + 1]} << 8 |
                                            std::uint32_t{bytes[i]} << 16 | 0xFF000000u;
                std::memcpy(out, &pixel, sizeof pixel);
            }
            benchmark::DoNotOptimize(rgba.data());
        }
    }
}
BENCHMARK(RequestDraw);

}  // namespace

BENCHMARK_MAIN();
