// yabane-render: the window's stimuli from the command line, one at a time or in batches.
// Exit status: 0 done, 1 a field did not parse or a file could not be written, 2 a usage error.

#include <iostream>
#include <optional>
#include <string>

#include <unistd.h>

#include "base/usage_words.h"
#include "export/interrupt_cleanup.h"
#include "export/save.h"
#include "tools/batch.h"
#include "tools/messages.h"
#include "tools/render.h"
#include "tools/request.h"

namespace {

using namespace yabane::render;
using yabane::Language;

// The help, in the language of the run's messages.
void printHelp(std::ostream& out, Language language)
{
    const bool japanese = language == Language::Japanese;
    out << "Usage: yabane-render [OPTION VALUE]... [--test FILE] [--comparison FILE] [--describe FILE]\n"
           "       yabane-render [OPTION VALUE]... --batch FILE.csv\n"
           "\n"
        << (japanese ? "起動直後に描画ボタンを押したときの yabane の画面と同じに、テスト刺激と比較刺激を描く。\n"
                       "値は画面の欄と同じに読む。\n"
                     : "Draws the test and comparison stimuli exactly as the yabane window does when the draw\n"
                       "button is pressed after start-up. Field values are parsed like the window's fields.\n")
        << "\n";
    // The stimulus options come from the shared table; --lang, --batch, --help and --version
    // belong to this program and are written out below, so a new one of that kind has to be added
    // there by hand.
    for (const auto& o : stimulusOptions()) {
        std::string left = "  --";
        left += o.name;
        if (!o.valueName.empty()) {
            left += ' ';
            left += o.valueName;
        }
        // Pads the left column to 36 characters, or adds one space where the option is longer: "
        // --test FILE" has 13 and gets 23 more. The literal lines below are laid out to the same
        // column.
        left.resize(std::max<std::size_t>(left.size() + 1, 36), ' ');
        out << left << (japanese ? o.japanese : o.help);
        if (!o.defaultValue.empty())
            out << (japanese ? " [既定: " : " [default: ") << o.defaultValue << "]";
        out << "\n";
    }
    if (japanese)
        out << "  --lang ja|en                      メッセージの言語 [既定: ja]\n"
               "  --batch FILE.csv                  1 行に 1 つの刺激; 見出しは '--' を除いたオプション名\n"
               "                                    （出力は列 test、comparison、describe）; 記録ファイルなら\n"
               "                                    その試行をすべて描く; 出力の道筋の {列} はその行のセル\n"
               "                                    （'out/{trial}.bmp'）\n"
               "  --help                            この説明を示す\n"
               "  --version                         版を示す\n";
    else
        out << "  --lang ja|en                      the language of the messages [default: ja]\n"
               "  --batch FILE.csv                  one stimulus per row; the header names options without\n"
               "                                    '--' (columns test, comparison, describe for outputs);\n"
               "                                    a results file renders every trial; output paths may\n"
               "                                    hold {column} for the row's cell ('out/{trial}.bmp')\n"
               "  --help                            show this help\n"
               "  --version                         show the version\n";
}

struct CommandLine {
    Request request;
    // Set when --batch was given; run then chooses the batch over a single stimulus.
    std::optional<std::string> batchPath;
    bool help = false;
    bool version = false;
};

// The language of every message of the run, a mistake on the command line included.
Language messageLanguage(int argc, char** argv)
{
    // Reads the raw arguments, as parseCommandLine may throw before it reaches --lang. Japanese is
    // used when no language is asked for.
    return yabane::usage::languageAsked({argv, argv + argc}).value_or(Language::Japanese);
}

// Throws UsageError. An option's value is never another option: "--test --png" lacks a value.
CommandLine parseCommandLine(int argc, char** argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Ends parsing at once: what follows is not checked, but a mistake before it has already
        // been thrown.
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            return line;
        }
        if (arg == "--version") {
            line.version = true;
            return line;
        }
        if (arg.rfind("--", 0) != 0)
            throw UsageError(yabane::usage::unexpectedArgument(arg));
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // Split at the first '=', so "--test=a=b" gives the name "test" and the value "a=b". The
        // value is taken before resize cuts it off the name.
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const bool known = name == "batch" || name == "lang" || isOption(name);
        if (!known)
            throw UsageError(yabane::usage::unknownOption("--" + name));
        // A bare "--png" passes without a value and gets "" below. A leading "--" is what marks
        // another option, so "-30" and "-" are accepted as values. "--test=--x" gets by as well,
        // since its value is already set.
        if (!value && (name == "batch" || name == "lang" || takesValue(name))) {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0)
                throw UsageError(yabane::usage::missingValue("--" + name));
            value = argv[++i];
        }
        if (name == "lang") {
            // The language is merely checked here; messageLanguage has already chosen it. The test
            // above guarantees that value is set, so it may be dereferenced.
            if (*value != "ja" && *value != "en")
                throw UsageError({"--lang は ja か en です（'" + yabane::echoed(*value) + "'）",
                                  "--lang takes ja or en, not '" + yabane::echoed(*value) + "'"});
        } else if (name == "batch")
            line.batchPath = *value;
        else
            apply(line.request, name, value.value_or(""));
    }
    return line;
}

int runBatchCommand(const CommandLine& line, Language language)
{
    // An interrupted batch ends after the row under way, its finished rows' files in place.
    yabane::interrupt_cleanup::defer();
    // Only UsageError is handled here; any other exception goes up to main, which returns 1.
    try {
        // isatty(2) tells runBatch whether standard error, the second stream passed, is a
        // terminal.
        const BatchOutcome outcome =
            runBatch(*line.batchPath, line.request, std::cout, std::cerr, ::isatty(2), language);
        const bool japanese = language == Language::Japanese;
        // Checked before the failed rows, so that an interruption is what gets reported, and the
        // signal goes to end before an exit status is worked out.
        if (const int signal = yabane::interrupt_cleanup::received()) {
            if (japanese)
                std::cerr << "yabane-render: " << outcome.rows << " 行の後で中断しました。その行のファイルは残します\n";
            else
                std::cerr << "yabane-render: interrupted after " << outcome.rows << " rows; their files are kept\n";
            yabane::interrupt_cleanup::end(signal);
        }
        // Failed rows arrive as a count, not as an exception: 2 failures in 10 rows print "2 of 10
        // rows failed" and give status 1.
        if (outcome.failed > 0) {
            if (japanese)
                std::cerr << "yabane-render: " << outcome.rows << " 行のうち " << outcome.failed
                          << " 行が失敗しました\n";
            else
                std::cerr << "yabane-render: " << outcome.failed << " of " << outcome.rows << " rows failed\n";
            return 1;
        }
        return 0;
    } catch (const UsageError& e) {
        std::cerr << "yabane-render: " << commandLineMessage(e, language) << "\n";
        return 2;
    }
}

int runSingle(const CommandLine& line, Language language)
{
    // UsageError has to be caught ahead of std::exception, which would otherwise take it and turn
    // status 2 into 1.
    try {
        // draw is evaluated as an argument, so it has finished before write begins: if it throws,
        // no output has been started.
        write(line.request, draw(line.request), std::cout);
    } catch (const UsageError& e) {
        std::cerr << "yabane-render: " << commandLineMessage(e, language) << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "yabane-render: " << drawMessage(e, line.request, language) << "\n";
        return 1;
    }
    return 0;
}

int run(int argc, char** argv)
{
    const Language language = messageLanguage(argc, argv);
    CommandLine line;
    try {
        line = parseCommandLine(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << yabane::usage::line("yabane-render", e.message(language), language) << "\n";
        return 2;
    }
    if (line.help || line.version) {
        if (line.help)
            printHelp(std::cout, language);
        else
            std::cout << "yabane-render " YABANE_VERSION "\n";
        try {
            // Output is buffered, so a full disk may show up only at the flush; the run then ends
            // with 1 rather than 0.
            flushStandardOutput(std::cout);
        } catch (const std::exception& e) {
            std::cerr << "yabane-render: " << commandLineMessage(e, language) << "\n";
            return 1;
        }
        return 0;
    }
    return line.batchPath ? runBatchCommand(line, language) : runSingle(line, language);
}

}  // namespace

// The message language is known only inside run, so the handler here calls commandLineMessage
// without one.
int main(int argc, char** argv)
{
    // Set up before run, so that it is in place before any stimulus is written.
    yabane::installInterruptCleanup();
    yabane::ignoreWriteSignals();
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        // Nothing is meant to arrive here (memory exhausted, say); say so rather than abort.
        std::cerr << "yabane-render: " << commandLineMessage(e) << "\n";
        return 1;
    }
}
