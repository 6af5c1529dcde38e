// Hashes of whole stimuli, so that any change of a picture shows up here. A changed picture is
// written beside the build (golden-<case>-test.png, -comparison.png in the test's working folder)
// for a reviewer to look at; when it changed on purpose, the failure prints the new table: review
// the pictures and the diff and replace golden_hashes.csv.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "export/png_encoder.h"
#include "support/pixels.h"
#include "support/session.h"

namespace yabane {
namespace {

using testing::Session;

// The name is both the key in the table and part of the picture file names, so it must be unique
// and free of commas. Fields that are not listed keep the session's defaults.
struct Case {
    const char* name;
    int kind;
    int start;
    std::vector<std::pair<IntegerField, const char*>> fields;
};

const std::vector<Case>& cases()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<Case> all = {
        {"kind0 default", fkInward, csSmaller, {}},
        {"kind1 default", fkOutward, csSmaller, {}},
        {"kind2 default", fkStacked, csSmaller, {}},
        {"kind3 default", fkBrentano, csSmaller, {}},
        {"kind0 larger start", fkInward, csLarger, {}},
        {"kind0 len51 angle60", fkInward, csSmaller, {{IntegerField::FinLength, "51"}, {IntegerField::FinAngle, "60"}}},
        {"kind1 len51 angle60",
         fkOutward,
         csSmaller,
         {{IntegerField::FinLength, "51"}, {IntegerField::FinAngle, "60"}}},
        {"kind0 thick",
         fkInward,
         csSmaller,
         {{IntegerField::FinThickness, "7"}, {IntegerField::RegionFrameThickness, "4"}}},
        {"kind1 thick",
         fkOutward,
         csSmaller,
         {{IntegerField::FinThickness, "6"}, {IntegerField::RegionFrameThickness, "3"}}},
        {"kind2 thick",
         fkStacked,
         csSmaller,
         {{IntegerField::FinThickness, "3"}, {IntegerField::RegionFrameThickness, "2"}}},
        {"kind3 thick",
         fkBrentano,
         csSmaller,
         {{IntegerField::FinThickness, "5"}, {IntegerField::RegionFrameThickness, "9"}}},
        {"kind3 line", fkBrentano, csSmaller, {{IntegerField::RegionWidth, "1"}}},
        {"kind2 line", fkStacked, csSmaller, {{IntegerField::RegionWidth, "0"}, {IntegerField::StackGap, "151"}}},
        {"kind0 colours",
         fkInward,
         csSmaller,
         {{IntegerField::RegionColorRed, "300"},
          {IntegerField::RegionFrameBrightness, "256"},
          {IntegerField::FinBrightness, "-1"},
          {IntegerField::RegionInsideBrightness, "128"}}},
        {"kind1 angle 10 len 120",
         fkOutward,
         csSmaller,
         {{IntegerField::FinLength, "120"}, {IntegerField::FinAngle, "10"}}},
    };
    return all;
}

// The row has the same form as a line of the table, name and two hashes, so a plain string
// comparison finds a change in either image. The canvases are kept so that pictures can be written
// without drawing again.
struct Drawn {
    std::string row;
    Canvas test, comparison;
};

Drawn draw(const Case& c)
{
    // A new session for each case keeps pens, texts and comparison sizes of an earlier case out of
    // the hashes, which therefore do not depend on the order of the cases.
    Session s;
    s.parameters.setFigureKind(c.kind);
    s.parameters.setComparisonStart(c.start);
    for (const auto& [field, text] : c.fields)
        s.set(field, text);
    s.clickDraw();
    return {std::string(c.name) + "," + testing::pixelHash(s.test) + "," + testing::pixelHash(s.comparison), s.test,
            s.comparison};
}

std::string writePicture(const std::string& name, const Canvas& canvas)
{
    std::string file = "golden-" + name + ".png";
    // "kind0 larger start test" becomes golden-kind0-larger-start-test.png.
    std::replace(file.begin(), file.end(), ' ', '-');
    const auto bytes = encodePng(canvas);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before its path is handed out.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return std::filesystem::absolute(file).string();
}

TEST(Golden, StimulusHashesMatchTheReviewedTable)
{
    std::map<std::string, std::string> expected;
    std::ifstream file(YABANE_GOLDEN_FILE);
    ASSERT_TRUE(file) << YABANE_GOLDEN_FILE;
    std::string line;
    std::getline(file, line);  // header
    // The whole line is stored under the text before its first comma. Lines whose name matches no
    // case are not reported.
    while (std::getline(file, line))
        if (!line.empty())
            expected[line.substr(0, line.find(','))] = line;

    std::ostringstream table;
    table << "name,test,comparison\n";
    bool same = true;
    for (const auto& c : cases()) {
        const Drawn drawn = draw(c);
        const std::string& actual = drawn.row;
        table << actual << "\n";
        // Looking up an unknown name inserts an empty string, so a newly added case counts as
        // changed, with nothing after "was:", until its row is in the table.
        if (expected[c.name] != actual) {
            same = false;
            // ADD_FAILURE lets the loop go on, unlike a fatal assertion, so one run reports every
            // changed case and the printed table is complete.
            ADD_FAILURE() << "changed: " << actual << "\n    was: " << expected[c.name]
                          << "\n    pictures: " << writePicture(std::string(c.name) + " test", drawn.test) << ", "
                          << writePicture(std::string(c.name) + " comparison", drawn.comparison);
        }
    }
    // The table also holds the unchanged rows, in the order of cases(), so it can replace the old
    // file as a whole.
    if (!same)
        std::cout << "New table:\n" << table.str();
}

}  // namespace
}  // namespace yabane
