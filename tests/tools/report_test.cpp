/*
 * Checks the report tool from the results files it reads to the files it writes. Most tests write
 * small CSV files into a temporary folder, pass them through readInputs, sometimes change the
 * resulting Input or narrow it with restrict or exclude, and hand it to reportFiles, which gives
 * back named byte strings instead of touching the disk. Tests then look for exact fragments in
 * those bytes, so wording in Japanese and English is part of what is pinned down. Only the last
 * two tests go on to writeReport, which puts the files in a folder. Figures come from a renderer
 * that the tests replace with a stub, or leave empty.
 */
#include <gtest/gtest.h>

#include <iterator>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <set>

#include "results/participants_file.h"
#include "results/results_file.h"
#include "study/results_header.h"
#include "support/opened_results.h"
#include "support/error_message.h"
#include "support/four_participants.h"
#include "support/temporary_folder.h"
#include "tools/report.h"

namespace yabane::report {
namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// temporary folder, and files such as P1.csv written by one test are not seen by another.
class Report : public ::testing::Test {
protected:
    // One results file per participant of the four-participant data, the first two given.
    std::vector<std::string> write(std::initializer_list<const char*> participants)
    {
        // The paths come back in the order of the participants given, and tests index them that
        // way. Each OpenedResults lives for one pass of the loop, so a file is closed before the
        // next is begun and before a test reads it.
        std::vector<std::string> paths;
        for (const char* p : participants) {
            paths.push_back(folder / (std::string(p) + ".csv"));
            testing::OpenedResults file(paths.back(), resultsHeader());
            int number = 0;
            for (Trial t : four_participants::trials())
                if (t.participant == p) {
                    t.number = ++number;
                    file.append(t);
                }
        }
        return paths;
    }

    // Finds an output by its exact name. The reference points into the vector passed in, so that
    // vector has to outlive it: tests keep the files in a local, or copy the bytes within the same
    // statement.
    static const OutputFile& named(const std::vector<OutputFile>& files, const std::string& name)
    {
        const auto at = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.name == name; });
        // A missing output throws instead of returning an empty one, so a test stops with the name
        // it lacked. The exclusions test uses the same throw to show that a file was not made.
        if (at == files.end())
            throw std::runtime_error("no " + name);
        return *at;
    }

    testing::TemporaryFolder folder;
};

// Nothing to report names what was read: a header-only file is no mistake of the program.
TEST(ReportInput, NoTrialsNamesTheFilesRead)
{
    // One call gives the words in both languages, and the test picks one member of the result. No
    // file is read here: the names are only text.
    EXPECT_EQ(noTrialsWords({"empty.csv"}).japanese, "報告する試行がありません（empty.csv に数える試行がありません）");
    EXPECT_EQ(noTrialsWords({"a.csv", "b.csv"}).english, "no trials to report (no trial that counts in a.csv, b.csv)");
    // Only the first five names are spelled out. Seven names leave 7 − 5 = 2 for the closing
    // count.
    EXPECT_EQ(noTrialsWords({"1", "2", "3", "4", "5", "6", "7"}).english,
              "no trials to report (no trial that counts in 1, 2, 3, 4, 5 and 2 more)");
}

TEST_F(Report, AForeignFileIsRefusedByNameAndTheOthersAreReported)
{
    auto paths = write({"P1", "P2"});
    const std::string foreign = folder / "notes.csv";
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are on disk
    // before readInputs opens the file.
    std::ofstream(foreign) << "a,b\n1,2\n";
    // The foreign file goes between P1 and P2, so the count of 24 below also shows that reading
    // goes on past a refused file. The missing one goes last, which makes it refused[1].
    paths.insert(paths.begin() + 1, foreign);
    paths.push_back(folder / "missing.csv");
    const Input input = readInputs(paths);
    // ASSERT, not EXPECT, because the next lines index the vector and must not run on a shorter
    // one.
    ASSERT_EQ(input.refused.size(), 2u);
    EXPECT_NE(input.refused[0].find(foreign), std::string::npos) << input.refused[0];
    EXPECT_NE(input.refused[1].find("missing.csv"), std::string::npos) << input.refused[1];
    // Each participant has 12 trials in the shared data, so two files give 24, and the refused
    // files add nothing.
    EXPECT_EQ(input.trials.size(), 24u);

    // Default settings make a Japanese page, and an empty renderer means that no figure is drawn.
    const auto files = reportFiles(input, {}, {});
    std::vector<std::string> names;
    for (const auto& f : files)
        names.push_back(f.name);
    // The whole list is compared, order included. It holds no figure files, as there is no
    // renderer, and no exclusions.csv, as none were declared. A new output has to be added here in
    // its place.
    EXPECT_EQ(names, (std::vector<std::string>{"participants.csv", "group.csv", "anova.csv", "pairwise.csv",
                                               "long.csv", "wide.csv", "methods.txt", "report.html"}));
    // A reader of the page alone must learn that an input was left out, so the refused file's name
    // has to be there too.
    const std::string& page = named(files, "report.html").bytes;
    EXPECT_NE(page.find("notes.csv"), std::string::npos);
    // The effects and pairs in the page's language.
    EXPECT_NE(page.find("<td>図形の種類 × 矢羽の角度</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>内向図形 − 外向図形</td>"), std::string::npos) << page;
    Settings english;
    english.language = Language::English;
    // The same input is reported again, so the language changes through the settings alone and
    // nothing has to be read anew.
    const auto englishFiles = reportFiles(input, english, {});
    const std::string& englishPage = named(englishFiles, "report.html").bytes;
    EXPECT_NE(englishPage.find("<td>figure kind × fin angle</td>"), std::string::npos);
    EXPECT_NE(englishPage.find("<td>15° − 30°</td>"), std::string::npos);
}

TEST_F(Report, EachFigureIsWrittenInThreeFormatsAndEmbeddedInThePage)
{
    const Input input = readInputs(write({"P1", "P2"}));
    std::vector<std::string> asked;
    // The stub renderer notes each request and returns fixed bytes, so the test sees what is asked
    // for and in which order without drawing anything.
    const auto files = reportFiles(input, {}, [&](const FigureContent& content, const std::string& format) {
        // std::get throws when the variant holds another kind of figure, so this also shows that
        // adjustment data asks for results figures only.
        const auto& data = std::get<FigureData>(content);
        asked.push_back(format + " " + std::to_string(data.series.size()) + " " +
                        std::to_string(data.background.size()));
        // Three bytes make exactly four base64 characters with no padding, which keeps the text
        // sought in the page short and exact.
        return std::string("Man");  // "TWFu" in base64
    });
    // The group's figure with each participant's points behind (a series per participant and kind), then
    // each participant's own.
    EXPECT_EQ(asked, (std::vector<std::string>{"png 2 4", "svg 2 4", "pdf 2 4", "png 2 0", "svg 2 0", "pdf 2 0",
                                               "png 2 0", "svg 2 0", "pdf 2 0"}));
    EXPECT_EQ(named(files, "figure-participant-P2.svg").bytes, "Man");
    const std::string& page = named(files, "report.html").bytes;
    // The page carries the PNG bytes within itself, so it can be shown without the figure files
    // beside it.
    EXPECT_NE(page.find("src=\"data:image/png;base64,TWFu\""), std::string::npos);
}

// A participant's forced-choice cells each get their psychometric function, the staircase's its
// tracks too, and the page names the method beside the condition and shows the fit.
TEST_F(Report, ForcedChoiceCellsGetTheirFunctionAndTracks)
{
    // The shared data is of the adjustment method, so this test writes its own file, in an inner
    // block that closes it before it is read.
    const std::string path = folder / "fc.csv";
    {
        testing::OpenedResults file(path, resultsHeader());
        int number = 0;
        // Adds one trial, numbered in order of the calls. An empty staircase name marks a trial
        // that belongs to no track, and only a named one gets a reversal cell.
        const auto add = [&](Method method, std::int32_t level, bool longer, const char* staircase = "") {
            Trial t = four_participants::trial("P1", four_participants::condition(fkInward, 30), csSmaller, level);
            t.number = ++number;
            t.method = method;
            t.level = level;
            t.comparisonLonger = longer;
            t.staircase = staircase;
            if (*staircase)
                t.methodCells.set("reversal", "no");
            file.append(t);
        };
        // 1, 3, 5, 7, 9 of 10 "longer" at 150 ... 170: the fit's 50 % point is 160.
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 10; ++k)
                add(Method::Constant, 150 + 5 * i, k < 1 + 2 * i);
        // Two trials at two levels, one for each track: enough to draw points and tracks, too few
        // to fit a function.
        add(Method::Staircase, 130, true, "below");
        add(Method::Staircase, 190, false, "above");
    }
    const Input input = readInputs({path});
    ASSERT_TRUE(input.refused.empty());
    std::vector<std::string> asked;
    Settings english;
    english.language = Language::English;
    const auto files = reportFiles(input, english, [&](const FigureContent& content, const std::string& format) {
        // Each figure is requested once in each of three formats, so counting only the PNG
        // requests lists each figure once.
        if (format == "png") {
            if (const auto* p = std::get_if<PsychometricFigure>(&content))
                asked.push_back("function " + std::to_string(p->counts.size()));
            else if (const auto* t = std::get_if<TrackFigure>(&content))
                asked.push_back("tracks " + std::to_string(t->tracks.size()) + " " +
                                std::to_string(t->tracks[0].levels.size()));
            else
                asked.push_back("results");
        }
        return std::string("Man");
    });
    // The group's and the participant's results come first, then the constant-stimuli cell with
    // its 5 levels. The staircase cell follows with 2 levels and its tracks: 2 of them, the first
    // with 1 level.
    EXPECT_EQ(asked, (std::vector<std::string>{"results", "results", "function 5", "function 2", "tracks 2 1"}));
    // The number at the end is the cell's, not a count of that kind of figure: the staircase is
    // the second cell, so its tracks are tracks-2 although no other tracks were asked for.
    for (const char* name : {"figure-participant-P1-psychometric-1.pdf", "figure-participant-P1-psychometric-2.svg",
                             "figure-participant-P1-tracks-2.png"})
        EXPECT_NO_THROW(named(files, name)) << name;
    const std::string& page = named(files, "report.html").bytes;
    EXPECT_NE(page.find("<h2>Forced-choice fits</h2>"), std::string::npos);
    // 50 is 5 levels × 10 trials. The row is matched as one string, so a change in the order of
    // the columns or in the decimals fails here.
    EXPECT_NE(page.find("<td>P1</td><td>inward (constant stimuli)</td><td>50</td><td>160.00</td><td>160.00</td>"),
              std::string::npos)
        << page;
    // With 2 trials there is no fit, so a dash stands where the value would be, followed by the
    // reason. The cell keeps its row and does not vanish from the table.
    EXPECT_NE(page.find("<td>inward (staircase)</td><td>2</td><td>–</td><td>fewer than three"), std::string::npos)
        << page;
    EXPECT_NE(page.find("Participant P1: inward (staircase), tracks"), std::string::npos);
}

TEST_F(Report, NamesFromTheFilesAreEscapedInThePage)
{
    Input input = readInputs(write({"P1"}));
    // The name is put in after reading, so the test is about the page alone and does not depend on
    // what the CSV reader makes of such characters. Every trial gets the same name and so stays
    // with one participant.
    for (auto& t : input.trials)
        t.participant = "<script>&";
    const auto files = reportFiles(input, {}, {});
    const std::string& page = named(files, "report.html").bytes;
    // The search covers the whole page, so the page itself may not contain a plain script tag
    // either, or this fails for another reason.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;&amp;"), std::string::npos);
}

// What a file holds that a page cannot show as it stands is written out there.
TEST_F(Report, BytesThatCannotBeShownAreWrittenOutInThePage)
{
    Input input = readInputs(write({"P1"}));
    // The pieces are joined as strings because a C string would end at the NUL, and because
    // "\xAE1" in one literal would be read as a single, too large hex escape. The bytes E2 80 AE
    // are the UTF-8 form of U+202E, the right-to-left override.
    for (auto& t : input.trials)
        t.participant = std::string("P") + '\0' + "\xFF" + "\xE2\x80\xAE" + "1";
    const auto files = reportFiles(input, {}, {});
    const std::string& page = named(files, "report.html").bytes;
    // A NUL and a byte that is not valid UTF-8 are written as \x and two digits. The override is a
    // valid character, so it appears by its code point, not as three bytes.
    EXPECT_NE(page.find("P\\x00\\xFF\\u202E1"), std::string::npos);
    EXPECT_EQ(page.find('\0'), std::string::npos);
    EXPECT_EQ(page.find("\xE2\x80\xAE"), std::string::npos);
}

// An ID a spreadsheet would run is text in every table written, and reads back as it was.
TEST_F(Report, IdsThatASpreadsheetWouldRunAreTextInEveryTable)
{
    // The four characters a spreadsheet takes as the start of a formula are =, +, @ and -. The
    // second ID also has quotation marks, so the marking as text and the CSV quoting are tested
    // together.
    const std::vector<std::string> ids{"=1+1", "=HYPERLINK(\"http://x\")", "+cmd", "@SUM(1)", "-2+3"};
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The files are named by index, because IDs with slashes and quotation marks do not make
        // file names.
        paths.push_back(folder / ("p" + std::to_string(i) + ".csv"));
        testing::OpenedResults file(paths.back(), resultsHeader());
        int number = 0;
        for (Trial t : four_participants::trials())
            if (t.participant == "P1") {
                t.participant = ids[i];
                t.number = ++number;
                file.append(t);
            }
    }
    const Input input = readInputs(paths);
    std::set<std::string> read;
    for (const auto& t : input.trials)
        read.insert(t.participant);
    // Comparing sets drops the 12 repeats of each ID. Whatever is done to the IDs in the results
    // file has to be undone on reading, or the sets differ.
    EXPECT_EQ(read, std::set<std::string>(ids.begin(), ids.end()));
    const auto files = reportFiles(input, {}, {});
    for (const char* table : {"participants.csv", "long.csv", "wide.csv"}) {
        const std::string& bytes = named(files, table).bytes;
        for (const auto& id : ids) {
            std::string quoted;
            // Inside a quoted CSV cell a quotation mark is doubled. The cell sought is the
            // apostrophe and the ID within quotation marks: =1+1 becomes "'=1+1".
            for (char c : id)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            EXPECT_NE(bytes.find("\"'" + quoted + "\""), std::string::npos) << table << " " << id;
            // A bare ID would follow a line break in the first column or a comma in a later one.
            // In the guarded form an apostrophe comes before it, so neither search finds it.
            EXPECT_EQ(bytes.find("\n" + id), std::string::npos) << table << " " << id;
            EXPECT_EQ(bytes.find("," + id), std::string::npos) << table << " " << id;
        }
    }
}

// The same trials read twice (a file given twice, or a copy) count once; a copy that differs in a
// trial it shares is refused, naming both files and lines.
TEST_F(Report, TrialsThatTwoFilesShareCountOnceAndDifferentOnesAreRefused)
{
    const auto paths = write({"P1"});
    const std::string copy = folder / "copy.csv";
    std::filesystem::copy_file(paths[0], copy);
    const Input once = readInputs({paths[0]});
    // Three inputs hold 36 lines but 12 different trials. The second mention of the file and the
    // copy each give a warning, so the copy's, as the last input, is warnings[1].
    const Input twice = readInputs({paths[0], paths[0], copy});
    EXPECT_EQ(twice.trials.size(), once.trials.size());
    EXPECT_TRUE(twice.refused.empty());
    ASSERT_EQ(twice.warnings.size(), 2u);
    EXPECT_EQ(twice.warnings[1], "記録ファイル " + copy + " の 12 試行はほかのファイルと同じなので 1 度だけ数えました");

    const std::string changed = folder / "changed.csv";
    {
        testing::OpenedResults file(changed, resultsHeader());
        // The file is rebuilt line by line with only the length of trial 3 changed. The other 11
        // trials still agree, so the refusal rests on a single difference.
        for (Trial t : readResultsLines(paths[0])) {
            if (t.number == 3)
                t.comparisonLength += 1;
            file.append(t);
        }
    }
    const Input refused = readInputs({paths[0], changed}, Language::English);
    EXPECT_EQ(refused.trials.size(), once.trials.size());
    ASSERT_EQ(refused.refused.size(), 1u);
    EXPECT_EQ(refused.refused[0], "line 4 of the results file " + changed + " is the trial of line 4 of " + paths[0] +
                                      " (participant P1, trial 3) with other contents: the same participant, "
                                      "session and trial number");
}

// --only keeps the trials whose cells match: each column given must match, one column given twice
// takes either value; the page says what was restricted; a column no results file has is refused.
TEST_F(Report, OnlyRestrictsTheTrialsByTheirColumnsAndThePageSaysSo)
{
    const auto all = readInputs(write({"P1", "P2"}));
    // Applies the given restrictions to a fresh copy of the input, since restrict drops trials
    // from the Input it is handed. The sum inside shows that its return value is the number of
    // trials left out.
    const auto kept = [&](const std::vector<std::string>& only) {
        Input input = all;
        std::vector<Restriction> restrictions;
        for (const auto& o : only)
            restrictions.push_back(restrictionOf(o));
        const std::size_t left = restrict(input, restrictions);
        EXPECT_EQ(left + input.trials.size(), all.trials.size());
        return input.trials;
    };
    EXPECT_EQ(kept({}).size(), all.trials.size());
    for (const auto& t : kept({"participant=P2"}))
        EXPECT_EQ(t.participant, "P2");
    for (const auto& t : kept({"participant=P2", "fin-angle=30"})) {
        EXPECT_EQ(t.participant, "P2");
        EXPECT_EQ(t.condition.field(IntegerField::FinAngle), 30);
    }
    // The two angles have no trial in common, so taking either value must give the sum of the two
    // separate counts. If the values were joined by "and", the result would be empty.
    EXPECT_EQ(kept({"fin-angle=15", "fin-angle=30"}).size(),
              kept({"fin-angle=15"}).size() + kept({"fin-angle=30"}).size());
    EXPECT_TRUE(kept({"method=constant"}).empty());
    EXPECT_EQ(kept({"method=adjustment"}).size(), all.trials.size());
    // The text is checked when it is parsed, before any input is looked at: first the form with
    // its equals sign, then the column's name.
    EXPECT_ERROR_MESSAGE(restrictionOf("angle=30"), Error,
                         .english = "--only: 'angle' is no column of a results file");
    EXPECT_ERROR_MESSAGE(restrictionOf("fin-angle"), Error, .english = "--only takes COLUMN=VALUE, not 'fin-angle'");

    Settings settings;
    // The same restrictions go to two places: restrict drops the trials, and the settings
    // accompany the narrowed input into reportFiles.
    settings.only = {restrictionOf("fin-angle=30")};
    Input input = all;
    restrict(input, settings.only);
    const auto files = reportFiles(input, settings, {});
    EXPECT_NE(named(files, "report.html").bytes.find("試行を限りました: </strong>fin-angle=30"), std::string::npos);
}

// The participants file beside each results file describes who took part, in the page and the
// methods text; one named among the inputs too is read once, and the trials are the results
// files' alone.
TEST_F(Report, TheParticipantsFilesDescribeWhoTookPart)
{
    auto paths = write({"P1", "P2"});
    const std::vector<std::string> fields{"age", "gender"};
    // The path is derived from the results file's path, so the row lands where readInputs looks
    // for it without being told.
    appendParticipant(participantsPathFor(paths[0]), fields, {"P1", "s1", "t", true, {"20", "female"}});
    appendParticipant(participantsPathFor(paths[1]), fields, {"P2", "s2", "t", true, {"23", "male"}});
    paths.push_back(participantsPathFor(paths[0]));
    const Input input = readInputs(paths);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(input.refused.empty()) << input.refused.front();
    EXPECT_EQ(input.trials.size(), 24u);
    // P1's participants file is reached twice, beside its results file and by name among the
    // inputs, yet there are 2 files and not 3. Its row adds no trial to the 24 either.
    ASSERT_EQ(input.participantsFiles.size(), 2u);
    // Ages 20 and 23: mean 21.5, SD sqrt(4.5) = 2.1.
    const auto files = reportFiles(input, {}, {});
    // The SD divides by n − 1: (1.5² + 1.5²) / 1 = 4.5, whose root rounds to 2.1. Dividing by n
    // would give 1.5. The methods text holds both languages whatever the page's language is.
    const std::string& methods = named(files, "methods.txt").bytes;
    EXPECT_NE(methods.find("【参加者】参加者は 2 名（女性 1 名，男性 1 名，平均年齢 21.5 歳，SD 2.1，範囲 20–23）であった。"),
              std::string::npos)
        << methods;
    EXPECT_NE(methods.find("There were 2 participants (1 woman, 1 man; mean age 21.5 years, SD 2.1, range 20–23)."),
              std::string::npos)
        << methods;
    const std::string& page = named(files, "report.html").bytes;
    EXPECT_NE(page.find("<h2>参加者の記録</h2>"), std::string::npos);
    // Answers that are not numbers have dashes in the number columns and are counted by value
    // instead.
    EXPECT_NE(page.find("<tr><td>gender</td><td>2</td><td>–</td><td>–</td><td>–</td><td>female 1, male 1</td></tr>"),
              std::string::npos)
        << page;
}

// Declared exclusions leave their trials out of every table and are listed in exclusions.csv, on
// the page and in the methods text; without any, no exclusions.csv is written.
TEST_F(Report, DeclaredExclusionsAreListedAndCounted)
{
    const auto paths = write({"P1", "P2"});
    {
        // A third trial in a cell of two, far from them.
        const auto lines = readResultsLines(paths[0]);
        Trial far = lines.front();
        // The file has 12 trials, so the new one is 13. A number already in use would make it a
        // differing copy of another trial, not a trial of its own.
        far.number = int(lines.size()) + 1;
        far.comparisonLength += 250;
        testing::OpenedResults(paths[0], resultsHeader()).append(far);
    }
    Input input = readInputs(paths);
    ExclusionRules rules;
    rules.outlierMad = 3;
    // This moves trials out of input.trials into input.exclusions: 24 + 1 read, 1 excluded, 24
    // left. It has to come before reportFiles, which is given the Input as it then stands.
    exclude(input, rules);
    ASSERT_EQ(input.exclusions.size(), 1u);
    EXPECT_EQ(input.exclusions[0].participant, "P1");
    EXPECT_EQ(input.exclusions[0].trial, 13);
    EXPECT_EQ(input.trials.size(), 24u);
    Settings settings;
    settings.exclusions = decideExclusions({}, rules, false);
    const auto files = reportFiles(input, settings, {});
    const std::string& csv = named(files, "exclusions.csv").bytes;
    // One line for each exclusion and one for the header, counted by line breaks, so the last line
    // must end in one too. The same holds for long.csv: 24 trials and a header make 25.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), long(input.exclusions.size()) + 1);
    const std::string& long_ = named(files, "long.csv").bytes;
    EXPECT_EQ(std::count(long_.begin(), long_.end(), '\n'), long(input.trials.size()) + 1);
    const std::string n = std::to_string(input.exclusions.size());
    EXPECT_NE(named(files, "methods.txt").bytes.find("を超えて離れた調整法の " + n + " 試行を除いた。"),
              std::string::npos)
        << named(files, "methods.txt").bytes;
    EXPECT_NE(named(files, "report.html").bytes.find("<h2>除外</h2>"), std::string::npos);
    EXPECT_TRUE(isReportFile("exclusions.csv"));
    EXPECT_THROW(named(reportFiles(readInputs(write({"P1"})), {}, {}), "exclusions.csv"), std::runtime_error);
}

// Participants' figures are named by the participant, safely and each its own; the page's labels
// are in its language.
TEST_F(Report, FiguresAreNamedByParticipantAndLabelsAreInThePagesLanguage)
{
    // A leading dot and a slash become underscores, while a dot further in stays: "../x" turns
    // into "_._x". "a/b" and "a_b" then come out alike, so the later one gets "-2", without which
    // one participant's figure would overwrite the other's.
    EXPECT_EQ(participantStems({"P01", "../x", "a/b", "a_b", ".hidden", ""}),
              (std::vector<std::string>{"figure-participant-P01", "figure-participant-_._x", "figure-participant-a_b",
                                        "figure-participant-a_b-2", "figure-participant-_hidden",
                                        "figure-participant-_"}));
    const Input input = readInputs(write({"P1", "P2"}));
    // The bytes are copied into a string because the vector from reportFiles is a temporary and is
    // gone after this statement. A reference would dangle.
    const std::string japanese = named(reportFiles(input, {}, {}), "report.html").bytes;
    EXPECT_NE(japanese.find("<td>内向図形, 矢羽の角度 15°</td>"), std::string::npos) << japanese;
    Settings english;
    english.language = Language::English;
    const std::string page = named(reportFiles(input, english, {}), "report.html").bytes;
    EXPECT_NE(page.find("<td>inward, fin angle 15°</td>"), std::string::npos);
    // The column's name as the results file spells it must not show through where the page has
    // words for it.
    EXPECT_EQ(page.find("fin-angle 15"), std::string::npos);
}

TEST_F(Report, VoidedTrialsOfAFileDoNotCount)
{
    const auto paths = write({"P1"});
    {
        testing::OpenedResults file(paths[0], resultsHeader());
        // A void is a line of its own, added at the end: a copy of the trial's line with another
        // status. The first line stays in the file, which then has 13 lines but counts 12 − 1 = 11
        // trials.
        Trial voiding = file.lines()[0];
        voiding.status = TrialStatus::Void;
        file.append(voiding);
    }
    EXPECT_EQ(readInputs(paths).trials.size(), 11u);
}

// A void takes back its trial whichever file holds it: a backup beside the file that voided trial 3
// gives 11 trials in either order.
TEST_F(Report, AVoidTakesBackItsTrialInWhicheverFileItIs)
{
    const auto paths = write({"P1"});
    const std::string backup = folder / "backup.csv";
    // The copy is made before the void is added, so the backup still holds trial 3 as one that
    // counts. Merging the files by their lines alone would bring it back and give 12.
    std::filesystem::copy_file(paths[0], backup);
    {
        testing::OpenedResults file(paths[0], resultsHeader());
        Trial voiding = file.lines()[2];
        voiding.status = TrialStatus::Void;
        file.append(voiding);
    }
    // With the backup first, the void arrives after the trial is already known. With the voiding
    // file first, it has to hold against a line that is read later.
    for (const auto& order : {std::vector{backup, paths[0]}, std::vector{paths[0], backup}}) {
        const Input input = readInputs(order);
        EXPECT_EQ(input.trials.size(), 11u) << order[0];
        EXPECT_TRUE(std::none_of(input.trials.begin(), input.trials.end(), [](const Trial& t) { return t.number == 3; }));
    }
}

// The same lines twice in one file count once, and the page says so.
TEST_F(Report, LinesAFileHoldsTwiceCountOnceWithAWarning)
{
    const auto paths = write({"P1"});
    {
        std::ifstream in(paths[0], std::ios::binary);
        // Binary mode keeps the "\r\n" that the next line looks for. The text is read in full
        // before the file is opened again to be added to.
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Everything after the first line end is added, so the header is not repeated and only the
        // 12 trial lines are.
        std::ofstream(paths[0], std::ios::app | std::ios::binary) << text.substr(text.find("\r\n") + 2);
    }
    // readResultsLines gives the lines as they stand, 24 of them. Dropping the repeats is the work
    // of readInputs.
    ASSERT_EQ(readResultsLines(paths[0]).size(), 24u);
    const Input input = readInputs({paths[0]}, Language::English);
    EXPECT_EQ(input.trials.size(), 12u);
    ASSERT_EQ(input.warnings.size(), 1u);
    EXPECT_EQ(input.warnings[0], "the results file " + paths[0] + " holds 12 lines of a trial it holds already, counted once");
}

// A file with no trial's line beside another is said, not passed over; a file of CR line ends (as
// "CSV (Macintosh)" writes it) is read whole.
TEST_F(Report, AnEmptyOrHeaderOnlyFileIsSaidAndCrLinesAreRead)
{
    const auto paths = write({"P1"});
    std::ifstream in(paths[0], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string empty = folder / "empty.csv", headerOnly = folder / "header.csv", mac = folder / "mac.csv";
    std::ofstream(empty, std::ios::binary) << "";
    // The header is kept with its line end, so the file is well formed and lacks only trials.
    std::ofstream(headerOnly, std::ios::binary) << text.substr(0, text.find("\r\n") + 2);
    std::string cr = text;
    // Each pass finds the first remaining "\r\n" and erases its second character, leaving the CR.
    // Every pass removes one such pair, so the loop ends when none is left.
    for (std::size_t at; (at = cr.find("\r\n")) != std::string::npos;)
        cr.erase(at + 1, 1);
    std::ofstream(mac, std::ios::binary) << cr;
    // The inputs without trials come first, so the 12 trials show that reading goes on after them,
    // and the warnings follow the order of the inputs.
    const Input input = readInputs({empty, headerOnly, paths[0]}, Language::English);
    EXPECT_EQ(input.trials.size(), 12u);
    ASSERT_EQ(input.warnings.size(), 2u);
    EXPECT_EQ(input.warnings[0], "the results file " + empty + " holds no line of a trial (it is empty, or a header only)");
    EXPECT_EQ(input.warnings[1],
              "the results file " + headerOnly + " holds no line of a trial (it is empty, or a header only)");
    const Input crOnly = readInputs({mac});
    EXPECT_EQ(crOnly.trials.size(), 12u);
    // If CR were not taken as a line end, the whole file would look like one header line and warn
    // as the header-only file does.
    EXPECT_TRUE(crOnly.warnings.empty()) << crOnly.warnings[0];
}

TEST_F(Report, AFileThatCannotBePutInPlaceLeavesNoneOfTheOthers)
{
    const std::string out = folder / "out";
    std::filesystem::create_directories(out + "/group.csv");  // a folder where a file should go
    const auto files = reportFiles(readInputs(write({"P1", "P2"})), {}, {});
    // participants.csv comes before group.csv in the list of outputs, so its absence afterwards
    // shows that an output earlier than the failing one is not left behind.
    EXPECT_THROW(writeReport(out, files), Error);
    EXPECT_FALSE(std::filesystem::exists(out + "/participants.csv"));
    EXPECT_FALSE(std::filesystem::exists(out + "/report.html"));

    std::filesystem::remove(out + "/group.csv");
    // The same files go in once the obstacle is gone, so the failed attempt left nothing that
    // blocks a second one.
    writeReport(out, files);
    EXPECT_TRUE(std::filesystem::exists(out + "/report.html"));
    // Folders missing above the target are not created, and the error is the narrower type for a
    // file that cannot be created.
    EXPECT_THROW(writeReport(folder / "no/such/folder", files), FileCreateError);
}

// A report over an earlier one leaves none of the earlier one's files: a figure of a participant
// the new data does not have would read as another's.
TEST_F(Report, ASecondReportLeavesNoneOfTheFirstsFiles)
{
    const std::string out = folder / "out";
    const FigureRenderer render = [](const FigureContent&, const std::string& format) { return "figure " + format; };
    const auto first = reportFiles(readInputs(write({"P1", "P2"})), {}, render);
    // The folder does not exist yet in this test, so writeReport has to create it. Only its last
    // part is missing, unlike the path with missing parents in the test before.
    writeReport(out, first);
    ASSERT_TRUE(std::filesystem::exists(out + "/figure-participant-P2.png"));
    std::filesystem::remove_all(folder / "P2.csv");
    const auto second = reportFiles(readInputs({folder / "P1.csv"}), {}, render);
    writeReport(out, second);
    std::set<std::string> names, expected;
    for (const auto& e : std::filesystem::directory_iterator(out))
        names.insert(e.path().filename().string());
    for (const auto& f : second)
        expected.insert(f.name);
    // Comparing the whole folder with the second report's names catches both a file left over from
    // the first and one that was not written.
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(std::filesystem::exists(out + "/figure-participant-P2.png"));
    for (const auto& f : first)
        EXPECT_TRUE(isReportFile(f.name)) << f.name;
    // A name counts as the report's only when it fits entirely. Another text file does not, nor
    // does a figure name with a format that is not written.
    EXPECT_FALSE(isReportFile("notes.txt"));
    EXPECT_FALSE(isReportFile("figure-1.docx"));
}

}  // namespace
}  // namespace yabane::report
