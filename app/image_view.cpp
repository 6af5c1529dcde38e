#include "app/image_view.h"

#include <QPainter>

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(yabane::Canvas::kWidth, yabane::Canvas::kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::setCanvas(const yabane::Canvas* canvas)
{
    canvas_ = canvas;
    shownGeneration_ = canvas ? canvas->generation() : 0;
    update();
}

void ImageView::refresh()
{
    if (canvas_ && canvas_->generation() != shownGeneration_) {
        shownGeneration_ = canvas_->generation();
        update();
    }
}

QImage ImageView::image() const
{
    if (!canvas_)
        return {};
    // A view of the canvas bytes: blue-green-red in memory is Qt's BGR888.
    return QImage(canvas_->bytes().data(), yabane::Canvas::kWidth, yabane::Canvas::kHeight,
                  yabane::Canvas::kStride, QImage::Format_BGR888);
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (canvas_)
        painter.drawImage(0, 0, image());
    else
        painter.fillRect(rect(), Qt::white);
}
