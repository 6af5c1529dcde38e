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
    QString plan;
    QString seed;
    bool present = false;
};

constexpr const char* kUsage =
    "Usage: yabane [--results FILE.csv] [--participant ID] [--plan PLAN.csv [--seed N] [--present]]\n";

bool fail(const char* what, const QString& argument)
{
    std::fprintf(stderr, "yabane: %s '%s'\n%s", what, argument.toLocal8Bit().constData(), kUsage);
    return false;
}

// Returns false, having said why, for anything the usage does not name.
bool parseOptions(const QStringList& arguments, Options& options)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == "--present") {
            options.present = true;
            continue;
        }
        QString* target = a == "--results"       ? &options.results
                          : a == "--participant" ? &options.participant
                          : a == "--plan"        ? &options.plan
                          : a == "--seed"        ? &options.seed
                                                 : nullptr;
        if (!target)
            return fail("unknown argument", a);
        if (i + 1 >= arguments.size() || arguments[i + 1].startsWith("--"))
            return fail("missing value after", a);
        *target = arguments[++i];
    }
    bool ok = true;
    if (!options.seed.isEmpty())
        options.seed.toULongLong(&ok);
    if (!ok)
        return fail("the seed is not a whole number from 0 to 18446744073709551615:", options.seed);
    if (options.plan.isEmpty() && (options.present || !options.seed.isEmpty()))
        return fail("--seed and --present need", "--plan");
    return true;
}

}  // namespace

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
    if (!options.plan.isEmpty()) {
        measurement.show();
        const auto seed = options.seed.isEmpty() ? std::nullopt : std::optional(options.seed.toULongLong());
        measurement.startPlan(options.plan, seed);
        if (options.present && measurement.planRunning())
            measurement.present();
    }
    return application.exec();
}
