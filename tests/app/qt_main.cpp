// GoogleTest with a QApplication on the offscreen platform, so widgets work without a display.

#include <QApplication>
#include <gtest/gtest.h>

#include "app/font.h"

int main(int argc, char** argv)
{
    // A test may name its own offscreen screens ("offscreen:configfile=...").
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
