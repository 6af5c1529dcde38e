/*
 * Runs the renderer as a child process through the shell and checks what a user can observe: the
 * exit status, the text on both output streams and the files left in a temporary folder. The
 * fixture's run() covers the ordinary case; tests that need a pipe, a limit, a signal or a full
 * device build their own command. Pictures are compared byte for byte, with an in-process session
 * brought to the same settings or with a second run. Status 1 stands for a value, row or write
 * that failed, 2 for a command line or batch file refused as a whole.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include "export/bmp.h"
#include "export/png_encoder.h"
#include "results/results_file.h"
#include "stimulus/vocabulary.h"
#include "study/results_header.h"
#include "support/opened_results.h"
#include "support/session.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// status is the exit code, or -1 when the shell did not exit normally; the two texts are copies,
// so they outlast the next run, which overwrites the files they came from.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& p)
{
    // Binary mode keeps carriage returns and picture bytes as they are. A file that cannot be
    // opened reads as an empty string, not as an error.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> bytesOf(const fs::path& p)
{
    const std::string s = slurp(p);
    return {s.begin(), s.end()};
}

class Cli : public ::testing::Test {
protected:
    // Runs the program in the test's folder with the arguments, each single-quoted for the shell.
    Outcome run(const std::vector<std::string>& args)
    {
        // The cd makes relative names in the arguments land in the temporary folder, and && keeps
        // the program from running elsewhere if it fails. YABANE_RENDER is a string literal joined
        // to its neighbours when compiled. Arguments are pasted in unescaped, so none may hold a
        // single quote.
        std::string command = "cd '" + dir.string() + "' && '" YABANE_RENDER "'";
        if (english)
            command += " --lang en";
        for (const auto& a : args)
            command += " '" + a + "'";
        // Both files sit beside the program's own outputs, so no test may use these two names for
        // a picture or a batch.
        command += " >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not an exit code: it has to be unpacked before it can
        // be compared with 0, 1 or 2.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out.txt"), slurp(dir / "err.txt")};
    }

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next run starts.
    void writeFile(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    // Members are initialised in the order they are declared, so this one must stay above dir,
    // which is taken from it.
    yabane::testing::TemporaryFolder temporary;
    const fs::path& dir = temporary.path();
    bool english = true;  // the messages in English (--lang en); Japanese by default
};

TEST_F(Cli, DefaultOutputEqualsTheCoreStartUpPictures)
{
    // No setting is given on either side, so a default changed in the program or in the session
    // alone makes the bytes differ.
    const Outcome r = run({"--test", "t.bmp", "--comparison", "c.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    yabane::testing::Session s;
    s.clickDraw();
    EXPECT_EQ(bytesOf(dir / "t.bmp"), yabane::encodeBmp(s.test));
    EXPECT_EQ(bytesOf(dir / "c.bmp"), yabane::encodeBmp(s.comparison));
}

// A pipe takes the rows in several partial writes; every byte arrives once, in order.
TEST_F(Cli, ABitmapThroughAPipeArrivesWhole)
{
    // /dev/stdout is the pipe here, since cat reads the other end. The shell reports cat's status,
    // not the renderer's, so a failed render shows only in the comparison of the bytes.
    const std::string command = "cd '" + dir.string() + "' && '" YABANE_RENDER "' --test /dev/stdout | cat > piped.bmp";
    ASSERT_EQ(std::system(command.c_str()), 0);
    yabane::testing::Session s;
    s.clickDraw();
    EXPECT_EQ(bytesOf(dir / "piped.bmp"), yabane::encodeBmp(s.test));
}

TEST_F(Cli, BrentanoWithDescriptionOnStandardOutput)
{
    // The lone - sends the description to standard output, where r.out picks it up, while the
    // picture still goes to its file.
    const Outcome r = run({"--figure-kind", "brentano", "--test", "t.bmp", "--describe", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"figure-kind\": \"brentano\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"left\": 223, \"top\": 174, \"right\": 374, \"bottom\": 223}"), std::string::npos);
    yabane::testing::Session s;
    s.parameters.setFigureKind(yabane::fkBrentano);
    s.clickDraw();
    EXPECT_EQ(bytesOf(dir / "t.bmp"), yabane::encodeBmp(s.test));
}

TEST_F(Cli, FieldsParseLikeTheWindowAndPngIsThePicture)
{
    // Three spellings at once: a value joined by =, a value with a leading space, and a figure
    // kind given by number. 0x33 is 3 * 16 + 3 = 51, the text the session gets below, and kind 1
    // is fkOutward.
    const Outcome r =
        run({"--fin-length=0x33", "--fin-angle", " 60", "--figure-kind", "1", "--png", "--test", "t.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    yabane::testing::Session s;
    s.parameters.setFigureKind(yabane::fkOutward);
    s.set(yabane::IntegerField::FinLength, "51");
    s.set(yabane::IntegerField::FinAngle, "60");
    s.clickDraw();
    EXPECT_EQ(bytesOf(dir / "t.png"), yabane::encodePng(s.test));
}

TEST_F(Cli, ParseFailureExits1WithTheMessageAndWritesNothing)
{
    english = false;  // the default: every message in Japanese
    const Outcome r = run({"--fin-length", "x", "--test", "t.bmp"});
    EXPECT_EQ(r.status, 1);
    // The whole of standard error is compared, so a second message or a usage hint would fail the
    // test too.
    EXPECT_EQ(r.err, "yabane-render: --fin-length: 'x' は整数ではありません\n");
    EXPECT_FALSE(fs::exists(dir / "t.bmp"));
}

TEST_F(Cli, SaveFailureExits1WithTheMessage)
{
    english = false;  // the default: every message in Japanese
    // The folder is deliberately not created: the message has to name it as the cause, and the
    // program must not make it.
    const Outcome r = run({"--test", "missing/t.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "yabane-render: ファイル missing/t.bmp を作成できません: フォルダ missing がありません\n");
}

TEST_F(Cli, UsageErrorsExit2WithOneLine)
{
    // Each row breaks a different rule: an unknown option, a value left out, a name that is no
    // choice, a word without an option, a number outside the choices. A bad choice is a usage
    // error with status 2, whereas text that is no integer in a field such as --fin-length ends
    // with status 1.
    const std::vector<std::vector<std::string>> cases = {{"--no-such-option", "1"},
                                                         {"--fin-length"},
                                                         {"--figure-kind", "square"},
                                                         {"stray"},
                                                         {"--comparison-start", "2"}};
    for (const auto& args : cases) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Searching backwards from position 0 can match only at position 0, so this says that the
        // message starts with the prefix.
        EXPECT_EQ(r.err.rfind("yabane-render: ", 0), 0u) << r.err;
    }
}

TEST_F(Cli, HelpListsEveryOptionWithItsDefault)
{
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* expected : {"--region-length TEXT", "[default: 150]", "--stack-gap", "--figure-kind KIND",
                                 "[default: inward]", "--comparison-start", "--describe FILE", "--png", "--batch"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected;
    // The help is in the messages' language: Japanese unless --lang en, as the usage errors that
    // point to it.
    english = false;
    // This run overwrites out.txt; the English text checked above was already copied into r.
    const Outcome japanese = run({"--help"});
    EXPECT_EQ(japanese.status, 0);
    for (const char* expected : {"--region-length TEXT", "主線の長さ（px） [既定: 150]", "この説明を示す"})
        EXPECT_NE(japanese.out.find(expected), std::string::npos) << expected;
}

// --version says the program and the project's version, as yabane and yabane-report do.
TEST_F(Cli, VersionSaysTheProjectsVersion)
{
    const Outcome r = run({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Equality, not a search: a script can read the version from the one line without stripping
    // anything else.
    EXPECT_EQ(r.out, "yabane-render " YABANE_VERSION "\n");
    EXPECT_EQ(r.err, "");
}

// A mistake on the command line is told in the language of the run's messages: Japanese unless
// --lang en comes anywhere on the line.
TEST_F(Cli, UsageErrorsAreJapaneseByDefault)
{
    english = false;
    // The last row puts --lang en after the mistake. The language has to be settled from the whole
    // line before the unknown option is reported, or this row would come out in Japanese.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } rows[] = {
        {{"--test", "--png"}, "yabane-render: オプション '--test' には値が要ります（--help を参照）\n"},
        {{"--bogus"}, "yabane-render: 知らないオプション '--bogus' です（--help を参照）\n"},
        {{"stray"}, "yabane-render: 余分な引数 'stray' があります（--help を参照）\n"},
        {{"--bogus", "--lang", "en"}, "yabane-render: unknown option '--bogus' (see --help)\n"},
    };
    for (const auto& row : rows) {
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, 2) << row.args[0];
        EXPECT_EQ(r.err, row.message);
    }
}

TEST_F(Cli, BatchRendersTheGoodRowsAndReportsTheBadOne)
{
    writeFile("set.csv", "figure-kind,fin-angle,test,describe\n"
                         "inward,30,a.bmp,a.json\n"
                         "outward,x,b.bmp,\n"
                         "stacked,45,c.bmp,\n"
                         "square,45,d.bmp,\n"
                         "brentano,,e.bmp,\n");
    // The file has no fin-length column, so the 40 from the command line holds for every row;
    // a.json is checked for it below.
    const Outcome r = run({"--fin-length", "40", "--batch", "set.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("set.csv line 3: the fin-angle column: 'x' is not an integer"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("set.csv line 5: bad --figure-kind 'square'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 of 5 rows failed"), std::string::npos) << r.err;
    // The same run in the default language says all of it in Japanese.
    english = false;
    // The second run meets the pictures of the first and writes over them, so the checks on files
    // below hold for both runs together.
    const Outcome j = run({"--fin-length", "40", "--batch", "set.csv"});
    EXPECT_NE(j.err.find("set.csv 3 行目: fin-angle 列: 'x' は整数ではありません"), std::string::npos) << j.err;
    EXPECT_NE(j.err.find("set.csv 5 行目: --figure-kind の値 'square' が正しくありません"), std::string::npos) << j.err;
    EXPECT_NE(j.err.find("5 行のうち 2 行が失敗しました"), std::string::npos) << j.err;
    EXPECT_TRUE(fs::exists(dir / "a.bmp"));
    EXPECT_TRUE(fs::exists(dir / "c.bmp"));
    EXPECT_TRUE(fs::exists(dir / "e.bmp"));
    EXPECT_FALSE(fs::exists(dir / "b.bmp"));
    EXPECT_FALSE(fs::exists(dir / "d.bmp"));
    EXPECT_NE(slurp(dir / "a.json").find("\"fin-length\": 40,"), std::string::npos);

    // Each row starts from fresh images: row 5 equals a single brentano run with the same options.
    const Outcome single = run({"--fin-length", "40", "--figure-kind", "3", "--test", "single.bmp"});
    // The single run names kind 3, which is brentano, and gives no angle, matching the empty cell.
    // Anything carried over from the rows before would make e.bmp differ.
    ASSERT_EQ(single.status, 0);
    EXPECT_EQ(bytesOf(dir / "e.bmp"), bytesOf(dir / "single.bmp"));
}

TEST_F(Cli, BatchWithAnUnknownColumnIsAUsageError)
{
    writeFile("set.csv", "figure-kind,colour\n0,red\n");
    const Outcome r = run({"--batch", "set.csv"});
    // A wrong header spoils every row alike, so the file is refused with 2 instead of counting
    // failed rows and ending with 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown column 'colour'"), std::string::npos);
}

TEST_F(Cli, OptionNamesAreNeverValuesAndUnknownOptionsAreNamed)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } rows[] = {
        {{"--test", "--png"}, "yabane-render: option '--test' needs a value (see --help)\n"},
        {{"--bogus"}, "yabane-render: unknown option '--bogus' (see --help)\n"},
        {{"--bogus", "1"}, "yabane-render: unknown option '--bogus' (see --help)\n"},
        {{"--batch", ""}, "yabane-render: cannot read the batch file '': No such file or directory\n"},
        {{"--batch", "missing.csv"},
         "yabane-render: cannot read the batch file 'missing.csv': No such file or directory\n"},
        {{"--batch", "."}, "yabane-render: the batch file '.' is a folder\n"},
    };
    for (const auto& row : rows) {
        const Outcome r = run(row.args);
        EXPECT_EQ(r.status, 2) << row.args[0];
        EXPECT_EQ(r.err, row.message);
    }
    // Had --png been taken as the value of --test, a picture of that name would now be in the
    // folder.
    EXPECT_FALSE(fs::exists(dir / "--png"));
}

TEST_F(Cli, AnEchoedFieldTextIsCutToAReadableLength)
{
    english = false;  // the default: every message in Japanese
    // The final x makes the text no integer, however the digits are treated. It lies beyond the
    // cut: of 5,001 characters the message keeps 80 and an ellipsis.
    const Outcome r = run({"--fin-length", std::string(5000, '9') + "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "yabane-render: --fin-length: '" + std::string(80, '9') + "…' は整数ではありません\n");
    // Every text a message echoes: an unknown option, a bad choice, a batch's column.
    const std::string long_(100000, 'z');
    // The batch file is rewritten on each pass but read only by the third, where the long text is
    // the name of a column. The whole command is one argument to the shell, and Linux commonly
    // limits one argument to 128 KiB, so the 100,000 characters leave little room to grow.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--" + long_}, {"--figure-kind", long_}, {"--batch", "b.csv"}}) {
        writeFile("b.csv", long_ + "\n1\n");
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args[0].substr(0, 20);
        // The limit is in bytes: 80 letters, three for the ellipsis, and the words around them.
        // For the unknown option the two dashes come on top of the 80 letters.
        EXPECT_LT(o.err.size(), 400u) << o.err.substr(0, 200);
        EXPECT_NE(o.err.find(std::string(80, 'z') + "…"), std::string::npos) << o.err.substr(0, 200);
    }
}

TEST_F(Cli, StrayQuotesAreReadAsSpreadsheetsReadThem)
{
    writeFile("set.csv", "fin-length,test\n\"40\"x,a.bmp\n4\"0,b.bmp\n40,c.bmp\n");
    const Outcome r = run({"--batch", "set.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("set.csv line 2: the fin-length column: '40x' is not an integer"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("set.csv line 3: the fin-length column: '4\"0' is not an integer"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir / "c.bmp"));
}

TEST_F(Cli, AnUnclosedQuoteFailsFromItsLineAndTheRowsBeforeItAreRendered)
{
    writeFile("set.csv", "fin-length,test\n40,a.bmp\n\"41,b.bmp\n42,c.bmp\n");
    const Outcome r = run({"--batch", "set.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("set.csv: line 3: a quoted cell is never closed"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir / "a.bmp"));
    EXPECT_FALSE(fs::exists(dir / "c.bmp"));
}

TEST_F(Cli, BatchFilesThatCannotBeABatch)
{
    writeFile("twice.csv", "fin-length,fin-angle,fin-length\n1,2,3\n");
    const Outcome twice = run({"--batch", "twice.csv"});
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err, "yabane-render: twice.csv: column 'fin-length' is named twice\n");

    // /dev/zero has no end and no newline, so without a limit on a row's length the reading would
    // never stop. It is the header that is too long here, hence status 2.
    const Outcome endless = run({"--batch", "/dev/zero"});
    EXPECT_EQ(endless.status, 2);
    EXPECT_EQ(endless.err, "yabane-render: /dev/zero: line 1: a row longer than 1 MiB\n");

    writeFile("big.csv", "fin-length,test\n40,a.bmp\n" + std::string(2 << 20, '4') + ",b.bmp\n41,c.bmp\n");
    const Outcome big = run({"--batch", "big.csv"});
    EXPECT_EQ(big.status, 1);
    EXPECT_NE(big.err.find("big.csv: line 3: a row longer than 1 MiB"), std::string::npos) << big.err;
    EXPECT_TRUE(fs::exists(dir / "a.bmp"));
}

TEST_F(Cli, OutputPatternsTakeTheRowsCells)
{
    writeFile("set.csv", "figure-kind,fin-angle\ninward,30\nbrentano,45\n");
    // The file has no test column, so the pattern names the outputs: the row inward,30 gives
    // inward-30.bmp. A name in braces that is no column, as {trial} below, is an error and is not
    // copied into the file name.
    const Outcome r = run({"--batch", "set.csv", "--test", "{figure-kind}-{fin-angle}.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "inward-30.bmp"));
    EXPECT_TRUE(fs::exists(dir / "brentano-45.bmp"));
    const Outcome bad = run({"--batch", "set.csv", "--test", "{trial}.bmp"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("no column 'trial'"), std::string::npos) << bad.err;
}

// A value of the file (a participant a browser recorded, say) cannot lead an output out of the
// folder its pattern names: its row is refused, naming the value, and the others are rendered.
TEST_F(Cli, NoValueLeadsAnOutputOutOfItsFolder)
{
    // The folder must exist beforehand, since the program does not create the folder of an output.
    fs::create_directories(dir / "out");
    // The refused values climb by .., start with a dot or hold a backslash. The space in lab 1 is
    // accepted, which shows that the rule is no ban on everything but letters and digits.
    writeFile("set.csv", "figure-kind,fin-angle,monitor\ninward,30,../../escaped\ninward,45,.hidden\n"
                         "inward,60,a\\b\ninward,15,lab 1\n");
    const Outcome r = run({"--batch", "set.csv", "--test", "out/{monitor}-{fin-angle}.bmp", "--lang", "en"});
    EXPECT_EQ(r.status, 1);
    for (const char* value : {"../../escaped", ".hidden", "a\\b"})
        EXPECT_NE(r.err.find(std::string("the value '") + value + "' of the column monitor cannot be part of a file name"),
                  std::string::npos)
            << r.err;
    EXPECT_FALSE(fs::exists(dir / "../../escaped-30.bmp"));
    EXPECT_FALSE(fs::exists(dir / "out/.hidden-45.bmp"));
    EXPECT_TRUE(fs::exists(dir / "out/lab 1-15.bmp"));
}

TEST_F(Cli, AResultsFileRendersEveryTrialThatCounts)
{
    {
        // The inner block ends the writer's life before the program opens the same file.
        yabane::testing::OpenedResults file((dir / "r.csv").string(), yabane::resultsHeader());
        std::vector<yabane::Trial> written;
        for (int n = 1; n <= 3; ++n) {
            yabane::Trial t;
            t.participant = "P01";
            t.number = n;
            // Every integer field gets its default, so a single run needs options only for what is
            // set after this: the kind and the comparison's length and height.
            for (auto f : yabane::kIntegerFields)
                t.condition.fields[static_cast<std::size_t>(f)] = yabane::parseInteger(yabane::defaultText(f));
            t.condition.figureKind = n - 1;
            t.comparisonLength = 140 + n;
            t.comparisonHeight = 50;
            file.append(t);
            written.push_back(t);
        }
        // A trial is voided by a further line with its number, the earlier line staying as it was.
        // The program has to read the whole file before it knows that trial 2 does not count.
        yabane::Trial voiding = written[1];
        voiding.status = yabane::TrialStatus::Void;
        file.append(voiding);
    }
    const Outcome r =
        run({"--batch", "r.csv", "--test", "{trial}-t.bmp", "--comparison", "{participant}-{trial}-c.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "1-t.bmp"));
    EXPECT_FALSE(fs::exists(dir / "2-t.bmp"));
    EXPECT_TRUE(fs::exists(dir / "3-t.bmp"));
    // The same settings as trial 3: its kind is 3 - 1 = 2, stacked, and its length 140 + 3 = 143.
    const Outcome single = run({"--figure-kind", "stacked", "--comparison-length", "143", "--comparison-height", "50",
                                "--test", "s-t.bmp", "--comparison", "s-c.bmp"});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(bytesOf(dir / "3-t.bmp"), bytesOf(dir / "s-t.bmp"));
    EXPECT_EQ(bytesOf(dir / "P01-3-c.bmp"), bytesOf(dir / "s-c.bmp"));
}

TEST_F(Cli, AResultsFileOfALaterVersionRendersPassingOverColumnsItDoesNotKnow)
{
    // Both files hold the unknown column gaze. Only this one also has the participant, trial and
    // status columns of a results file, and here gaze is passed over; in the plain batch file it
    // is a usage error, as it may be a misspelt setting.
    std::ofstream(dir / "r.csv") << "participant,trial,status,gaze,fin-angle\r\nP01,1,recorded,0:1x1,45\r\n";
    std::ofstream(dir / "b.csv") << "gaze,fin-angle\r\nx,45\r\n";
    const Outcome r = run({"--batch", "r.csv", "--test", "{trial}-t.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Outcome single = run({"--fin-angle", "45", "--test", "s-t.bmp"});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(bytesOf(dir / "1-t.bmp"), bytesOf(dir / "s-t.bmp"));
    const Outcome batch = run({"--batch", "b.csv", "--test", "{fin-angle}.bmp"});
    EXPECT_EQ(batch.status, 2);
    EXPECT_NE(batch.err.find("unknown column 'gaze'"), std::string::npos) << batch.err;
}

// Over the file-size limit or into a closed pipe, a write fails with its cause; no signal ends the
// program half way.
TEST_F(Cli, AFileSizeLimitAndAClosedPipeAreWriteErrorsNotDeaths)
{
    writeFile("b.csv", "fin-angle,test\n30,a.bmp\n45,b.bmp\n");
    // 400 KiB: a bitmap (480,054 bytes) does not fit.
    const std::string limited =
        "cd '" + dir.string() + "' && ulimit -f 400 && '" YABANE_RENDER "' --batch b.csv 2>err.txt";
    // bash is named because its ulimit -f counts units of 1,024 bytes, making 409,600 here; a
    // POSIX sh may count 512. Passing the limit raises SIGXFSZ, which by default ends the process,
    // and write returns EFBIG only where that signal is ignored or handled.
    const int raw = std::system(("bash -c \"" + limited + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    // No --lang is given, so the sentence around it is Japanese; the system's own wording of the
    // cause is expected in it all the same.
    EXPECT_NE(slurp(dir / "err.txt").find(std::strerror(EFBIG)), std::string::npos) << slurp(dir / "err.txt");
    EXPECT_FALSE(fs::exists(dir / "b.bmp"));

    // Far more description than a pipe holds, to a reader that leaves after one byte.
    std::string rows = "fin-angle,describe\n";
    // The remainder keeps the angles between 0 and 89, and each row sends its description to the
    // same standard output.
    for (int i = 0; i < 2000; ++i)
        rows += std::to_string(i % 90) + ",-\n";
    writeFile("many.csv", rows);
    // PIPESTATUS exists in bash, not in a plain sh, and is needed because $? would give the status
    // of head.
    writeFile("pipe.sh", "'" YABANE_RENDER "' --batch many.csv 2>err.txt | head -c 1 >/dev/null\n"
                         "echo ${PIPESTATUS[0]} >status.txt\n");
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && bash pipe.sh").c_str()), 0);
    EXPECT_EQ(slurp(dir / "status.txt"), "1\n");  // not 141: killed by SIGPIPE
    EXPECT_NE(slurp(dir / "err.txt").find(std::strerror(EPIPE)), std::string::npos);
}

// Interrupted, a batch keeps the files of the rows it finished and leaves nothing half done.
TEST_F(Cli, AnInterruptedBatchKeepsWhatItFinished)
{
    // The rows come through a named pipe whose writing end stays open as descriptor 3, so after
    // ten rows the batch waits for more instead of finishing. The signal comes after a second,
    // time enough to render them. wait then gives the renderer's own status: 128 + 15 for SIGTERM
    // is 143.
    writeFile("interrupt.sh", "mkfifo rows.csv\n"
                              "'" YABANE_RENDER "' --batch rows.csv --test '{fin-angle}.bmp' 2>err.txt &\n"
                              "pid=$!\n"
                              "exec 3>rows.csv\n"
                              "printf 'fin-angle\\n1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10\\n' >&3\n"
                              "sleep 1\n"
                              "kill -TERM $pid\n"
                              "sleep 0.2\n"
                              "exec 3>&-\n"
                              "wait $pid\n"
                              "echo $? >status.txt\n");
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && bash interrupt.sh").c_str()), 0);
    EXPECT_EQ(slurp(dir / "status.txt"), "143\n") << slurp(dir / "err.txt");
    int bitmaps = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // A name with this prefix would be a file still in the making when the signal came.
        EXPECT_NE(name.rfind(".yabane-", 0), 0u) << name;
        if (entry.path().extension() == ".bmp") {
            ++bitmaps;
            // A 54-byte header and 480,000 bytes of pixels: a picture cut short would be smaller.
            EXPECT_EQ(fs::file_size(entry.path()), 480054u) << name;
        }
    }
    EXPECT_EQ(bitmaps, 10);  // fewer than a commit's 64: kept only because the batch finished them
}

TEST_F(Cli, AFolderThatTakesNoNewFileIsSaidSo)
{
    english = false;  // the default: every message in Japanese
    if (::geteuid() != 0)
        GTEST_SKIP() << "without root the file is refused for its permissions first";
    // Root passes the permission check, but /proc takes no new files and answers that there is no
    // such file or directory. On its own that cause would mislead, as the folder exists, so the
    // message first says that the folder refuses new files.
    const Outcome r = run({"--test", "/proc/version"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "yabane-render: ファイル /proc/version を作成できません: フォルダ /proc には新しいファイルを作れません。"
                     "そのようなファイルやフォルダはありません（No such file or directory）\n");
}

TEST_F(Cli, OneFileIsWrittenOnceARun)
{
    // The two spellings meet only once ./ and x/.. are taken out of the path. No folder x exists,
    // so looking the path up on disk would not show that they are the same.
    const Outcome same = run({"--test", "a.bmp", "--comparison", "./x/../a.bmp"});
    EXPECT_EQ(same.status, 2);
    EXPECT_EQ(same.err, "yabane-render: --test and --comparison name the same file './x/../a.bmp'\n");
    EXPECT_FALSE(fs::exists(dir / "a.bmp"));
    writeFile("b.csv", "fin-angle,test\n15,a.bmp\n30,b.bmp\n45,a.bmp\n");
    const Outcome batch = run({"--batch", "b.csv"});
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.err.find("b.csv line 4: the file '" + (dir / "a.bmp").string() + "' is written by line 2 already"),
              std::string::npos)
        << batch.err;
    const Outcome first = run({"--fin-angle", "15", "--test", "first.bmp"});
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(bytesOf(dir / "a.bmp"), bytesOf(dir / "first.bmp"));  // the earlier row's picture
}

// Standard output that cannot take what is written is an error with its cause, not a success.
TEST_F(Cli, AFullStandardOutputIsAnError)
{
    // The arguments go in unquoted so that the first splits into two words. /dev/full refuses
    // every write with ENOSPC; as buffered output may reach it only at the flush, success cannot
    // be reported before that.
    for (const char* args : {"--describe -", "--help"}) {
        const std::string command =
            "'" YABANE_RENDER "' " + std::string(args) + " >/dev/full 2>'" + (dir / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1) << args;
        EXPECT_NE(slurp(dir / "err.txt").find(std::strerror(ENOSPC)), std::string::npos) << args;
    }
}

}  // namespace
