// The window's command line: a bad value of a session setting is a usage error that names it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "support/temporary_folder.h"

namespace {

// Runs the built program through the shell with chosen arguments and environment, then judges it
// by its exit status and by what it wrote to files. Every test makes its own temporary folder for
// that output, and most runs use the folder as HOME too, so nothing is shared between tests. Exit
// status 2 stands for a usage error and 1 for a plan or display that stops the program. The texts
// are compared as UTF-8 bytes, so a reworded message has to change here as well.
TEST(WindowOptions, ABadSettingIsAUsageErrorNamingItsOption)
{
    yabane::testing::TemporaryFolder folder;
    // Japanese by default, English for --lang en, as every message of the program.
    const struct {
        // Pasted unquoted into a shell command, so spaces separate arguments and one row can hold
        // several options.
        const char* arguments;
        // Only the start of the message is needed, without the "yabane: " prefix, because it is
        // looked up as a substring; some rows leave off the closing hint about --help.
        const char* message;
    } rows[] = {
        {"--viewing-distance 0", "--viewing-distance は 0 より大きいミリメートルの長さです（'0'）（--help を参照）"},
        {"--pixel-pitch abc", "--pixel-pitch は 0 より大きいミリメートルの長さです（'abc'）"},
        {"--blank -3", "--blank は 0 以上の整数のミリ秒です（'-3'）"},
        {"--surround 256", "--surround は 0 から 255 までの灰色です（'256'）"},
        {"--break-every 2.5", "--break-every は 0（休憩なし）以上の整数の試行数です（'2.5'）"},
        {"--screen 0", "--screen は 1 から数えた画面の番号です（'0'）"},
        {"--blank", "オプション '--blank' には値が要ります（--help を参照）"},
        {"--surroundings 3", "知らないオプション '--surroundings' です（--help を参照）"},
        {"-q", "知らないオプション '-q' です"},
        {"--present=yes --plan p.csv", "オプション '--present' は値を取りません"},
        {"stray", "余分な引数 'stray' があります（--help を参照）"},
        {"--lang en --screen 0", "--screen takes the screen's number from 1, not '0' (see --help)"},
        {"--lang en --blank", "option '--blank' needs a value (see --help)"},
        {"--surroundings 3 --lang=en", "unknown option '--surroundings' (see --help)"},
        {"--lang en stray", "unexpected argument 'stray' (see --help)"},
        {"--lang fr", "--lang は ja か en です（'fr'）"},
        {"--seconds 5", "--seconds には --timing-check が要ります"},
        {"--timing-check --seconds 0", "--seconds は 1 から 3600 までの秒数です（'0'）"},
        {"--timing-check --plan p.csv", "--timing-check は --results や --plan と一緒には使えません"},
        {"--timing-check --screen 3", "画面 3 はありません（画面は 1 台）"},
        {"--plan p.csv", "--plan には --results と --participant が要ります"},
        {"--lang en --plan p.csv --results r.csv", "'--plan' needs '--results' and '--participant'"},
    };
    for (const auto& row : rows) {
        const std::string err = folder / "err.txt";
        // The offscreen platform lets the program start with no display. The '--screen 3' row also
        // relies on it, as its message counts exactly one screen.
        const std::string command = std::string("QT_QPA_PLATFORM=offscreen HOME=") + folder.path().string() + " " +
                                    YABANE_WINDOW + " " + row.arguments + " 2>" + err;
        const int status = std::system(command.c_str());
        // WEXITSTATUS means something only after a normal exit, so this has to be an ASSERT. It
        // ends the whole test, and the remaining rows are not run.
        ASSERT_TRUE(WIFEXITED(status)) << row.arguments;
        EXPECT_EQ(WEXITSTATUS(status), 2) << row.arguments;
        std::ifstream in(err);
        // The braces keep this from being parsed as a function declaration; the empty pair is the
        // end-of-stream iterator.
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(text.find(std::string("yabane: ") + row.message), std::string::npos) << text;
        // One newline means one line in all on stderr, so an extra warning from a library would
        // fail the row too.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

// --help lists every option with a line of help; --version says the version; neither needs a
// display.
TEST(WindowOptions, HelpAndVersion)
{
    yabane::testing::TemporaryFolder folder;
    // Used for three runs in turn: each '>' empties the file first, and a new stream is opened to
    // read each result.
    const std::string out = folder / "out.txt";
    // A home of its own: no language remembered from another run.
    ASSERT_EQ(std::system((std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=") +
                           folder.path().string() + " " + YABANE_WINDOW + " --help >" + out)
                              .c_str()),
              0);
    std::ifstream in(out);
    const std::string help{std::istreambuf_iterator<char>(in), {}};
    for (const char* option :
         {"--results <FILE.csv>", "--participant <ID>", "--plan <PLAN.csv>", "--seed <N>", "--present",
          "--viewing-distance <MM>", "--pixel-pitch <MM>", "--blank <MS>", "--surround <GREY>", "--break-every <N>",
          "--screen <N>", "--instructions <FILE>", "--version", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // rfind from position 0 can match only at the very start, so nothing may be printed before the
    // usage line.
    EXPECT_EQ(help.rfind("Usage: yabane [options]", 0), 0u) << help.substr(0, 80);
    // In the messages' language: Japanese unless --lang en.
    EXPECT_NE(help.find("試行をこの記録ファイルに記録する"), std::string::npos);
    // --lang follows --help here, so the language has to be settled before the help is printed.
    ASSERT_EQ(std::system((std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=") +
                           folder.path().string() + " " + YABANE_WINDOW + " --help --lang en >" + out)
                              .c_str()),
              0);
    std::ifstream english(out);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(english), {}).find("record trials into this results file"),
              std::string::npos);
    ASSERT_EQ(std::system((std::string(YABANE_WINDOW) + " --version >" + out).c_str()), 0);
    std::ifstream version(out);
    // The whole output is compared, so a new version number must be entered here too.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(version), {}), "yabane 1.2.0\n");
}

// The plan's method columns are listed without a display, in the messages' language.
TEST(WindowOptions, HelpPlanListsTheMethodsColumns)
{
    yabane::testing::TemporaryFolder folder;
    const std::string out = folder / "out.txt";
    ASSERT_EQ(std::system((std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=") +
                           folder.path().string() + " " + YABANE_WINDOW + " --help-plan --lang en >" + out)
                              .c_str()),
              0);
    std::ifstream in(out);
    const std::string help{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(help.find("  weighted (weighted up/down staircase)\n"), std::string::npos) << help;
    // The spaces are part of the check: four of indent, then padding after the column's name.
    EXPECT_NE(help.find("    target        "), std::string::npos) << help;
}

// A plan that cannot run is refused before a window opens: said on one line, exit 1, and no
// results file made. Without a display the program says so in Japanese, named as it was run.
TEST(WindowOptions, ARefusedPlanMakesNoResultsFileAndNoDisplayIsSaid)
{
    yabane::testing::TemporaryFolder folder;
    const std::string err = folder / "err.txt", results = folder / "r.csv";
    // The temporary stream closes at the end of this statement, so the plan is on disk before the
    // program reads it.
    std::ofstream(folder / "bad.csv") << "fin-angle\nninety\n";
    // --results and --participant are both given because a plan without them is already a usage
    // error with status 2, and the plan would not be what is refused.
    const int status = std::system((std::string("QT_QPA_PLATFORM=offscreen HOME=") + folder.path().string() + " " +
                                    YABANE_WINDOW + " --plan " + (folder / "bad.csv") + " --results " + results +
                                    " --participant P1 2>" + err)
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("yabane: 計画ファイル bad.csv"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(results));

    // QT_QPA_PLATFORM is cleared along with the two display variables, since an inherited
    // 'offscreen' would let the program start without a display.
    const int headless = std::system((std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") +
                                      YABANE_WINDOW + " 2>" + err)
                                         .c_str());
    ASSERT_TRUE(WIFEXITED(headless));
    EXPECT_EQ(WEXITSTATUS(headless), 1);
    std::ifstream said(err);
    const std::string why{std::istreambuf_iterator<char>(said), {}};
    EXPECT_NE(why.find("画面が見つかりません"), std::string::npos) << why;
    EXPECT_NE(why.find(std::string("xvfb-run -s '-screen 0 1280x800x24' ") + YABANE_WINDOW), std::string::npos) << why;
}

}  // namespace
