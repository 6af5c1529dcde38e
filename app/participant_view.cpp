#include "app/participant_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "app/spin_edit.h"
#include "stimulus/canvas.h"

namespace {

QImage canvasImage(const yabane::Canvas& canvas, qreal ratio)
{
    QImage image(canvas.bytes().data(), yabane::Canvas::kWidth, yabane::Canvas::kHeight, yabane::Canvas::kStride,
                 QImage::Format_BGR888);
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

ParticipantView::ParticipantView(const yabane::Canvas& test, const yabane::Canvas& comparison,
                                 ParticipantViewActions actions)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), test_(test), comparison_(comparison),
      actions_(std::move(actions)), background_(palette().window().color())
{
    setWindowTitle(QString::fromUtf8("参加者画面"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
    blankTimer_.setSingleShot(true);
    blankTimer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the blank up to 5 % early
    connect(&blankTimer_, &QTimer::timeout, this, [this] {
        blank_ = false;
        awaitingFrame_ = true;
        update();
    });
    connect(&repeat_, &QTimer::timeout, this, [this] {
        repeat_.setInterval(SpinEdit::kRepeatIntervalMs);
        step();
    });
}

void ParticipantView::setBackground(QColor grey)
{
    background_ = grey;
    update();
}

void ParticipantView::present(QScreen* screen)
{
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
}

void ParticipantView::blankThenShow(int milliseconds)
{
    blank_ = true;
    awaitingFrame_ = false;
    repeat_.stop();
    heldLength_ = heldHeight_ = 0;
    update();
    blankTimer_.start(std::max(0, milliseconds));
}

QPoint ParticipantView::pictureOffset() const
{
    const qreal ratio = devicePixelRatioF();
    const int w = int(std::lround(width() * ratio)), h = int(std::lround(height() * ratio));
    return {(w - 2 * yabane::Canvas::kWidth - kGap) / 2, (h - yabane::Canvas::kHeight) / 2};
}

void ParticipantView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(rect(), background_);
    if (blank_)
        return;
    // Each image carries the device's ratio, so Qt puts one image pixel on one device pixel; the
    // offsets are whole device pixels.
    const qreal ratio = devicePixelRatioF();
    const QPoint at = pictureOffset();
    painter.drawImage(QPointF(at.x() / ratio, at.y() / ratio), canvasImage(test_, ratio));
    painter.drawImage(QPointF((at.x() + yabane::Canvas::kWidth + kGap) / ratio, at.y() / ratio),
                      canvasImage(comparison_, ratio));
}

// The frame is painted and handed to the window system inside the update request; the trial's
// first frame counts from then.
bool ParticipantView::event(QEvent* event)
{
    const bool update = event->type() == QEvent::UpdateRequest;
    const bool result = QWidget::event(event);
    if (update && awaitingFrame_ && !blank_) {
        awaitingFrame_ = false;
        if (actions_.shown)
            actions_.shown();
    }
    if (event->type() == QEvent::ScreenChangeInternal)
        QWidget::update();
    return result;
}

void ParticipantView::step()
{
    if ((heldLength_ || heldHeight_) && actions_.step)
        actions_.step(heldLength_, heldHeight_);
    update();
}

void ParticipantView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        close();
        return;
    }
    if (blank_ || event->isAutoRepeat())
        return;  // the view repeats a held key itself, at the spin buttons' pace
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        repeat_.stop();
        heldLength_ = heldHeight_ = 0;
        if (actions_.record)
            actions_.record();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        heldLength_ = key == Qt::Key_Right ? 1 : -1;
        heldHeight_ = 0;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        heldLength_ = 0;
        heldHeight_ = key == Qt::Key_Up ? 1 : -1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    step();
    repeat_.start(SpinEdit::kRepeatDelayMs);
}

void ParticipantView::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat()) {
        repeat_.stop();
        heldLength_ = heldHeight_ = 0;
    }
    QWidget::keyReleaseEvent(event);
}

void ParticipantView::closeEvent(QCloseEvent* event)
{
    repeat_.stop();
    blankTimer_.stop();
    heldLength_ = heldHeight_ = 0;
    QWidget::closeEvent(event);
    if (actions_.left)
        actions_.left();
}
