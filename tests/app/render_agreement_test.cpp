// yabane-render promises what a click on the draw button shows from a fresh start. The same field
// texts go through the window (set, then one click) and through the command line's drawing; the
// message shown, the comparison draws the click ran and both images must agree.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalBlocker>
#include <map>

#include "app/error_reporter.h"
#include "app/event_boundary.h"
#include "app/main_window.h"
#include "app/spin_edit.h"
#include "base/error.h"
#include "designed_controls.h"
#include "stimulus/vocabulary.h"
#include "support/pixels.h"
#include "tools/render.h"

namespace {

using yabane::IntegerField;

// Keeps the messages in order instead of opening a box, which would wait for a user.
struct Reporter : ErrorReporter {
    void showError(QWidget*, const QString&, const QString& message, const QString&) override { messages << message; }
    QStringList messages;
};

// What one click or one command-line run leaves behind, in a form both sides can fill. The images
// and the count are filled in after a failure too, so a failed draw is compared as fully as a good
// one.
struct Outcome {
    QString message;  // empty when the draw succeeded
    int comparisonDraws = 0;
    yabane::Canvas test, comparison;
};

using Fields = std::map<IntegerField, std::string>;

// Plays the user's side: builds a fresh window, sets all the field texts and clicks once. A new
// form for each call keeps one row's texts and images out of the next.
Outcome throughWindow(const Fields& fields, int kind, int start)
{
    Reporter reporter;
    EventBoundary boundary(reporter);
    TForm1 form(boundary);
    // Runs before the counters below are connected, so text changes made during start-up are not
    // counted as the click's draws.
    form.create();  // the start-up draw
    Outcome out;
    // Each change of a spin editor's text inside the click runs one comparison draw.
    for (SpinEdit* spin : {designed<SpinEdit>(form, "SpinEdit1"), designed<SpinEdit>(form, "SpinEdit2")})
        QObject::connect(spin->lineEdit(), &QLineEdit::textChanged, [&out] { ++out.comparisonDraws; });
    yabane::Presentation presentation;
    presentation.figureKind = kind;
    presentation.comparisonStart = start;
    // The presentation needs a text for every field, so one missing from the map gets its default.
    // With {FinLength: "x"}, that field reads "x" and all the others their defaults.
    for (std::size_t i = 0; i < presentation.texts.size(); ++i) {
        const auto it = fields.find(yabane::kIntegerFields[i]);
        presentation.texts[i] =
            it != fields.end() ? it->second : std::string(yabane::defaultText(yabane::kIntegerFields[i]));
    }
    form.presentCondition(presentation);
    // value(0) gives an empty string when nothing was reported, which is how Outcome marks
    // success.
    out.message = reporter.messages.value(0);
    // One click may report one error at the most; a second would otherwise be lost, as only the
    // first is kept.
    EXPECT_LE(reporter.messages.size(), 1);
    out.test = form.testImage();
    out.comparison = form.comparisonImage();
    return out;
}

// Plays the command line's side. Only the fields in the map are set in the request; the rest stay
// as Request makes them, so the drawing's own defaults are tested against the window's.
Outcome throughCommandLine(const Fields& fields, int kind, int start)
{
    yabane::render::Request request;
    for (const auto& [field, text] : fields)
        request.fields[static_cast<std::size_t>(field)] = text;
    request.figureKind = kind;
    request.comparisonStart = start;
    // Made before the try block so that the draws and images finished before an error can still be
    // read after it.
    auto rendered = std::make_unique<yabane::render::Rendered>();
    Outcome out;
    try {
        yabane::render::draw(request, *rendered);
    } catch (const yabane::Error& e) {
        // The error's text goes through boxMessage so that it can be compared with the message the
        // window hands its reporter.
        out.message = boxMessage(QString::fromUtf8(e.what()));
    }
    out.comparisonDraws = rendered->comparisonDraws;
    out.test = rendered->test;
    out.comparison = rendered->comparison;
    return out;
}

TEST(RenderAgreement, TheCommandLineShowsWhatTheWindowsClickShows)
{
    // Each row lists only the texts that differ from the defaults. Some pair a bad text with a
    // changed region size, because the number of comparison draws must also agree when the click
    // fails.
    const struct {
        const char* name;
        Fields fields;
    } rows[] = {
        {"defaults", {}},
        {"longer region", {{IntegerField::RegionLength, "200"}}},
        {"hex angle", {{IntegerField::FinAngle, " 0x2D"}, {IntegerField::FinLength, "$40"}}},
        {"bad region length", {{IntegerField::RegionLength, "abc"}}},
        {"empty region width", {{IntegerField::RegionWidth, ""}}},
        {"bad fin length at the preset size", {{IntegerField::FinLength, "x"}}},
        {"bad fin length, length changed", {{IntegerField::FinLength, "x"}, {IntegerField::RegionLength, "100"}}},
        {"bad stack gap, width changed", {{IntegerField::StackGap, "1.5"}, {IntegerField::RegionWidth, "60"}}},
        {"bad colour, length changed", {{IntegerField::RegionColorBlue, "b"}, {IntegerField::RegionLength, "90"}}},
        {"bad inside brightness", {{IntegerField::RegionInsideBrightness, "-"}}},
        {"bad fin thickness, width at the start-up value",
         {{IntegerField::FinThickness, "1e3"}, {IntegerField::RegionWidth, "50"}}},
        {"largest region", {{IntegerField::RegionLength, "2147483647"}, {IntegerField::RegionWidth, "-2147483648"}}},
    };
    // Every row runs with each figure kind and both comparison starts: 12 rows give 24 runs for
    // each kind.
    for (const auto& row : rows)
        for (int kind = 0; kind < yabane::kFigureKindCount; ++kind)
            for (int start : {yabane::csSmaller, yabane::csLarger}) {
                // The trace names the row, kind and start in a failure, since the same four checks
                // serve every run.
                SCOPED_TRACE(std::string(row.name) + ", kind " + std::to_string(kind) + ", start " +
                             std::to_string(start));
                const Outcome window = throughWindow(row.fields, kind, start);
                const Outcome line = throughCommandLine(row.fields, kind, start);
                // Compared as std::string so that GoogleTest prints a mismatch as text.
                EXPECT_EQ(line.message.toStdString(), window.message.toStdString());
                EXPECT_EQ(line.comparisonDraws, window.comparisonDraws);
                EXPECT_TRUE(yabane::testing::sameBytes(line.test, window.test));
                EXPECT_TRUE(yabane::testing::sameBytes(line.comparison, window.comparison));
            }
}

}  // namespace
