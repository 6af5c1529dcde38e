// yabane: measuring the arrow-fin size illusion.

#include <QApplication>

#include "app/font.h"
#include "app/main_window.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    registerFontSubstitutes();
    MessageBoxReporter reporter;
    TForm1 Form1(reporter);
    Form1.create();
    Form1.show();
    return application.exec();
}
