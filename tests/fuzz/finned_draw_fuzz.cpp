// Arbitrary bytes as the texts of every field, the figure kind, the comparison start and the spin
// editors; the full test draw, its comparison preset redrawing at each change as in the window.
// Parse failures are expected; crashes, sanitizer reports and slow draws are not. The pixels are read
// after each draw, so that the painting runs too.

#include <fuzzer/FuzzedDataProvider.h>

#include "base/error.h"
#include "stimulus/comparison_stimulus.h"
#include "stimulus/finned_stimulus.h"

namespace {

// Numbers are the interesting texts: most of the time make a field a plain integer.
std::string fieldText(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return input.ConsumeRandomLengthString(16);
    case 1:
        return std::to_string(input.ConsumeIntegralInRange<std::int32_t>(-1000, 1000));
    default:
        return std::to_string(input.ConsumeIntegral<std::int32_t>());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    yabane::PlainParameters p;
    yabane::Canvas test, comparison;
    for (auto field : yabane::kIntegerFields)
        p.setText(field, fieldText(input));
    p.setFigureKind(input.ConsumeIntegralInRange<int>(-1, 4));
    p.setComparisonStart(input.ConsumeIntegralInRange<int>(-1, 2));
    p.setComparisonLengthText(fieldText(input));
    p.setComparisonHeightText(fieldText(input));
    p.setComparisonChangeHandler([&] { yabane::drawComparisonStimulus(p, comparison); });
    const int draws = input.ConsumeIntegralInRange<int>(1, 3);
    for (int i = 0; i < draws; ++i) {
        try {
            yabane::drawFinnedStimulus(p, test, comparison);
        } catch (const yabane::ConversionError&) {
        }
        // Reading the pixels paints what the draw left pending.
        if (test.bytes().front() == 1 && comparison.bytes().back() == 1)
            test.pixel(0, 0);
        if (input.remaining_bytes() > 0)
            p.setText(input.PickValueInArray(yabane::kIntegerFields), fieldText(input));
    }
    return 0;
}
