#pragma once

// Shows a canvas straight from its pixel buffer (no copy), one canvas pixel on exactly one device
// pixel, never smoothed or repeated, at every display scale and device pixel ratio. At scale 1 the
// picture fills the 400 x 400 control; at a larger scale the control grows with the window and the
// 400 x 400 device pixels of the picture sit centred in it, on whole device pixels, with the
// window's background around them. refresh() schedules a repaint when the canvas has changed.

#include <QWidget>

#include "stimulus/canvas.h"

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    void setCanvas(const yabane::Canvas* canvas);
    void refresh();
    // The picture as shown, for tests and screenshots.
    QImage image() const;
    // Where the picture's top-left pixel lies, in device pixels from the control's corner.
    QPoint pictureOffset() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    const yabane::Canvas* canvas_ = nullptr;
    std::uint64_t shownGeneration_ = 0;
};
