// yabane: measuring the arrow-fin size illusion.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/font.h"
#include "app/main_window.h"
#include "app/measurement_window.h"
#include "export/save.h"

namespace {

// Without a display Qt would abort with a note about platform plugins; say what is missing.
bool displayAvailable()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

struct Options {
    QString results;
    QString participant;
};

// yabane [--results FILE] [--participant ID]; returns false, having said why, for anything else.
bool parseOptions(const QStringList& arguments, Options& options)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        QString* target = a == "--results" ? &options.results : a == "--participant" ? &options.participant : nullptr;
        if (!target || i + 1 >= arguments.size() || arguments[i + 1].startsWith("--")) {
            std::fprintf(stderr, "yabane: %s '%s'\nUsage: yabane [--results FILE.csv] [--participant ID]\n",
                         target ? "missing value after" : "unknown argument", a.toLocal8Bit().constData());
            return false;
        }
        *target = arguments[++i];
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!displayAvailable()) {
        std::fputs("yabane: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Start it from a desktop session, or on a virtual screen with\n"
                   "  xvfb-run -s '-screen 0 1280x800x24' yabane\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    Options options;
    if (!parseOptions(QApplication::arguments(), options))
        return 2;
    yabane::installInterruptCleanup();
    registerFontSubstitutes();
    MessageBoxReporter reporter;
    TForm1 Form1(reporter);
    Form1.create();
    Form1.show();
    // The measuring window, opened with Ctrl+M, or at once for a results file.
    MeasurementWindow measurement(Form1);
    if (!options.participant.isEmpty())
        measurement.setParticipant(options.participant);
    if (!options.results.isEmpty()) {
        measurement.show();
        measurement.openResults(options.results);
    }
    return application.exec();
}
