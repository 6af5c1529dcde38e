// yabane-report: the analysis of one or more results files, written into a folder, without a window.
// Exit status: 0 done, 1 a file was refused or the report could not be written, 2 a usage error.

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <set>
#include <tuple>

#include "base/error.h"
#include "base/unsafe_text.h"
#include "base/runtime_folder.h"
#include "base/usage_words.h"
#include "export/save.h"
#include "figures/figure.h"
#include "tools/report.h"

namespace {

using namespace yabane;

// Filled by parseOptions and read by main. The exclusions given on the command line stay apart in
// added until main combines them with those the plan declares, which are known only once the files
// have been read.
struct Options {
    QStringList files;
    QString out;
    report::Settings settings;
    PrintSize size;
    bool figures = true;
    ExclusionRules added;  // the exclusion options given
    bool replaceExclusions = false;
    std::string between;  // --between's name; empty: none
};

// Returns false so that a caller can report a mistake and leave in one statement.
bool fail(const Words& what, Language language)
{
    std::fprintf(stderr, "%s\n", usage::line("yabane-report", what.in(language), language).c_str());
    return false;
}

std::vector<std::string> names(const QStringList& list)
{
    std::vector<std::string> out;
    for (const auto& n : list)
        out.push_back(n.toStdString());
    return out;
}

// yabane-report's options, each with its line of help, in the order --help lists them.
struct ReportOptions {
    explicit ReportOptions(Language language) : japanese(language == Language::Japanese) {}
    // Has to stay ahead of the options: members are initialised in order of declaration, and each
    // option calls words, which reads this.
    const bool japanese;
    // The help in the language of the run's messages.
    QString words(const char* english, const char* japaneseWords) const
    {
        return QString::fromUtf8(japanese ? japaneseWords : english);
    }
    // The options are members because parseOptions passes the same objects to addOptions, isSet
    // and value, so that a name is spelled in one place.
    const QCommandLineOption help{QStringList{"h", "help"}, words("show this help and end", "この説明を示して終わる")};
    const QCommandLineOption version{QStringLiteral("version"), words("show the version and end", "版を示して終わる")};
    const QCommandLineOption out{
        QStringLiteral("out"),
        words("the folder to write into (created if missing; an earlier report there is replaced whole)",
              "書き込むフォルダ（なければ作り、前の報告があればまるごと置き換える）"),
        QStringLiteral("DIR")};
    // The last argument is the default, which value returns when the option is not given;
    // parseOptions can thus check a default and a given value alike.
    const QCommandLineOption bars{QStringLiteral("bars"),
                                  words("error bars: se (± 1 standard error, default) or ci (95 % interval)",
                                        "誤差棒: se（± 1 標準誤差、既定）か ci（95 % 信頼区間）"),
                                  QStringLiteral("se|ci"), QStringLiteral("se")};
    const QCommandLineOption width{QStringLiteral("width-mm"),
                                   words("figure width in millimetres (160)", "図の幅（mm、既定 160）"),
                                   QStringLiteral("MM"), QStringLiteral("160")};
    const QCommandLineOption height{QStringLiteral("height-mm"),
                                    words("figure height in millimetres (100)", "図の高さ（mm、既定 100）"),
                                    QStringLiteral("MM"), QStringLiteral("100")};
    const QCommandLineOption dpi{QStringLiteral("dpi"),
                                 words("resolution of the PNG figures (300)", "PNG の図の解像度（既定 300）"),
                                 QStringLiteral("DPI"), QStringLiteral("300")};
    const QCommandLineOption font{QStringLiteral("font-pt"),
                                  words("figure text size in whole points (10)", "図の文字の大きさ（整数のポイント、既定 10）"),
                                  QStringLiteral("PT"), QStringLiteral("10")};
    const QCommandLineOption noFigures{QStringLiteral("no-figures"),
                                       words("write the tables and text only", "表と文章だけを書く")};
    const QCommandLineOption lang{QStringLiteral("lang"),
                                  words("language of the page and figures: ja or en", "ページと図の言語: ja か en"),
                                  QStringLiteral("ja|en"), QStringLiteral("ja")};
    // May be given more than once; parseOptions collects the occurrences with values, where value
    // would give the last one alone.
    const QCommandLineOption only{
        QStringLiteral("only"),
        words("report only the trials whose results column has this value (repeatable: each column must match, a "
              "column given twice either value), e.g. method=adjustment",
              "記録ファイルの列がこの値の試行だけを報告する（繰り返せる: 列ごとに合うこと、同じ列を二度与えればどちらか"
              "の値）。例 method=adjustment"),
        QStringLiteral("COLUMN=VALUE")};
    // Has no default: isSet tells whether the rule was asked for, and its optional stays empty
    // otherwise. The same holds for rt-max and outlier-mad.
    const QCommandLineOption rtMin{QStringLiteral("rt-min"),
                                   words("leave out forced choices answered faster than MS milliseconds",
                                         "MS ミリ秒より速く答えた強制選択を除く"),
                                   QStringLiteral("MS")};
    const QCommandLineOption rtMax{QStringLiteral("rt-max"),
                                   words("leave out forced choices answered slower than MS milliseconds",
                                         "MS ミリ秒より遅く答えた強制選択を除く"),
                                   QStringLiteral("MS")};
    const QCommandLineOption outlierMad{
        QStringLiteral("outlier-mad"),
        words("leave out adjustments more than K scaled median absolute deviations from their cell's median",
              "セルの中央値から K MAD（1.4826 倍した中央絶対偏差）を超えて離れた調整を除く"),
        QStringLiteral("K")};
    const QCommandLineOption poorFits{
        QStringLiteral("exclude-poor-fits"),
        words("leave out participants with a forced-choice fit that fails (deviance p below .05)",
              "強制選択の当てはめが成り立たない（逸脱度の p が .05 未満）参加者を除く")};
    const QCommandLineOption focusLost{
        QStringLiteral("exclude-focus-lost"),
        words("leave out trials during which the participant left full screen, the window or the page",
              "参加者が全画面・ウィンドウ・ページを離れた試行を除く")};
    const QCommandLineOption replaceExclusions{
        QStringLiteral("replace-exclusions"),
        words("apply the exclusion options given here instead of the rules the plan declared (which are otherwise "
              "applied, these added to them)",
              "計画が事前に定めた除外の規則の代わりに、ここで与えた除外のオプションを当てはめる（ふつうは計画の規則に"
              "加える）"),
    };
    // parseOptions keeps just the name; main passes it to betweenFactorOf once the inputs have
    // been read.
    const QCommandLineOption between{
        QStringLiteral("between"),
        words("a between-participants factor of the ANOVA and the group tables: a results column constant within "
              "each participant (setting) or a field of the participants files (gender)",
              "分散分析と群の表の参加者間要因: 参加者ごとに一定の記録ファイルの列（setting）か参加者ファイルの項目"
              "（gender）"),
        QStringLiteral("NAME")};
};

// Returns false, having said why in one line, for a mistake; --help and --version print and set done.
bool parseOptions(const QStringList& arguments, Options& options, bool& done)
{
    // The language of every message of the run, a mistake on the command line included.
    const Language language = usage::languageAsked(names(arguments)).value_or(Language::Japanese);
    const auto failed = [&](const Words& what) { return fail(what, language); };
    QCommandLineParser parser;
    const ReportOptions o(language);
    parser.setApplicationDescription(
        o.words("yabane-report: each participant's and the group's results, an ANOVA, figures for print and a "
                "methods text from yabane results files.",
                "yabane-report: yabane の記録ファイルから、参加者ごと・群の結果、分散分析、印刷用の図と方法の文章を"
                "作る。"));
    parser.addOptions({o.help, o.version, o.out, o.bars, o.width, o.height, o.dpi, o.font, o.noFigures, o.lang, o.only,
                       o.rtMin, o.rtMax, o.outlierMad, o.poorFits, o.focusLost, o.replaceExclusions, o.between});
    parser.addPositionalArgument(QStringLiteral("FILE"), o.words("results files (one or more)", "記録ファイル（1 つ以上）"),
                                 QStringLiteral("FILE..."));
    // parse is used rather than process: it returns false on a mistake instead of ending the
    // program, so the message can be in the chosen language and the exit status stays with main.
    if (!parser.parse(arguments))
        return failed(usage::parserFailure(names(parser.unknownOptionNames()), parser.errorText().toStdString()));
    if (parser.isSet(o.help) || parser.isSet(o.version)) {
        // No QApplication exists yet, so Qt puts a placeholder where the program's name would
        // stand.
        const QString text = parser.isSet(o.help) ? parser.helpText().replace("<executable_name>", "yabane-report")
                                                : QStringLiteral("yabane-report " YABANE_VERSION "\n");
        std::fputs(text.toLocal8Bit().constData(), stdout);
        // Set even if the flush then fails. In main, done with true ends in 0 and done with false
        // in 1, while false without done is a usage error, 2.
        done = true;
        return std::fflush(stdout) == 0 && !std::ferror(stdout);
    }
    // Checked after --help and --version, so that those work without files or --out.
    options.files = parser.positionalArguments();
    if (options.files.isEmpty())
        return failed({"結果ファイルが指定されていません", "no results file given"});
    options.out = parser.value(o.out);
    if (options.out.isEmpty())
        return failed({"--out DIR が要ります", "--out DIR is needed"});
    // Reads a value, given or default, and refuses it outside low to high, both ends allowed:
    // --dpi 72 passes, 71.9 does not. A NaN fails the comparisons and is refused too. into is
    // overwritten even on a refusal, so the caller has to give up when this returns false.
    const auto number = [&](const QCommandLineOption& o, double low, double high, double& into) {
        bool ok = false;
        into = parser.value(o).toDouble(&ok);
        const std::string name = o.names().front().toStdString(), range = QStringLiteral("%1").arg(low).toStdString(),
                          top = QStringLiteral("%1").arg(high).toStdString(),
                          value = echoed(parser.value(o).toStdString());
        return (ok && into >= low && into <= high) ||
               failed({"--" + name + " は " + range + " から " + top + " までの数です（'" + value + "'）",
                       "--" + name + " takes a number from " + range + " to " + top + ", not '" + value + "'"});
    };
    double dpiValue = 0, fontValue = 0;
    // The || stops at the first refusal, so a single message is printed.
    if (!number(o.width, 10, 1000, options.size.widthMm) || !number(o.height, 10, 1000, options.size.heightMm) ||
        !number(o.dpi, 72, 2400, dpiValue) || !number(o.font, 4, 72, fontValue))
        return false;
    // The range test above has already bounded both values, which keeps the conversion to int
    // defined. 300.5 is refused because int gives 300, which is not equal to it.
    if (dpiValue != int(dpiValue) || fontValue != int(fontValue))
        return failed({"--dpi と --font-pt は整数です", "--dpi and --font-pt take whole numbers"});
    options.size.dpi = int(dpiValue);
    options.size.fontPoints = int(fontValue);
    if (parser.value(o.bars) != "se" && parser.value(o.bars) != "ci")
        return failed({"--bars は se か ci です（'" + echoed(parser.value(o.bars).toStdString()) + "'）",
                       "--bars takes se or ci, not '" + echoed(parser.value(o.bars).toStdString()) + "'"});
    options.settings.bars = parser.value(o.bars) == "se" ? ErrorBars::StandardError : ErrorBars::Interval95;
    if (parser.value(o.lang) != "ja" && parser.value(o.lang) != "en")
        return failed({"--lang は ja か en です（'" + echoed(parser.value(o.lang).toStdString()) + "'）",
                       "--lang takes ja or en, not '" + echoed(parser.value(o.lang).toStdString()) + "'"});
    options.settings.language = parser.value(o.lang) == "ja" ? Language::Japanese : Language::English;
    options.figures = !parser.isSet(o.noFigures);
    // Each entry ties an option to the optional it fills and to its permitted range. Pointers are
    // used so that the tuples refer to the real options and targets and not to copies of them.
    for (const auto& [option, into, low, high] :
         {std::tuple{&o.rtMin, &options.added.rtMinMs, 0.0, 100000.0},
          std::tuple{&o.rtMax, &options.added.rtMaxMs, 0.0, 100000.0},
          std::tuple{&o.outlierMad, &options.added.outlierMad, 0.1, 100.0}}) {
        if (!parser.isSet(*option))
            continue;
        // Parsed into a local first, so that the optional is filled only by an accepted number.
        double value = 0;
        if (!number(*option, low, high, value))
            return false;
        *into = value;
    }
    // Equal limits are refused too: 500 and 500 fail, 300 and 500 pass. Limits declared by the
    // plan are not part of this test.
    if (options.added.rtMinMs && options.added.rtMaxMs && *options.added.rtMinMs >= *options.added.rtMaxMs)
        return failed({"--rt-min は --rt-max より小さくします", "--rt-min must be below --rt-max"});
    options.added.poorFit = parser.isSet(o.poorFits);
    options.added.focusLost = parser.isSet(o.focusLost);
    options.replaceExclusions = parser.isSet(o.replaceExclusions);
    options.between = parser.value(o.between).toStdString();
    for (const QString& text : parser.values(o.only))
        try {
            // An Error from restrictionOf is reported like any other mistake on the command line,
            // so the run ends with 2.
            options.settings.only.push_back(report::restrictionOf(text.toStdString()));
        } catch (const Error& e) {
            return failed({e.what(), e.message(Language::English)});
        }
    return true;
}

// A line to the terminal: what a file held (an ID's escape character, a NUL) written out, so that
// no message can move the cursor or hide its own text.
void say(const std::string& message)
{
    // The message is an argument to "%s" and not the format itself, so a '%' in a file name is
    // printed as it stands.
    std::fprintf(stderr, "yabane-report: %s\n", visibleText(message).c_str());
}

std::string bytesOf(const QByteArray& b)
{
    // The size is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would end.
    return std::string(b.constData(), std::size_t(b.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 0 because QCommandLineParser takes the first entry as the program's name and skips
    // it.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Options options;
    bool done = false;
    if (!parseOptions(arguments, options, done))
        return done ? 1 : 2;
    if (done)
        return 0;
    // Comes after the runs that merely print and before anything is written.
    installInterruptCleanup();
    // The figures are drawn by widgets that are never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    nameRuntimeFolder();
    // QApplication reads the platform from the environment when it is constructed, so the setting
    // above has to precede it. Parsing is over by now, so --help and usage mistakes never need an
    // application.
    QApplication application(argc, argv);

    std::vector<std::string> paths;
    for (const auto& f : options.files)
        paths.push_back(f.toStdString());
    options.settings.inputs = paths;
    // A refused file does not end the run here: it is listed in input.refused, printed further
    // down, and raises the exit status at the end.
    report::Input input = report::readInputs(paths, options.settings.language);
    // The order from here on matters: --only is applied first, the rules are decided from
    // input.trials as it then stands, exclude applies them, and the between factor is taken from
    // what results.
    report::restrict(input, options.settings.only);
    // The rules the plan declared in advance, with those given here added (or in their place).
    try {
        options.settings.exclusions =
            decideExclusions(declaredExclusions(input.trials), options.added, options.replaceExclusions);
    } catch (const Error& e) {
        say(messageWithCause(e, options.settings.language));
        return 1;
    }
    report::exclude(input, options.settings.exclusions.applied);
    if (!options.between.empty()) {
        try {
            options.settings.between = report::betweenFactorOf(input, options.between);
            // Gathers the distinct values, empty ones left out. With "a", "a" and "" the set holds
            // one level, so the note is printed; the run still goes on with the factor set.
            std::set<std::string> levels;
            for (const auto& [participant, level] : options.settings.between->levelOf)
                if (!level.empty())
                    levels.insert(level);
            if (levels.size() < 2)
                say(Words{"--between " + options.between + ": 参加者の値が一つ（" +
                              (levels.empty() ? std::string("なし") : *levels.begin()) +
                              "）なので、参加者の間の要因にはなりません",
                          "--between " + options.between + ": every participant has the same value (" +
                              (levels.empty() ? std::string("none") : *levels.begin()) +
                              "), so it is no between-participants factor"}
                        .in(options.settings.language));
        } catch (const Error& e) {
            say(messageWithCause(e, options.settings.language));
            return 1;
        }
    }
    // Refusals and warnings are printed before the checks for an empty input, so that the reasons
    // come ahead of the message that no trials are left.
    for (const auto& r : input.refused)
        say(r);
    for (const auto& w : input.warnings)
        say(w);
    // Tested before the plain empty case below, which would also match: here there were
    // exclusions, and the message says how many.
    if (input.trials.empty() && !input.exclusions.empty()) {
        const std::string n = std::to_string(input.exclusions.size());
        say(Words{"除外の規則を当てはめると、報告する試行が残りません（除外 " + n + " 件）",
                  "no trials are left to report after the exclusions (" + n + " excluded)"}
                .in(options.settings.language));
        return 1;
    }
    if (input.trials.empty()) {
        say(report::noTrialsWords(paths).in(options.settings.language));
        return 1;
    }
    const PrintSize size = options.size;
    const Language language = options.settings.language;
    // Stays empty with --no-figures. Otherwise it holds a lambda that captures language and size
    // by reference; both are locals of main and outlive the calls that use them.
    report::FigureRenderer render;
    if (options.figures)
        render = [&](const FigureContent& content, const std::string& format) {
            if (format == "png")
                return bytesOf(figurePng(content, language, size));
            if (format == "svg")
                return bytesOf(figureSvg(content, language, size));
            // Any format other than "png" and "svg" is answered with a PDF.
            return bytesOf(figurePdf(content, language, size));
        };
    try {
        // reportFiles returns before writeReport is entered, so an error thrown while it puts the
        // contents together leaves the output folder untouched.
        report::writeReport(options.out.toStdString(), report::reportFiles(input, options.settings, render));
    } catch (const std::exception& e) {
        say(messageWithCause(e, options.settings.language));
        return 1;
    }
    // The status is 1 even though a report was written: with three files of which one is refused,
    // the report is made from the other two and the refusal still shows in the exit status.
    return input.refused.empty() ? 0 : 1;
}
