// yabane: measuring the arrow-fin size illusion.

#include <QApplication>
#include <QSettings>
#include <cstdio>
#include <cstdlib>

#include "app/font.h"
#include "app/main_window.h"
#include "app/measurement_window.h"
#include "app/qt_translations.h"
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
    // The session's settings; unset: as remembered from the last run.
    QString viewingDistance, pixelPitch, blank, surround, breakEvery, screen, instructions;
};

constexpr const char* kUsage =
    "Usage: yabane [--results FILE.csv] [--participant ID] [--plan PLAN.csv [--seed N] [--present]]\n"
    "              [--viewing-distance MM] [--pixel-pitch MM] [--blank MS] [--surround GREY]\n"
    "              [--break-every N] [--screen N] [--instructions FILE]\n";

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
        const std::pair<const char*, QString*> valued[] = {
            {"--results", &options.results},
            {"--participant", &options.participant},
            {"--plan", &options.plan},
            {"--seed", &options.seed},
            {"--viewing-distance", &options.viewingDistance},
            {"--pixel-pitch", &options.pixelPitch},
            {"--blank", &options.blank},
            {"--surround", &options.surround},
            {"--break-every", &options.breakEvery},
            {"--screen", &options.screen},
            {"--instructions", &options.instructions},
        };
        QString* target = nullptr;
        for (const auto& [name, field] : valued)
            if (a == QLatin1String(name))
                target = field;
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
    // Numbers: a positive one for lengths, a whole one in range for the rest.
    const auto positive = [](const QString& text) {
        bool number = false;
        return text.isEmpty() || (text.toDouble(&number) > 0 && number);
    };
    const auto whole = [](const QString& text, int low, int high) {
        bool number = false;
        const int v = text.toInt(&number);
        return text.isEmpty() || (number && v >= low && v <= high);
    };
    if (!positive(options.viewingDistance))
        return fail("--viewing-distance takes a length in millimetres above 0, not", options.viewingDistance);
    if (!positive(options.pixelPitch))
        return fail("--pixel-pitch takes a length in millimetres above 0, not", options.pixelPitch);
    if (!whole(options.blank, 0, 3600000))
        return fail("--blank takes whole milliseconds from 0, not", options.blank);
    if (!whole(options.surround, 0, 255))
        return fail("--surround takes a grey from 0 to 255, not", options.surround);
    if (!whole(options.breakEvery, 0, 1000000))
        return fail("--break-every takes a whole number of trials from 0 (no breaks), not", options.breakEvery);
    if (!whole(options.screen, 1, 64))
        return fail("--screen takes the screen's number from 1, not", options.screen);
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
    installQtTranslations(application);
    Options options;
    if (!parseOptions(QApplication::arguments(), options))
        return 2;
    yabane::installInterruptCleanup();
    yabane::ignoreWriteSignals();
    registerFontSubstitutes();
    MessageBoxReporter reporter;
    TForm1 Form1(reporter);
    Form1.create();
    Form1.show();
    // The measuring window, opened with Ctrl+M, or at once for a results file.
    MeasurementWindow measurement(Form1);
    QSettings settings(QStringLiteral("yabane"), QStringLiteral("yabane"));
    measurement.restoreSettings(settings);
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
        const auto seed = options.seed.isEmpty() ? std::nullopt : std::optional(options.seed.toULongLong());
        measurement.startPlan(options.plan, seed);
        if (options.present && measurement.planRunning())
            measurement.present();
    }
    const int status = application.exec();
    measurement.saveSettings(settings);
    return status;
}
