/*
 * Replays a request on freshly made parameters: the fields go in as text, the test stimulus is
 * drawn, and the optional comparison sizes follow. Comparison redraws caused by a changed text
 * come back through the change handler, which draws into the result and counts them. At the end
 * the values are read back from the parameters.
 */
#include "tools/drawn.h"

#include "stimulus/comparison_stimulus.h"
#include "stimulus/finned_stimulus.h"
#include "stimulus/integer_conversion.h"

namespace yabane::render {

Rendered draw(const Request& request)
{
    Rendered out;
    draw(request, out);
    return out;
}

void draw(const Request& request, Rendered& out)
{
    PlainParameters p;
    p.setComparisonChangeHandler([&] {
        ++out.comparisonDraws;
        drawComparisonStimulus(p, out.comparison, &out.comparisonGeometry);
    });
    // A fresh start: the window's start-up draw with the default fields has set the spin editors
    // (to the default region less 30) and drawn both images.
    drawFinnedStimulus(p, out.test, out.comparison);
    // The draw above may have run the handler, so the count starts again for the request alone.
    out.comparisonDraws = 0;
    for (auto field : kIntegerFields)
        if (const auto& text = request.fields[static_cast<std::size_t>(field)])
            p.setText(field, *text);
    p.setFigureKind(request.figureKind);
    p.setComparisonStart(request.comparisonStart);

    drawFinnedStimulus(p, out.test, out.comparison, &out.testGeometry, &out.comparisonGeometry);
    if (request.comparisonLength) {
        // Called for its exception alone: text that is no integer stops here, before the editor's
        // text changes.
        parseInteger(*request.comparisonLength);
        p.setComparisonLengthText(*request.comparisonLength);
    }
    if (request.comparisonHeight) {
        parseInteger(*request.comparisonHeight);
        p.setComparisonHeightText(*request.comparisonHeight);
    }

    for (auto field : kIntegerFields)
        out.values[static_cast<std::size_t>(field)] = p.read(field);
    out.figureKind = p.FigureKind();
    out.comparisonStart = p.ComparisonStart();
    out.comparisonLength = p.ComparisonLength();
    out.comparisonHeight = p.ComparisonHeight();
}

}  // namespace yabane::render
