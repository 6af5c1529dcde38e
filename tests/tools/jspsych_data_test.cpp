// A jsPsych export read as the results lines its yabane trials carry, as jsPsych 8 writes it:
// data.get().csv() quotes every cell and names every key any row has; data.get().json() is an
// array of the rows' objects.

#include <gtest/gtest.h>

#include <sstream>

#include "results/csv.h"
#include "results/results_columns.h"
#include "results/results_file.h"
#include "study/results_header.h"
#include "support/error_message.h"
#include "tools/jspsych_data.h"

namespace yabane {
namespace {

// Makes both the cells put into an export and the trial expected back, so the two cannot drift
// apart. Even numbers get comparisonLonger set, so trials 1 and 2 differ in more than number and
// length.
Trial trial(int number, int length)
{
    Trial t;
    t.participant = "J1";
    t.session = "s1";
    t.number = number;
    t.comparisonLength = length;
    t.method = Method::Constant;
    t.level = length;
    t.comparisonLonger = number % 2 == 0;
    return t;
}

// Doubles each quote inside the cell, as CSV requires: {\"age\":\"21\"} becomes
// \"{\"\"age\"\":\"\"21\"\"}\".
std::string quoted(const std::string& cell)
{
    std::string out = "\"";
    for (char c : cell)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Puts the text taken from an export through the ordinary results reader, so the tests also prove
// that it is a well-formed results file. EXPECT is used because a fatal ASSERT cannot stand in a
// function that returns a value.
std::vector<Trial> read(const JsPsychExport& data)
{
    std::istringstream in(data.resultsText);
    ResultsLayout layout;
    std::vector<Trial> lines;
    std::vector<DamagedLine> damaged;
    int number = 0;
    ResultsFile::read(in, "export", layout, lines, damaged, number);
    EXPECT_TRUE(damaged.empty());
    return lines;
}

// The rows a jsPsych timeline of the plugin gives: the intake, two trials, the loop's end and the
// questions after; the trials' cells by column, prefixed, and their line.
struct Export {
    // The first six cells of every row follow this order; the prefixed columns, if asked for, come
    // after them.
    std::vector<std::string> keys{"trial_type", "trial_index", "time_elapsed", "part", "line", "answers"};
    std::vector<std::vector<std::string>> rows;
    Export(bool prefixed)
    {
        const ResultsLayout layout(resultsHeader());
        if (prefixed)
            for (const auto& name : layout.header())
                keys.push_back("yabane_" + name);
        rows.push_back({"yabane", "0", "10", "intake", "", "{\"age\":\"21\"}"});
        for (int n = 1; n <= 2; ++n) {
            const auto cells = layout.cells(trial(n, 140 + n));
            // The line cell holds a whole results line with its line break, so in the CSV form one
            // quoted cell spans two lines, and a reader that splits at newlines would break it.
            std::vector<std::string> row{"yabane", std::to_string(n), "900", "trial", csvLine(cells) + "\r\n", ""};
            if (prefixed)
                row.insert(row.end(), cells.begin(), cells.end());
            rows.push_back(row);
        }
        // The loop's end is marked as a trial too but carries no line, so the part alone cannot
        // decide what is taken.
        rows.push_back({"yabane", "3", "2000", "trial", "", ""});
        rows.push_back({"yabane", "4", "3000", "after", "", "{}"});
    }
    std::string csv() const
    {
        std::string out;
        const auto line = [&](const std::vector<std::string>& cells) {
            // Rows without the prefixed cells are filled up with empty ones to the full width,
            // whereas json() gives each object only the keys its row has.
            for (std::size_t i = 0; i < keys.size(); ++i)
                out += (i ? "," : "") + quoted(i < cells.size() ? cells[i] : std::string());
            out += "\r\n";
        };
        line(keys);
        for (const auto& r : rows)
            line(r);
        return out;
    }
    std::string json() const
    {
        const auto text = [](const std::string& s) {
            std::string out = "\"";
            // Only the quote and the two line-break characters are escaped, as the cells built
            // here need no others.
            for (char c : s)
                out += c == '"' ? std::string("\\\"") : c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n")
                                                                                               : std::string(1, c);
            return out + "\"";
        };
        std::string out = "[";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            out += r ? ",{" : "{";
            // The index goes out as a bare number and answers that are not empty as a nested
            // object; the rest are strings, including the line with its escaped breaks.
            for (std::size_t i = 0; i < rows[r].size(); ++i)
                out += (i ? "," : "") + text(keys[i]) + ":" +
                       (keys[i] == "trial_index" ? rows[r][i] : keys[i] == "answers" && !rows[r][i].empty() ? rows[r][i] : text(rows[r][i]));
            out += "}";
        }
        return out + "]";
    }
};

TEST(JsPsychData, TheCsvAndJsonExportsReadToTheTrialsTheirRowsCarry)
{
    // The byte order mark would otherwise stick to the first key, so that trial_type is not found.
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"csv, prefixed cells", Export(true).csv()},
        {"json, prefixed cells", Export(true).json()},
        {"csv of an earlier plugin: the line alone", Export(false).csv()},
        {"json of an earlier plugin: the line alone", Export(false).json()},
        {"csv with a byte order mark", "\xEF\xBB\xBF" + Export(true).csv()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Recognition gets at most the first 4,096 characters, so it has to work on text that may
        // stop in the middle of a row or object.
        EXPECT_TRUE(isJsPsychExport(r.text.substr(0, 4096)));
        const auto data = readJsPsychExport(r.text, "export");
        ASSERT_TRUE(data);
        EXPECT_EQ(data->taken, 2);
        // The three skipped rows are the intake, the loop's end and the questions after.
        EXPECT_EQ(data->skipped, 3);
        const auto lines = read(*data);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], trial(1, 141));
        EXPECT_EQ(lines[1], trial(2, 142));
    }
}

TEST(JsPsychData, AResultsFileIsNoExportAndABrokenExportSaysWhy)
{
    const ResultsLayout layout(resultsHeader());
    const std::string results = csvLine(layout.header()) + "\r\n" + csvLine(layout.cells(trial(1, 141))) + "\r\n";
    EXPECT_FALSE(isJsPsychExport(results));
    // A file of another kind gives an empty result and no exception, so a caller can tell it from
    // a broken export, which throws an Error naming the file.
    EXPECT_FALSE(readJsPsychExport(results, "r.csv"));
    EXPECT_ERROR_MESSAGE(readJsPsychExport("[{\"trial_type\": \"yabane\",", "data.json"), Error,
                         .english = "cannot read the jsPsych data data.json as a JSON array");
    EXPECT_ERROR_MESSAGE(readJsPsychExport("[1, 2", "data.json"), Error,
                         .english = "cannot read the jsPsych data data.json as a JSON array");
}

}  // namespace
}  // namespace yabane
