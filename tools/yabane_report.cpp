// yabane-report: the analysis of one or more results files, written into a folder, without a window.
// Exit status: 0 done, 1 a file was refused or the report could not be written, 2 a usage error.

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "base/error.h"
#include "export/save.h"
#include "figures/figure.h"
#include "tools/report.h"

namespace {

using namespace yabane;

struct Options {
    QStringList files;
    QString out;
    report::Settings settings;
    PrintSize size;
    bool figures = true;
};

bool fail(const QString& what)
{
    std::fprintf(stderr, "yabane-report: %s (see --help)\n", what.toLocal8Bit().constData());
    return false;
}

// Returns false, having said why in one line, for a mistake; --help and --version print and set done.
bool parseOptions(const QStringList& arguments, Options& options, bool& done)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("yabane-report: each participant's and the group's results, an ANOVA, figures for print and a "
                       "methods text from yabane results files."));
    const QCommandLineOption help(QStringList{"h", "help"}, QStringLiteral("show this help and end"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("show the version and end"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("the folder to write into (created if missing)"),
                                 QStringLiteral("DIR"));
    const QCommandLineOption bars(QStringLiteral("bars"),
                                  QStringLiteral("error bars: se (± 1 standard error, default) or ci (95 % interval)"),
                                  QStringLiteral("se|ci"), QStringLiteral("se"));
    const QCommandLineOption width(QStringLiteral("width-mm"), QStringLiteral("figure width in millimetres (160)"),
                                   QStringLiteral("MM"), QStringLiteral("160"));
    const QCommandLineOption height(QStringLiteral("height-mm"), QStringLiteral("figure height in millimetres (100)"),
                                    QStringLiteral("MM"), QStringLiteral("100"));
    const QCommandLineOption dpi(QStringLiteral("dpi"), QStringLiteral("resolution of the PNG figures (300)"),
                                 QStringLiteral("DPI"), QStringLiteral("300"));
    const QCommandLineOption font(QStringLiteral("font-pt"), QStringLiteral("figure text size in whole points (10)"),
                                  QStringLiteral("PT"), QStringLiteral("10"));
    const QCommandLineOption noFigures(QStringLiteral("no-figures"), QStringLiteral("write the tables and text only"));
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("language of the page and figures: ja or en"),
                                  QStringLiteral("ja|en"), QStringLiteral("ja"));
    parser.addOptions({help, version, out, bars, width, height, dpi, font, noFigures, lang});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("results files (one or more)"),
                                 QStringLiteral("FILE..."));
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help) || parser.isSet(version)) {
        const QString text = parser.isSet(help) ? parser.helpText().replace("<executable_name>", "yabane-report")
                                                : QStringLiteral("yabane-report " YABANE_VERSION "\n");
        std::fputs(text.toLocal8Bit().constData(), stdout);
        done = true;
        return std::fflush(stdout) == 0 && !std::ferror(stdout);
    }
    options.files = parser.positionalArguments();
    if (options.files.isEmpty())
        return fail(QStringLiteral("no results file given"));
    options.out = parser.value(out);
    if (options.out.isEmpty())
        return fail(QStringLiteral("--out DIR is needed"));
    const auto number = [&](const QCommandLineOption& o, double low, double high, double& into) {
        bool ok = false;
        into = parser.value(o).toDouble(&ok);
        return (ok && into >= low && into <= high) || fail(QStringLiteral("--%1 takes a number from %2 to %3, not '%4'")
                                                               .arg(o.names().front())
                                                               .arg(low)
                                                               .arg(high)
                                                               .arg(parser.value(o)));
    };
    double dpiValue = 0, fontValue = 0;
    if (!number(width, 10, 1000, options.size.widthMm) || !number(height, 10, 1000, options.size.heightMm) ||
        !number(dpi, 72, 2400, dpiValue) || !number(font, 4, 72, fontValue))
        return false;
    if (dpiValue != int(dpiValue) || fontValue != int(fontValue))
        return fail(QStringLiteral("--dpi and --font-pt take whole numbers"));
    options.size.dpi = int(dpiValue);
    options.size.fontPoints = int(fontValue);
    if (parser.value(bars) != "se" && parser.value(bars) != "ci")
        return fail(QStringLiteral("--bars takes se or ci, not '%1'").arg(parser.value(bars)));
    options.settings.bars = parser.value(bars) == "se" ? ErrorBars::StandardError : ErrorBars::Interval95;
    if (parser.value(lang) != "ja" && parser.value(lang) != "en")
        return fail(QStringLiteral("--lang takes ja or en, not '%1'").arg(parser.value(lang)));
    options.settings.language = parser.value(lang) == "ja" ? Language::Japanese : Language::English;
    options.figures = !parser.isSet(noFigures);
    return true;
}

std::string bytesOf(const QByteArray& b)
{
    return std::string(b.constData(), std::size_t(b.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Options options;
    bool done = false;
    if (!parseOptions(arguments, options, done))
        return done ? 1 : 2;
    if (done)
        return 0;
    installInterruptCleanup();
    // The figures are drawn by widgets that are never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::vector<std::string> paths;
    for (const auto& f : options.files)
        paths.push_back(f.toStdString());
    options.settings.inputs = paths;
    const report::Input input = report::readInputs(paths, options.settings.language);
    for (const auto& r : input.refused)
        std::fprintf(stderr, "yabane-report: %s\n", r.c_str());
    for (const auto& w : input.warnings)
        std::fprintf(stderr, "yabane-report: %s\n", w.c_str());
    if (input.trials.empty()) {
        std::fprintf(stderr, "yabane-report: %s\n",
                     options.settings.language == Language::Japanese ? "報告する試行がありません"
                                                                     : "no trials to report");
        return 1;
    }
    const PrintSize size = options.size;
    const Language language = options.settings.language;
    report::FigureRenderer render;
    if (options.figures)
        render = [&](const FigureContent& content, const std::string& format) {
            if (format == "png")
                return bytesOf(figurePng(content, language, size));
            if (format == "svg")
                return bytesOf(figureSvg(content, language, size));
            return bytesOf(figurePdf(content, language, size));
        };
    try {
        report::writeReport(options.out.toStdString(), report::reportFiles(input, options.settings, render));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "yabane-report: %s\n", messageWithCause(e, options.settings.language).c_str());
        return 1;
    }
    return input.refused.empty() ? 0 : 1;
}
