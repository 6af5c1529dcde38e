// yabane-report as a user runs it: a folder of analysis from results files, refused files named,
// usage errors in one line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "study/results_header.h"
#include "support/opened_results.h"
#include "support/four_participants.h"
#include "results/results_file.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// How one run ended: its exit status, or -1 if it did not exit normally (a signal, say), and what
// it wrote to standard error.
struct Outcome {
    int status;
    std::string err;
};

// Reads in binary so that byte checks see the file as written. A file that cannot be opened gives
// an empty string, so a failed find() may also mean a missing file.
std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ReportCli : public ::testing::Test {
protected:
    // environment: assignments or env's options put before the program ("-u XDG_RUNTIME_DIR").
    Outcome run(const std::vector<std::string>& args, const std::string& environment = {})
    {
        // The run starts inside the temporary folder, so tests can use bare file names. Each
        // argument is put in single quotes and must not contain one itself; environment is left
        // unquoted so that the shell splits it into separate words for env.
        std::string command = "cd '" + dir.string() + "' && env " + environment + " '" YABANE_REPORT "'";
        for (const auto& a : args)
            command += " '" + a + "'";
        // Both files are overwritten by the next run, so out.txt has to be read before running
        // again.
        command += " >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code; it has to be decoded before it can
        // be compared with 0, 1 or 2.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "err.txt")};
    }

    void writeParticipant(const std::string& participant)
    {
        yabane::testing::OpenedResults file((dir / (participant + ".csv")).string(), yabane::resultsHeader());
        int number = 0;
        for (auto t : yabane::four_participants::trials())
            if (t.participant == participant) {
                t.number = ++number;
                file.append(t);
            }
    }

    // Members are initialised in the order declared, so the folder has to come before the
    // reference bound to its path.
    yabane::testing::TemporaryFolder temporary;
    const fs::path& dir = temporary.path();
};

TEST_F(ReportCli, WritesEveryFileAndNamesTheOneItRefuses)
{
    writeParticipant("P1");
    writeParticipant("P2");
    std::ofstream(dir / "notes.csv") << "a,b\n";
    // The refused file stands between two good ones, so reading has to go on after it. Status 1
    // then means that something was refused, although the report was written.
    const Outcome o = run({"P1.csv", "notes.csv", "P2.csv", "--out", "report"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("notes.csv"), std::string::npos) << o.err;
    for (const char* name : {"participants.csv", "group.csv", "anova.csv", "long.csv", "wide.csv", "methods.txt",
                             "report.html", "figure-group.png", "figure-group.svg", "figure-group.pdf",
                             "figure-participant-P1.png", "figure-participant-P2.pdf"})
        EXPECT_TRUE(fs::exists(dir / "report" / name)) << name;
    // These five bytes open a PDF file, so the figure has real content and not just the right
    // name.
    EXPECT_EQ(slurp(dir / "report" / "figure-group.pdf").substr(0, 5), "%PDF-");
    // Nothing staged is left behind.
    for (const auto& entry : fs::directory_iterator(dir / "report"))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// The exclusions a plan declared are applied without a word on the command line; options given
// replace them.
TEST_F(ReportCli, ThePlansDeclaredExclusionsApplyAndOptionsAddToThemOrReplaceThemWhenAsked)
{
    {
        yabane::testing::OpenedResults file((dir / "P1.csv").string(), yabane::resultsHeader());
        int number = 0;
        for (auto t : yabane::four_participants::trials())
            if (t.participant == std::string("P1")) {
                t.number = ++number;
                t.exclusions = "outlier-mad=0.5";  // tight: a cell of two lengths loses both
                file.append(t);
            }
    }
    const Outcome declared = run({"P1.csv", "--out", "declared", "--no-figures"});
    EXPECT_EQ(declared.status, 1);
    EXPECT_NE(declared.err.find("除外の規則を当てはめると、報告する試行が残りません（除外 12 件）"), std::string::npos)
        << declared.err;
    // Another bound of the same rule is not taken over silently.
    const Outcome differs = run({"P1.csv", "--out", "differs", "--no-figures", "--outlier-mad", "3"});
    EXPECT_EQ(differs.status, 1);
    EXPECT_NE(differs.err.find("--outlier-mad 3 は計画が事前に定めた outlier-mad=0.5 と違います"), std::string::npos)
        << differs.err;
    // An added rule of another kind applies with the plan's, which still takes every trial.
    const Outcome added = run({"P1.csv", "--out", "added", "--no-figures", "--rt-max", "9000"});
    EXPECT_EQ(added.status, 1);
    const Outcome replaced =
        run({"P1.csv", "--out", "replaced", "--no-figures", "--outlier-mad", "3", "--replace-exclusions"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_NE(slurp(dir / "replaced" / "methods.txt").find("The exclusion rules the plan declared in advance "
                                                           "(outlier-mad=0.5) were replaced at the analysis."),
              std::string::npos);
    const std::string csv = slurp(dir / "replaced" / "exclusions.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1) << csv;  // the header alone
}

TEST_F(ReportCli, UsageErrorsAreOneLineAndExitTwo)
{
    struct Row {
        std::vector<std::string> args;
        const char* says;
    };
    const Row rows[] = {
        {{"P1.csv"}, "yabane-report: --out DIR が要ります（--help を参照）"},
        {{"--out", "r"}, "yabane-report: 結果ファイルが指定されていません"},
        {{"P1.csv", "--out", "r", "--bars", "sd"}, "--bars は se か ci です（'sd'）"},
        {{"P1.csv", "--out", "r", "--dpi", "12"}, "--dpi は 72 から 2400 までの数です（'12'）"},
        {{"P1.csv", "--out", "r", "--lang", "fr"}, "--lang は ja か en です（'fr'）"},
        {{"P1.csv", "--out", "r", "--colour"}, "知らないオプション '--colour' です（--help を参照）"},
        {{"P1.csv", "--out"}, "オプション '--out' には値が要ります"},
        {{"P1.csv", "--lang", "en"}, "yabane-report: --out DIR is needed (see --help)"},
        {{"P1.csv", "--out", "r", "--lang", "en", "--bars", "sd"}, "--bars takes se or ci, not 'sd' (see --help)"},
        {{"P1.csv", "--out", "r", "--lang=en", "--dpi", "12"}, "--dpi takes a number from 72 to 2400, not '12'"},
        {{"P1.csv", "--lang", "en", "--colour"}, "unknown option '--colour' (see --help)"},
        {{"P1.csv", "--out", "r", "--outlier-mad", "0"}, "--outlier-mad は 0.1 から 100 までの数です（'0'）"},
        {{"P1.csv", "--out", "r", "--rt-min", "x"}, "--rt-min は 0 から 100000 までの数です（'x'）"},
        {{"P1.csv", "--out", "r", "--rt-min", "500", "--rt-max", "100"}, "--rt-min は --rt-max より小さくします"},
    };
    for (const Row& r : rows) {
        const Outcome o = run(r.args);
        EXPECT_EQ(o.status, 2) << r.says;
        EXPECT_NE(o.err.find(r.says), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
    EXPECT_FALSE(fs::exists(dir / "r"));
    EXPECT_EQ(run({"--help"}).status, 0);
    EXPECT_NE(slurp(dir / "out.txt").find("--width-mm"), std::string::npos);
    EXPECT_NE(slurp(dir / "out.txt").find("図の幅（mm、既定 160）"), std::string::npos);  // Japanese by default
    EXPECT_EQ(run({"--help", "--lang", "en"}).status, 0);
    EXPECT_NE(slurp(dir / "out.txt").find("figure width in millimetres (160)"), std::string::npos);
}

// A file the report only reads is said to be unreadable, not uncreatable; the others are reported.
TEST_F(ReportCli, AFileThatCannotBeReadIsSaidSo)
{
    writeParticipant("P1");
    fs::create_directory(dir / "folder.csv");
    const Outcome o = run({"P1.csv", "missing.csv", "folder.csv", "--out", "report"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("yabane-report: ファイル missing.csv を読めません: そのようなファイルやフォルダはありません（No such file or "
                         "directory）\n"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("yabane-report: ファイル folder.csv を読めません: フォルダです（Is a directory）\n"), std::string::npos)
        << o.err;
    EXPECT_TRUE(fs::exists(dir / "report" / "report.html"));
    EXPECT_NE(run({"missing.csv", "--out", "r2", "--lang", "en"}).err.find("cannot read the file missing.csv"),
              std::string::npos);
}

// Where no login session names a runtime folder, a report prints nothing but its own messages.
TEST_F(ReportCli, PrintsOnlyItsOwnMessages)
{
    writeParticipant("P1");
    // env first removes XDG_RUNTIME_DIR and then sets TMPDIR to the test's folder, so whatever is
    // made as a fallback lands where the test can look for it.
    const Outcome o = run({"P1.csv", "--out", "report"}, "-u XDG_RUNTIME_DIR TMPDIR='" + dir.string() + "'");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    // The folder named after the login user shows that the fallback was really taken, and so that
    // the silence above was tested under it.
    EXPECT_TRUE(fs::is_directory(dir / ("runtime-" + std::string(::getpwuid(::getuid())->pw_name))));
}

TEST_F(ReportCli, EnglishTablesOnlyWithoutFigures)
{
    writeParticipant("P3");
    // One participant is too few for an ANOVA; the run still succeeds and the page gives the
    // reason.
    const Outcome o = run({"P3.csv", "--out", "report", "--no-figures", "--lang", "en"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(fs::exists(dir / "report" / "figure-group.png"));
    const std::string page = slurp(dir / "report" / "report.html");
    EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
    EXPECT_NE(page.find("No ANOVA: fewer than two participants."), std::string::npos);
}

// Lab and online as a factor: the setting each trial recorded, constant within a participant, is
// a between factor of the ANOVA and gives a group table a level. R 4.2, afex 1.2: aov_ez("id", "y",
// d, within = c("kind", "angle"), between = "setting") on the four participants' mean errors, P1
// and P2 on the desktop: F, p and ges to four decimals.
TEST_F(ReportCli, ABetweenFactorSplitsTheGroupAndJoinsTheAnova)
{
    for (const char* who : {"P1", "P2", "P3", "P4"}) {
        yabane::testing::OpenedResults file((dir / (std::string(who) + ".csv")).string(), yabane::resultsHeader());
        int number = 0;
        for (auto t : yabane::four_participants::trials())
            if (t.participant == std::string(who)) {
                t.number = ++number;
                t.setting = who == std::string("P1") || who == std::string("P2") ? "desktop" : "browser";
                file.append(t);
            }
    }
    const Outcome o =
        run({"P1.csv", "P2.csv", "P3.csv", "P4.csv", "--out", "r", "--no-figures", "--between", "setting"});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string anova = slurp(dir / "r" / "anova.csv");
    for (const char* row : {"\nsetting,1,2,", "\nfigure-kind,1,2,", "\nsetting:figure-kind,1,2,",
                            "\nsetting:figure-kind:fin-angle,2,4,"})
        EXPECT_NE(anova.find(row), std::string::npos) << row << "\n" << anova;
    EXPECT_NE(anova.find(",0.0720,0.8136,"), std::string::npos) << anova;   // setting: F, p
    EXPECT_NE(anova.find(",0.2842,0.7667,"), std::string::npos) << anova;   // the three-way
    EXPECT_NE(anova.find(",12.4615,0.0717,"), std::string::npos) << anova;  // setting:figure-kind
    const std::string groups = slurp(dir / "r" / "group-by-setting.csv");
    EXPECT_NE(groups.find("\nbrowser,inward,"), std::string::npos) << groups;
    EXPECT_NE(groups.find("\ndesktop,outward,"), std::string::npos) << groups;
    EXPECT_NE(slurp(dir / "r" / "report.html").find("desktop"), std::string::npos);

    // Only the browser's trials; a column that changes within a participant, or no such name.
    EXPECT_EQ(run({"P1.csv", "P3.csv", "--out", "b", "--no-figures", "--only", "setting=browser"}).status, 0);
    EXPECT_NE(slurp(dir / "b" / "long.csv").find("\nP3,"), std::string::npos);
    EXPECT_EQ(slurp(dir / "b" / "long.csv").find("\nP1,"), std::string::npos);
    const Outcome varies = run({"P1.csv", "--out", "v", "--no-figures", "--between", "trial", "--lang", "en"});
    EXPECT_EQ(varies.status, 1);
    EXPECT_NE(varies.err.find("--between trial: participant P1 has two values, '1' and '2' (a between-participants "
                              "factor has one value a participant)"),
              std::string::npos)
        << varies.err;
    const Outcome unknown = run({"P1.csv", "--out", "u", "--no-figures", "--between", "handedness", "--lang", "en"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("--between: 'handedness' is neither a column of the results files nor a field of the "
                               "participants files"),
              std::string::npos)
        << unknown.err;
}

// What a name holds is written out on the terminal, never sent to it: an escape sequence in a
// file's name cannot clear the screen or hide the message.
TEST_F(ReportCli, AnEscapeInANameIsWrittenOutNotSentToTheTerminal)
{
    writeParticipant("P1");
    const Outcome o = run({"P1.csv", "missing\x1b[2J.csv", "--out", "r", "--no-figures", "--lang", "en"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("missing\\x1B[2J.csv"), std::string::npos) << o.err;
}

}  // namespace
