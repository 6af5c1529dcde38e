// yabane: measuring the arrow-fin size illusion.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/end_signals.h"
#include "app/event_boundary.h"
#include "app/font.h"
#include "app/main_window.h"
#include "app/measurement_window.h"
#include "app/qt_translations.h"
#include "app/timers.h"
#include "app/timing_check_view.h"
#include "base/error.h"
#include "base/runtime_folder.h"
#include "base/usage_words.h"
#include "export/interrupt_cleanup.h"
#include "export/save.h"
#include "study/plan_help.h"
#include "study/run.h"

namespace {

// Without a display Qt would abort with a note about platform plugins; say what is missing.
bool displayAvailable()
{
    // A variable set to an empty string counts as not set, as if it were missing from the
    // environment. QT_QPA_PLATFORM is enough by itself, because a platform such as offscreen needs
    // neither of the two displays.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// The command line as typed. Values stay text, and an empty one means the option was not given, so
// 0 remains a real value: "--blank 0" asks for no blank, while no --blank keeps the remembered
// one. parseOptions() checks the numbers; the code that uses them converts them again.
struct Options {
    QString results;
    QString participant;
    QString plan;
    QString seed;
    bool present = false;
    bool timingCheck = false;
    QString seconds;  // the timing check's
    // The session's settings; unset: as remembered from the last run.
    QString viewingDistance, pixelPitch, blank, surround, breakEvery, screen, instructions;
    QString language;  // ja or en; unset: as remembered, else ja
};

// Every option with its value's name and a line of help, in the order --help lists them.
struct OptionSpec {
    const char* name;
    const char* value;  // empty for a flag
    const char* help;   // in English
    const char* japanese;
    // Where parseOptions() copies the value. It is null for the flags, which have no text to keep
    // and are read by name with isSet().
    QString Options::*field;
};
// The one list behind both the parser's options and the copying of their values: a new option with
// a value needs a row here and a member in Options, and its range check is written separately in
// parseOptions().
const OptionSpec kOptions[] = {
    {"results", "FILE.csv", "record trials into this results file", "試行をこの記録ファイルに記録する",
     &Options::results},
    {"participant", "ID", "the participant's identifier", "参加者 ID", &Options::participant},
    {"plan", "PLAN.csv", "start this plan (needs --results and --participant)",
     "この計画を始める（--results と --participant が要る）", &Options::plan},
    {"seed", "N", "the plan's seed (default: the one recorded, else a new one)",
     "計画のシード（既定: 記録にあるもの、なければ新しいもの）", &Options::seed},
    {"present", "", "open the participant's view at once", "参加者画面をすぐに開く", nullptr},
    {"viewing-distance", "MM", "viewing distance in millimetres", "視距離（mm）", &Options::viewingDistance},
    {"pixel-pitch", "MM", "the screen's pixel pitch in millimetres", "画面の画素ピッチ（mm）", &Options::pixelPitch},
    {"blank", "MS", "blank screen before each trial, milliseconds (default 500)",
     "各試行の前の空白画面（ミリ秒、既定 500）", &Options::blank},
    {"surround", "GREY", "grey 0-255 around the stimuli (default: white, the canvases' own)",
     "刺激の周りの灰色 0〜255（既定: 白）", &Options::surround},
    {"break-every", "N", "a break after every N trials (default 0: none)", "N 試行ごとに休憩（既定 0: なし）",
     &Options::breakEvery},
    {"screen", "N", "the participant's screen, from 1 (default: the second when there is one)",
     "参加者の画面、1 から数える（既定: 2 台目があればそれ）", &Options::screen},
    {"instructions", "FILE", "the instructions shown first (UTF-8 text)", "最初に示す説明（UTF-8 のテキスト）",
     &Options::instructions},
    {"timing-check", "", "show full-screen frames on --screen, then print and save their timing",
     "--screen に全画面のフレームを示し、そのタイミングを表示して保存する", nullptr},
    {"seconds", "S", "the timing check's length in seconds (default 10)", "タイミング確認の長さ（秒、既定 10）",
     &Options::seconds},
    {"lang", "ja|en", "the interface's language, remembered (default: the last one, else ja)",
     "画面の言語、次回も使う（既定: 前回のもの、なければ ja）", &Options::language},
};

// Returns false in every case, so that a check in parseOptions() can report and leave in one
// statement.
bool fail(const yabane::Words& what, yabane::Language language)
{
    std::fprintf(stderr, "%s\n", yabane::usage::line("yabane", what.in(language), language).c_str());
    return false;
}

// A value of the command line as a message quotes it.
std::string quoted(const QString& value)
{
    return "'" + yabane::echoed(value.toStdString()) + "'";
}

std::vector<std::string> names(const QStringList& list)
{
    std::vector<std::string> out;
    for (const auto& n : list)
        out.push_back(n.toStdString());
    return out;
}

// The language a mistake on the command line is told in: --lang as given, else the one remembered,
// else Japanese.
yabane::Language usageLanguage(const QStringList& arguments)
{
    // Looked up in the raw arguments, before the parser has run, because the parser's own
    // complaints and the help texts already need a language.
    if (const auto asked = yabane::usage::languageAsked(names(arguments)))
        return *asked;
    // The organisation and program names are given outright, since no application object exists
    // yet to supply them. They must match the ones main() opens its settings with, or the
    // remembered language would be looked for elsewhere. Whatever is stored other than "en", or
    // nothing at all, gives Japanese.
    return QSettings(QStringLiteral("yabane"), QStringLiteral("yabane")).value("language").toString() == "en"
               ? yabane::Language::English
               : yabane::Language::Japanese;
}

// Returns false, having said why in one line, for anything the options do not name or a bad value.
// --help, --help-plan and --version print and set done.
bool parseOptions(const QStringList& arguments, Options& options, bool& done)
{
    const yabane::Language language = usageLanguage(arguments);
    const auto failed = [&](const yabane::Words& what) { return fail(what, language); };
    QCommandLineParser parser;
    // The help in the language of the run's messages.
    const bool japanese = language == yabane::Language::Japanese;
    const auto words = [&](const char* english, const char* japaneseWords) {
        return QString::fromUtf8(japanese ? japaneseWords : english);
    };
    parser.setApplicationDescription(words("yabane: measures the arrow-fin (Mueller-Lyer) size illusion.",
                                           "yabane: 矢羽図形（ミュラー・リヤー型）の大きさの錯視を測る。"));
    const QCommandLineOption help(QStringList{"h", "help"}, words("show this help and end", "この説明を示して終わる"));
    const QCommandLineOption version(QStringLiteral("version"), words("show the version and end", "版を示して終わる"));
    const QCommandLineOption helpPlan(QStringLiteral("help-plan"), words("list a plan's method columns and end",
                                                                         "計画ファイルの方法の列を示して終わる"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(helpPlan);
    // A value's name makes the parser demand a value after the option; without one the option is a
    // flag.
    for (const auto& o : kOptions)
        parser.addOption(*o.value ? QCommandLineOption(o.name, words(o.help, o.japanese), o.value)
                                  : QCommandLineOption(o.name, words(o.help, o.japanese)));
    // parse() hands the failure back, where process() would print its own message and end the
    // program itself. It refuses unknown options and options whose value is missing; ranges and
    // combinations are checked further down.
    if (!parser.parse(arguments))
        return failed(
            yabane::usage::parserFailure(names(parser.unknownOptionNames()), parser.errorText().toStdString()));
    // Answered before the values are checked, so "--help --seed x" still prints the help. When
    // several are given, --help comes before --help-plan, and that before --version.
    if (parser.isSet(help) || parser.isSet(version) || parser.isSet(helpPlan)) {
        // Read before any application object exists, the parser knows no program name of its own.
        const QString text = parser.isSet(help)       ? parser.helpText().replace("<executable_name>", "yabane")
                             : parser.isSet(helpPlan) ? QString::fromStdString(yabane::planColumnsHelp(language))
                                                      : QStringLiteral("yabane " YABANE_VERSION "\n");
        std::fputs(text.toLocal8Bit().constData(), stdout);
        // Set whether or not the output could be written. main() tells three endings apart by it:
        // true with done is status 0, false with done is a failed write and status 1, false
        // without done is a mistake on the command line and status 2.
        done = true;
        return std::fflush(stdout) == 0 && !std::ferror(stdout);
    }
    if (!parser.positionalArguments().isEmpty())
        return failed(yabane::usage::unexpectedArgument(parser.positionalArguments().front().toStdString()));
    // No option has a default value in the parser, so value() gives an empty string for one that
    // was not set, which is what Options takes as not given.
    for (const auto& o : kOptions)
        if (o.field)
            options.*(o.field) = parser.value(o.name);
    options.present = parser.isSet(QStringLiteral("present"));
    options.timingCheck = parser.isSet(QStringLiteral("timing-check"));
    bool ok = true;
    // An empty seed leaves ok true and passes. Only whether the text reads as an unsigned 64-bit
    // number matters here; main() converts it again for the plan.
    if (!options.seed.isEmpty())
        options.seed.toULongLong(&ok);
    if (!ok)
        return failed({"シードは 0 から 18446744073709551615 までの整数です（" + quoted(options.seed) + "）",
                       "the seed is not a whole number from 0 to 18446744073709551615: " + quoted(options.seed)});
    // Both act on a plan: main() uses the seed only in starting one, and opens the participant's
    // view only when one is running.
    if (options.plan.isEmpty() && (options.present || !options.seed.isEmpty()))
        return failed({"--seed と --present には --plan が要ります", "--seed and --present need '--plan'"});
    // Numbers: a positive one for lengths, a whole one in range for the rest.
    const auto positive = [](const QString& text) {
        // The conversion comes first in the condition because it sets number, which is read after
        // the &&. "600" gives 600 and passes; "0" reads but is not above 0; "abc" gives 0 and is
        // refused.
        bool number = false;
        return text.isEmpty() || (text.toDouble(&number) > 0 && number);
    };
    // The flag is needed besides the range, because toInt() gives 0 for text it cannot read: "abc"
    // would pass as 0 for a range from 0 to 255. "12.5" is not read as a whole number and is
    // refused too.
    const auto whole = [](const QString& text, int low, int high) {
        bool number = false;
        const int v = text.toInt(&number);
        return text.isEmpty() || (number && v >= low && v <= high);
    };
    if (!positive(options.viewingDistance))
        return failed(
            {"--viewing-distance は 0 より大きいミリメートルの長さです（" + quoted(options.viewingDistance) + "）",
             "--viewing-distance takes a length in millimetres above 0, not " + quoted(options.viewingDistance)});
    if (!positive(options.pixelPitch))
        return failed({"--pixel-pitch は 0 より大きいミリメートルの長さです（" + quoted(options.pixelPitch) + "）",
                       "--pixel-pitch takes a length in millimetres above 0, not " + quoted(options.pixelPitch)});
    // The upper bound is one hour: 60 × 60 × 1000 milliseconds.
    if (!whole(options.blank, 0, 3600000))
        return failed({"--blank は 0 以上の整数のミリ秒です（" + quoted(options.blank) + "）",
                       "--blank takes whole milliseconds from 0, not " + quoted(options.blank)});
    if (!whole(options.surround, 0, 255))
        return failed({"--surround は 0 から 255 までの灰色です（" + quoted(options.surround) + "）",
                       "--surround takes a grey from 0 to 255, not " + quoted(options.surround)});
    if (!whole(options.breakEvery, 0, 1000000))
        return failed(
            {"--break-every は 0（休憩なし）以上の整数の試行数です（" + quoted(options.breakEvery) + "）",
             "--break-every takes a whole number of trials from 0 (no breaks), not " + quoted(options.breakEvery)});
    // A check of the number alone. Whether such a screen is connected can be asked only once the
    // application object exists, as runTimingCheck() does.
    if (!whole(options.screen, 1, 64))
        return failed({"--screen は 1 から数えた画面の番号です（" + quoted(options.screen) + "）",
                       "--screen takes the screen's number from 1, not " + quoted(options.screen)});
    if (!options.seconds.isEmpty() && !options.timingCheck)
        return failed({"--seconds には --timing-check が要ります", "--seconds needs '--timing-check'"});
    if (options.timingCheck && (!options.results.isEmpty() || !options.plan.isEmpty()))
        return failed({"--timing-check は --results や --plan と一緒には使えません",
                       "'--timing-check' runs on its own, without '--results' or '--plan'"});
    // main() relies on this: when it reaches the plan, the results file has been opened and the
    // participant set from the same command line.
    if (!options.plan.isEmpty() && (options.results.isEmpty() || options.participant.isEmpty()))
        return failed({"--plan には --results と --participant が要ります", "'--plan' needs '--results' and '--participant'"});
    // The first conversion sets number, which is then read to refuse text that is no number. Both
    // ends are allowed: "1" and "3600" pass, "0.5" and "3601" do not.
    if (bool number = false; !options.seconds.isEmpty() &&
                             !(options.seconds.toDouble(&number) >= 1 && number && options.seconds.toDouble() <= 3600))
        return failed({"--seconds は 1 から 3600 までの秒数です（" + quoted(options.seconds) + "）",
                       "--seconds takes seconds from 1 to 3600, not " + quoted(options.seconds)});
    if (!options.language.isEmpty() && options.language != "ja" && options.language != "en")
        return failed({"--lang は ja か en です（" + quoted(options.language) + "）",
                       "--lang takes ja or en, not " + quoted(options.language)});
    return true;
}

// The timing check on its own: on the screen asked (else the participant's default, the second
// when there is one), saved into the current folder and printed.
int runTimingCheck(const Options& options, yabane::Language language)
{
    const auto screens = QGuiApplication::screens();
    // The option counts from 1, the list from 0: "--screen 2" gives index 1. Without the option,
    // two connected screens give index 1 and a single one gives 0.
    const int index = options.screen.isEmpty() ? (screens.size() > 1 ? 1 : 0) : options.screen.toInt() - 1;
    // parseOptions() has refused numbers below 1, so the index cannot be negative and the upper
    // end is enough to check. An empty screen list ends here as well, since 0 >= 0.
    if (index >= screens.size()) {
        fail({"画面 " + std::to_string(index + 1) + " はありません（画面は " + std::to_string(screens.size()) + " 台）",
              "there is no screen " + std::to_string(index + 1) + " (there are " + std::to_string(screens.size()) +
                  ")"},
             language);
        return 2;
    }
    // Written by the callback below through a reference while exec() runs, so it is declared ahead
    // of the view that holds the callback and outlives it.
    int status = 0;
    TimingCheckView view(options.seconds.isEmpty() ? 10.0 : options.seconds.toDouble(), monotonicSeconds,
                         [&](const yabane::TimingCheck& check) {
                             const std::string text =
                                 yabane::timingCheckText(check, yabane::timingFigures(check.frameTimes)).in(language);
                             // Printed before the save is tried, so the figures are on the output
                             // even when the files cannot be written.
                             std::fputs(text.c_str(), stdout);
                             try {
                                 const auto files = saveTimingCheck(check, QDir::currentPath().toStdString(), language);
                                 std::printf("%s\n%s\n", files.csv.c_str(), files.text.c_str());
                             } catch (const yabane::Error& e) {
                                 std::fprintf(stderr, "yabane: %s (%s)\n", e.message(language).c_str(),
                                              e.cause().c_str());
                                 // A failed save does not stop the run at this point; it is
                                 // carried to the exit status, and quit() below is still reached.
                                 status = 1;
                             }
                             QCoreApplication::quit();
                         });
    view.present(screens[index]);
    QApplication::exec();
    // The loop's own result is not used. A status of 0 needs both the save to have worked and
    // everything printed to have left the buffer; an output that could not be written turns it
    // into 1.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? status : 1;
}

}  // namespace

// Ends with 2 for a mistake on the command line or a screen the timing check cannot find, with 1
// for a failure at start or in writing, and otherwise with what the event loop returns. The order
// of the steps matters: options, display, application object, language and fonts, then the
// windows.
int main(int argc, char** argv)
{
    // The options first, so that --help and a mistake need no display.
    QStringList arguments;
    // Taken from argv by hand, because QCoreApplication::arguments() needs an application object,
    // and that is made only after the options have been read.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Options options;
    bool done = false;
    if (!parseOptions(arguments, options, done))
        return done ? 1 : 2;
    if (done)
        return 0;
    if (!displayAvailable()) {
        // In the language asked for (Japanese unless --lang en), naming the program as it was run.
        const std::string self = argc > 0 ? argv[0] : "yabane";
        if (options.language == "en")
            std::fprintf(stderr,
                         "yabane: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                         "Start it from a desktop session, or on a virtual screen with\n"
                         "  xvfb-run -s '-screen 0 1280x800x24' %s\n",
                         self.c_str());
        else
            std::fprintf(stderr,
                         "yabane: 画面が見つかりません（DISPLAY も WAYLAND_DISPLAY も設定されていません）。\n"
                         "デスクトップのセッションから起動するか、仮想画面で次のように起動します:\n"
                         "  xvfb-run -s '-screen 0 1280x800x24' %s\n",
                         self.c_str());
        return 1;
    }
    yabane::nameRuntimeFolder();
    QApplication application(argc, argv);
    QSettings settings(QStringLiteral("yabane"), QStringLiteral("yabane"));
    // Stored before the language is read back below, so one lookup serves both a language just
    // asked for and one remembered, and --lang holds for later runs too.
    if (!options.language.isEmpty())
        settings.setValue("language", options.language);
    const bool english = settings.value("language").toString() == "en";
    // Done before any window is made, so that texts translated while a window is being built
    // already come out in the chosen language.
    installInterfaceLanguage(application, english ? yabane::Language::English : yabane::Language::Japanese);
    yabane::installInterruptCleanup();
    yabane::ignoreWriteSignals();
    registerFontSubstitutes();
    // Leaves before the windows exist and their settings are restored, so the check follows
    // --screen or the default and not a screen remembered by the measuring window.
    if (options.timingCheck)
        return runTimingCheck(options, english ? yabane::Language::English : yabane::Language::Japanese);
    // A plan that cannot run is refused before any window opens or the results file is made.
    if (!options.plan.isEmpty()) {
        try {
            // The result is dropped: the call is made for the error it throws. startPlan() is
            // later given the path, not what was read here.
            yabane::readPlanFile(options.plan.toStdString());
        } catch (const yabane::Error& e) {
            std::fprintf(stderr, "yabane: %s\n",
                         yabane::messageWithCause(e, english ? yabane::Language::English : yabane::Language::Japanese)
                             .c_str());
            return 1;
        }
    }
    // Declared in the order in which they depend on each other: the boundary keeps a reference to
    // the reporter, and both windows are given the boundary. Locals are destroyed in reverse, so
    // the reporter and the boundary outlast the windows that use them.
    MessageBoxReporter reporter;
    EventBoundary boundary(reporter);
    TForm1 Form1(boundary);
    Form1.create();
    Form1.show();
    // The measuring window, opened with Ctrl+M, or at once for a results file.
    MeasurementWindow measurement(Form1, boundary);
    // Restored first, so that the options below replace remembered values; the other way round the
    // remembered ones would win.
    measurement.restoreSettings(settings);
    // Distance and pitch are set together, so the one not given is filled in from the settings.
    // With "--viewing-distance 600" alone, 600 goes in with the remembered pixel pitch; passing an
    // empty text instead would hand over no pitch at all.
    if (!options.viewingDistance.isEmpty() || !options.pixelPitch.isEmpty())
        measurement.setViewing(options.viewingDistance.isEmpty() ? settings.value("viewing-distance-mm").toString()
                                                                 : options.viewingDistance,
                               options.pixelPitch.isEmpty() ? settings.value("pixel-pitch-mm").toString()
                                                            : options.pixelPitch);
    if (!options.blank.isEmpty())
        measurement.setBlankMilliseconds(options.blank.toInt());
    if (!options.surround.isEmpty())
        measurement.setBackgroundGrey(options.surround.toInt());
    if (!options.breakEvery.isEmpty())
        measurement.setBreakEvery(options.breakEvery.toInt());
    // From the option's count, which starts at 1, to an index from 0: "--screen 1" sets 0.
    if (!options.screen.isEmpty())
        measurement.setScreenIndex(options.screen.toInt() - 1);
    if (!options.instructions.isEmpty())
        measurement.setInstructionsFile(options.instructions);
    if (!options.participant.isEmpty())
        measurement.setParticipant(options.participant);
    if (!options.results.isEmpty()) {
        measurement.show();
        measurement.openResults(options.results);
    }
    if (!options.plan.isEmpty()) {
        measurement.show();
        // No seed is kept apart from every number, 0 included: "--seed 0" passes on 0, while
        // leaving the option out passes nullopt.
        const auto seed = options.seed.isEmpty() ? std::nullopt : std::optional(options.seed.toULongLong());
        measurement.startPlan(options.plan, seed);
        // Asked again because startPlan() returns nothing that is looked at here; the
        // participant's view is opened only when a plan is really running.
        if (options.present && measurement.planRunning())
            measurement.present();
    }
    // A signal to end: nothing unsaved is lost without a question (app/unsaved_guard.h).
    const auto language = english ? yabane::Language::English : yabane::Language::Japanese;
    // A pointer, so that the object can be made inside the try block and still live until main()
    // ends. Declared after the measuring window, it is destroyed before it, and the callback's
    // reference to that window stays valid for as long as the callback can be called.
    std::unique_ptr<EndSignals> endSignals;
    try {
        endSignals = std::make_unique<EndSignals>([&](int signal) {
            const UnsavedGuard::Ending ending = measurement.endBySignal();
            if (ending.said)
                std::fprintf(stderr, "yabane: %s\n", ending.said->in(language).c_str());
            // When the ending is not allowed, the callback simply returns and the event loop goes
            // on, with the windows as they were.
            if (ending.may)
                yabane::interrupt_cleanup::end(signal);
        });
    } catch (const yabane::Error& e) {
        std::fprintf(stderr, "yabane: %s (%s)\n", e.message(language).c_str(), e.cause().c_str());
        return 1;
    }
    // A script that starts the window (the README's check, a scripted session) waits for this
    // line in the file YABANE_READY names: written once the event loop runs, the windows shown and
    // any plan started.
    if (const char* ready = std::getenv("YABANE_READY"); ready && *ready)
        QTimer::singleShot(0, [path = std::string(ready)] {
            // A file that cannot be opened is passed over without a message, and the program runs
            // on. The path was copied into the callback, which runs later, so it does not depend
            // on the environment's own storage.
            if (std::FILE* f = std::fopen(path.c_str(), "w")) {
                std::fputs("ready\n", f);
                std::fclose(f);
            }
        });
    const int status = application.exec();
    // Reached once the loop has ended. Each refused field gives a line on the error output, but
    // the exit status remains the loop's.
    for (const QString& refused : measurement.saveSettings(settings))
        std::fprintf(stderr, "yabane: %s\n", refused.toLocal8Bit().constData());
    return status;
}
