#pragma once

// The words of the stimulus, one table each: the thirteen integer fields, the figure kinds and the
// comparison's starts. The command line, plans, results files, the JSON description, the windows
// and the methods text all read them here.
//
//   field        option and column name     window default  help (--help)
//   kinds        option name  number  radio caption  methods word (Japanese, English)
//   starts       option name  number  radio caption  methods word (Japanese, English)

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "stimulus/parameters.h"

namespace yabane {

struct FieldWords {
    IntegerField field;
    std::string_view name;         // the option ("--region-length") and the column ("region-length")
    std::string_view defaultText;  // the field's initial text in the window
    std::string_view help;
    // A condition's label on the report's page: "矢羽の角度 40°" / "fin angle 40°".
    std::string_view japanese, english, unit;
};

inline constexpr std::array<FieldWords, kIntegerFields.size()> kFieldTable = {{
    {IntegerField::RegionLength, "region-length", "150", "horizontal length of the main line, pixels", "主線の長さ",
     "main line length", " px"},
    {IntegerField::RegionWidth, "region-width", "50", "vertical width of the main line, pixels", "主線の幅",
     "main line width", " px"},
    {IntegerField::RegionFrameThickness, "region-frame-thickness", "1", "frame thickness, pixels (0 or less: no frame)",
     "枠の太さ", "frame width", " px"},
    {IntegerField::RegionFrameBrightness, "region-frame-brightness", "0", "frame grey, 0 black ... 255 white",
     "枠の灰色", "frame grey", ""},
    {IntegerField::RegionInsideBrightness, "region-inside-brightness", "255", "comparison inside grey, 0 ... 255",
     "比較刺激の内部の灰色", "comparison grey", ""},
    {IntegerField::RegionColorRed, "red", "255", "test region colour, red 0 ... 255", "赤", "red", ""},
    {IntegerField::RegionColorGreen, "green", "0", "test region colour, green 0 ... 255", "緑", "green", ""},
    {IntegerField::RegionColorBlue, "blue", "0", "test region colour, blue 0 ... 255", "青", "blue", ""},
    {IntegerField::FinBrightness, "fin-brightness", "0", "fin grey, 0 black ... 255 white", "矢羽の灰色", "fin grey",
     ""},
    {IntegerField::FinThickness, "fin-thickness", "1", "fin pen width, pixels (0 or less: invisible fins)",
     "矢羽の太さ", "fin width", " px"},
    {IntegerField::FinLength, "fin-length", "50", "fin length, pixels", "矢羽の長さ", "fin length", " px"},
    {IntegerField::FinAngle, "fin-angle", "30", "fin angle to the horizontal, degrees", "矢羽の角度", "fin angle", "°"},
    {IntegerField::StackGap, "stack-gap", "150", "distance of the two figures of the stacked kind, pixels",
     "上下の間隔", "stack gap", " px"},
}};

constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < kFieldTable.size(); ++i)
        if (kFieldTable[i].field != kIntegerFields[i] || static_cast<std::size_t>(kIntegerFields[i]) != i)
            return false;
    return true;
}
static_assert(inEnumOrder(), "the field table and kIntegerFields follow the order of IntegerField");

const FieldWords& fieldWords(IntegerField field);
inline std::string_view fieldName(IntegerField field)
{
    return fieldWords(field).name;
}
inline std::string_view defaultText(IntegerField field)
{
    return fieldWords(field).defaultText;
}
// The field whose option or column name this is.
std::optional<IntegerField> fieldNamed(std::string_view name);

// A radio choice: the value is its index in its table.
struct ChoiceWords {
    std::string_view name;      // option name, also written in files
    std::string_view caption;   // the radio item's caption in the main window
    std::string_view japanese;  // in the methods text
    std::string_view english;
};

inline constexpr std::array<ChoiceWords, kFigureKindCount> kFigureKindTable = {{
    {"inward", "内向図形のみ", "内向図形", "inward"},
    {"outward", "外向図形のみ", "外向図形", "outward"},
    {"stacked", "2つ上下に", "2つ上下", "stacked"},
    {"brentano", "ブレンターノ型", "ブレンターノ型", "brentano"},
}};
static_assert(kFigureKindTable[fkBrentano].name == "brentano");

inline constexpr std::array<ChoiceWords, 2> kComparisonStartTable = {{
    {"smaller", "小さい方から", "小さい方から", "smaller"},
    {"larger", "大きい方から", "大きい方から", "larger"},
}};
static_assert(kComparisonStartTable[csLarger].name == "larger");

// The words of a value; none for a value outside the table.
const ChoiceWords* choiceWords(std::span<const ChoiceWords> table, int value);
// The option names: "inward" ... "brentano", "smaller", "larger"; empty outside the table.
std::string_view figureKindName(int kind);
std::string_view comparisonStartName(int start);
// What files hold for a value: its name, or its number outside the table.
std::string nameOrNumberText(std::span<const ChoiceWords> table, int value);

// "Name or number": a choice's name or its value as a decimal number ("stacked" or "2"). With
// anyNumber, any decimal integer is taken as it stands (a results file keeps a kind outside the
// window's four as its number); otherwise only a value of the table. None when neither.
std::optional<int> nameOrNumber(std::string_view text, std::span<const ChoiceWords> table, bool anyNumber = false);

}  // namespace yabane
