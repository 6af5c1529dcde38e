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
      actions_(std::move(actions))
{
    nameScreen();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
    blankTimer_.setSingleShot(true);
    blankTimer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the blank up to 5 % early
    connect(&blankTimer_, &QTimer::timeout, this, [this] {
        screen_ = Screen::Trial;
        awaitingFrame_ = true;
        update();
    });
    durationTimer_.setSingleShot(true);
    durationTimer_.setTimerType(Qt::PreciseTimer);
    connect(&durationTimer_, &QTimer::timeout, this, [this] {
        hidden_ = true;
        update();
    });
    connect(&repeat_, &QTimer::timeout, this, [this] {
        repeat_.setInterval(SpinEdit::kRepeatIntervalMs);
        step();
    });
}

void ParticipantView::setSurround(QColor colour)
{
    surround_ = colour;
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

void ParticipantView::showInstructions(const QString& text)
{
    showText(Screen::Instructions, text);
}

void ParticipantView::blankThenShow(int milliseconds, const TrialLayout& layout)
{
    stopHolding();
    durationTimer_.stop();
    hidden_ = false;
    screen_ = Screen::Blank;
    layout_ = layout;
    blankMs_ = std::max(0, milliseconds);
    awaitingFrame_ = false;
    text_.clear();
    nameScreen();
    update();
    blankTimer_.start(blankMs_);
}

void ParticipantView::showBreak(const QString& text)
{
    showText(Screen::Break, text);
}

void ParticipantView::showEnd()
{
    showText(Screen::End, tr("終了しました。ありがとうございました。"));
}

void ParticipantView::showText(Screen screen, const QString& text)
{
    stopHolding();
    blankTimer_.stop();
    durationTimer_.stop();
    screen_ = screen;
    text_ = text;
    nameScreen();
    update();
}

QString ParticipantView::text() const
{
    return screen_ == Screen::Blank || screen_ == Screen::Trial ? QString() : text_;
}

QPoint ParticipantView::pairOffset() const
{
    const qreal ratio = devicePixelRatioF();
    const int w = int(std::lround(width() * ratio)), h = int(std::lround(height() * ratio));
    return {(w - 2 * yabane::Canvas::kWidth - kGap) / 2 + layout_.offsetX,
            (h - yabane::Canvas::kHeight) / 2 + layout_.offsetY};
}

QPoint ParticipantView::pictureOffset() const
{
    const QPoint at = pairOffset();
    return layout_.comparisonLeft ? at + QPoint(yabane::Canvas::kWidth + kGap, 0) : at;
}

QPoint ParticipantView::comparisonOffset() const
{
    const QPoint at = pairOffset();
    return layout_.comparisonLeft ? at : at + QPoint(yabane::Canvas::kWidth + kGap, 0);
}

void ParticipantView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(rect(), surround_);
    if (screen_ == Screen::Trial && layout_.choice) {
        // The question sits in the bottom eighth, clear of the pair.
        QFont small = font();
        small.setPixelSize(std::max(14, height() / 45));
        painter.setFont(small);
        painter.setPen(surround_.lightness() > 128 ? Qt::black : Qt::white);
        painter.drawText(rect().adjusted(0, height() * 7 / 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         tr("どちらが長く見えますか？　← 左　　→ 右"));
        if (hidden_)
            return;
    }
    if (screen_ == Screen::Trial) {
        // Each image carries the device's ratio, so Qt puts one image pixel on one device pixel;
        // the offsets are whole device pixels.
        const qreal ratio = devicePixelRatioF();
        const QPoint test = pictureOffset(), comparison = comparisonOffset();
        painter.drawImage(QPointF(test.x() / ratio, test.y() / ratio), canvasImage(test_, ratio));
        painter.drawImage(QPointF(comparison.x() / ratio, comparison.y() / ratio), canvasImage(comparison_, ratio));
        return;
    }
    if (text_.isEmpty() || screen_ == Screen::Blank)
        return;
    QFont big = font();
    big.setPixelSize(std::max(16, height() / 30));
    painter.setFont(big);
    painter.setPen(surround_.lightness() > 128 ? Qt::black : Qt::white);
    const QRect area = rect().adjusted(width() / 8, height() / 8, -width() / 8, -height() / 8);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text_);
}

// The trial's first frame counts from its paint: the window system takes the frame as the paint
// returns (Qt paints a top-level window from the window's own update request, which the widget
// does not always see, so the paint is what marks the frame).
bool ParticipantView::event(QEvent* event)
{
    const bool paint = event->type() == QEvent::Paint;
    const bool result = QWidget::event(event);
    if (paint && awaitingFrame_ && screen_ == Screen::Trial) {
        awaitingFrame_ = false;
        ++trialsShown_;
        nameScreen();
        if (layout_.choice && layout_.durationMs > 0)
            durationTimer_.start(layout_.durationMs);
        if (actions_.shown)
            actions_.shown();
    }
    if (event->type() == QEvent::ScreenChangeInternal)
        QWidget::update();
    return result;
}

void ParticipantView::nameScreen()
{
    QString screen;
    switch (screen_) {
    case Screen::Instructions:
        screen = tr("説明");
        break;
    case Screen::Blank:
        screen = tr("空白");
        break;
    case Screen::Trial:
        screen = awaitingFrame_ ? tr("空白") : tr("試行 %1").arg(trialsShown_);
        break;
    case Screen::Break:
        screen = tr("休憩");
        break;
    case Screen::End:
        screen = tr("終了");
        break;
    case Screen::Pause:
        screen = tr("中断");
        break;
    }
    setWindowTitle(tr("参加者画面") + QStringLiteral(" — ") + screen);
}

void ParticipantView::stopHolding()
{
    repeat_.stop();
    heldLength_ = heldHeight_ = 0;
}

void ParticipantView::step()
{
    if ((heldLength_ || heldHeight_) && actions_.step)
        for (int i = 0; i < heldTimes_; ++i)
            actions_.step(heldLength_, heldHeight_);
    update();
}

void ParticipantView::pause()
{
    stopHolding();
    beforePause_ = screen_;
    if (screen_ == Screen::Blank)
        blankTimer_.stop();
    durationTimer_.stop();
    screen_ = Screen::Pause;
    text_ = tr("中断しますか？ Esc: 中断 / Space: 続ける");
    pausedFor_.start();
    nameScreen();
    update();
}

// Back to the screen as it was; a blank starts again, a trial's time away is handed on.
void ParticipantView::resume()
{
    screen_ = beforePause_;
    const double seconds = pausedFor_.nsecsElapsed() / 1e9;
    if (screen_ == Screen::Trial && actions_.paused)
        actions_.paused(seconds);
    // A forced choice is shown again from the blank: its duration and answer time start anew.
    if (screen_ == Screen::Blank || (screen_ == Screen::Trial && layout_.choice))
        blankThenShow(blankMs_, layout_);
    else if (screen_ == Screen::Break || screen_ == Screen::Instructions)
        text_ = beforePauseText_;
    nameScreen();
    update();
}

void ParticipantView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (event->isAutoRepeat())
        return;  // the view repeats a held key itself, at the spin buttons' pace
    if (screen_ == Screen::Pause) {
        if (key == Qt::Key_Escape)
            close();
        else if (key == Qt::Key_Space)
            resume();
        return;
    }
    if (key == Qt::Key_Escape) {
        if (screen_ == Screen::End) {
            close();
            return;
        }
        beforePauseText_ = text_;
        pause();
        return;
    }
    if (screen_ == Screen::Instructions || screen_ == Screen::Break) {
        if (key == Qt::Key_Space && actions_.begin)
            actions_.begin();
        return;
    }
    if (screen_ != Screen::Trial)
        return;
    if (layout_.choice) {
        choose(key);
        return;
    }
    const int by = event->modifiers() & Qt::ShiftModifier ? 5 : 1;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        stopHolding();
        if (actions_.record)
            actions_.record();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        heldLength_ = key == Qt::Key_Right ? 1 : -1;
        heldHeight_ = 0;
        heldTimes_ = by;  // with Shift five steps of one, each through the change path
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!layout_.adjustHeight)
            return;
        heldLength_ = 0;
        heldHeight_ = key == Qt::Key_Up ? 1 : -1;
        heldTimes_ = 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    step();
    repeat_.start(SpinEdit::kRepeatDelayMs);
}

// Left or Right: which side's figure looks longer, once the pair's first frame is out.
void ParticipantView::choose(int key)
{
    if ((key != Qt::Key_Left && key != Qt::Key_Right) || awaitingFrame_ || !actions_.choose)
        return;
    durationTimer_.stop();
    actions_.choose((key == Qt::Key_Left) == layout_.comparisonLeft);
}

void ParticipantView::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        stopHolding();
    QWidget::keyReleaseEvent(event);
}

void ParticipantView::closeEvent(QCloseEvent* event)
{
    stopHolding();
    blankTimer_.stop();
    durationTimer_.stop();
    QWidget::closeEvent(event);
    if (actions_.left)
        actions_.left();
}
