#include "app/image_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {

// The image role for assistive technology, named by the accessible name the window gives it.
class AccessibleImage : public QAccessibleWidget {
public:
    explicit AccessibleImage(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
};

QAccessibleInterface* accessibleImage(const QString& className, QObject* object)
{
    if (className == QLatin1String("ImageView") && object && object->isWidgetType())
        return new AccessibleImage(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleImage);
        return true;
    }();
    (void)installed;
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
    return QImage(canvas_->bytes().data(), yabane::Canvas::kWidth, yabane::Canvas::kHeight, yabane::Canvas::kStride,
                  QImage::Format_BGR888);
}

QPoint ImageView::pictureOffset() const
{
    const qreal ratio = devicePixelRatioF();
    const int w = int(std::lround(width() * ratio)), h = int(std::lround(height() * ratio));
    return {std::max(0, (w - yabane::Canvas::kWidth) / 2), std::max(0, (h - yabane::Canvas::kHeight) / 2)};
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal ratio = devicePixelRatioF();
    if (ratio != 1)
        painter.fillRect(rect(), palette().window());
    if (!canvas_) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // With the image's own ratio set to the device's, Qt draws it one image pixel to one device
    // pixel; the offset is a whole number of device pixels.
    QImage picture = image();
    picture.setDevicePixelRatio(ratio);
    const QPoint offset = pictureOffset();
    painter.drawImage(QPointF(offset.x() / ratio, offset.y() / ratio), picture);
}

// A move to a screen of another scale repaints at the new ratio.
bool ImageView::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        update();
    return QWidget::event(event);
}
