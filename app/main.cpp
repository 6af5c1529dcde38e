// yabane: measuring the arrow-fin size illusion.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/font.h"
#include "app/main_window.h"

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
    registerFontSubstitutes();
    MessageBoxReporter reporter;
    TForm1 Form1(reporter);
    Form1.create();
    Form1.show();
    return application.exec();
}
