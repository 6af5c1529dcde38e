/*
 * Copies what a QScreen reports into a plain record, leaving a refresh rate or physical size that
 * is not positive unset.
 */
#include "app/screen_info.h"

#include <QScreen>

yabane::ScreenInfo screenInfoOf(const QScreen& screen)
{
    // geometry() is in device-independent pixels: 1280x720 at a ratio of 1.5 becomes 1920x1080.
    const QSize size = screen.geometry().size() * screen.devicePixelRatio();
    yabane::ScreenInfo info;
    info.setting = "desktop";
    info.description = QString("%1 %2x%3").arg(screen.name()).arg(size.width()).arg(size.height()).toStdString();
    info.devicePixelRatio = screen.devicePixelRatio();
    if (screen.refreshRate() > 0)
        info.refreshHz = screen.refreshRate();
    const QSizeF mm = screen.physicalSize();
    if (mm.width() > 0 && mm.height() > 0)
        info.millimetres = QString("%1x%2").arg(qRound(mm.width())).arg(qRound(mm.height())).toStdString();
    return info;
}
