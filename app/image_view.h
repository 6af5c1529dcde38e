#pragma once

// Shows a canvas at its own size, 400 x 400, straight from the canvas's pixel buffer (no copy).
// refresh() schedules a repaint when the canvas has changed since the last one.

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const yabane::Canvas* canvas_ = nullptr;
    std::uint64_t shownGeneration_ = 0;
};
