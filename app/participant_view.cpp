/*
 * Shows the participant's side of a study full screen and feeds the engine with keys, typed text
 * and frame ticks. The engine decides which screen is up; the view, attached to it as its host,
 * draws from the engine's state and the two canvases. While the window is shown, a frame timer
 * hands the engine's time to frames_, and a second timer repeats a held key. The view attaches
 * itself on construction and detaches on destruction, so the engine must outlive it.
 */
#include "app/participant_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "app/font.h"
#include "app/qt_translations.h"
#include "app/spin_edit.h"
#include "stimulus/canvas.h"

namespace {

// The image is built over the canvas's own bytes, which must stay valid while it is in use;
// paintEvent therefore makes it as a temporary for a single draw.
QImage canvasImage(const yabane::Canvas& canvas, qreal ratio)
{
    QImage image(canvas.bytes().data(), yabane::Canvas::kWidth, yabane::Canvas::kHeight, yabane::Canvas::kStride,
                 QImage::Format_BGR888);
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

// Null timers are replaced by QtTimers. The timeout handler is set before the engine is given the
// view, so a timer started from then on has somewhere to report.
ParticipantView::ParticipantView(const yabane::Canvas& test, const yabane::Canvas& comparison,
                                 yabane::StudyEngine& engine, std::function<void()> closed,
                                 std::unique_ptr<Timers> timers)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), test_(test), comparison_(comparison), engine_(engine),
      closed_(std::move(closed)), timers_(timers ? std::move(timers) : std::make_unique<QtTimers>())
{
    nameScreen();
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
    timers_->setTimeout([this](Timers::Kind kind) {
        switch (kind) {
        case Timers::Kind::Frame:
            frame();
            return;
        case Timers::Kind::Repeat:
            // The timer is started again only when the engine accepts the repeat; a refusal ends
            // the hold. The first wait is kRepeatDelayMs, set on the press, and later ones are
            // kRepeatIntervalMs.
            if (held_ && engine_.repeat(*held_))
                timers_->start(Timers::Kind::Repeat, SpinEdit::kRepeatIntervalMs);
            else
                stopHolding();
            return;
        }
    });
    engine_.attach(this);
}

ParticipantView::~ParticipantView()
{
    engine_.attach(nullptr);
}

void ParticipantView::setSurround(QColor colour)
{
    surround_ = colour;
    update();
}

void ParticipantView::present(QScreen* screen)
{
    // The window takes the chosen screen's geometry before going full screen, so that it fills
    // that screen; with null it stays on the one it has.
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
}

void ParticipantView::changed()
{
    // A key held down in a trial must not keep repeating into the screen that follows.
    if (engine_.screen() != Screen::Trial)
        stopHolding();
    nameScreen();
    // Within frame() this flag brings the paint forward into the same tick; at other times the
    // update() below is enough.
    repaintDue_ = true;
    update();
}

void ParticipantView::startBlank(int milliseconds)
{
    frames_.startBlank(milliseconds);
}

void ParticipantView::startDuration(int milliseconds)
{
    frames_.startDuration(milliseconds);
}

void ParticipantView::stopTimers()
{
    stopHolding();
    frames_.stopTimers();
}

// A frame: the clock ends what is due by it (the blank, a duration) and marks the trial's first
// frame; what changed is painted before the frame's tick returns.
void ParticipantView::frame()
{
    const double now = engine_.now();
    // Cleared first, so that only a change made during this tick causes the immediate repaint()
    // below.
    repaintDue_ = false;
    frames_.frame(now);
    if (repaintDue_)
        repaint();
    timers_->start(Timers::Kind::Frame, pace_.next(now, screen()));
}

void ParticipantView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pace restarts from the present time, so that time spent hidden does not count towards
    // the first frame.
    const double now = engine_.now();
    pace_.restart(now);
    timers_->start(Timers::Kind::Frame, pace_.next(now, screen()));
}

void ParticipantView::hideEvent(QHideEvent* event)
{
    timers_->stop(Timers::Kind::Frame);
    QWidget::hideEvent(event);
}

void ParticipantView::leave()
{
    // Leaving goes through close(), so closeEvent stops the timers and tells the owner.
    close();
}

QString ParticipantView::text() const
{
    return QString::fromStdString(engine_.text().in(interfaceLanguage()));
}

// The pair's top left corner in device pixels, centred and then shifted by the layout's offsets. A
// window 1536 logical pixels wide at ratio 1.25 has 1920 device pixels; half of what two canvases
// and the gap leave of them is the left margin.
QPoint ParticipantView::pairOffset() const
{
    const qreal ratio = devicePixelRatioF();
    const int w = int(std::lround(width() * ratio)), h = int(std::lround(height() * ratio));
    const auto& layout = engine_.layout();
    return {(w - 2 * yabane::Canvas::kWidth - kGap) / 2 + layout.offsetX,
            (h - yabane::Canvas::kHeight) / 2 + layout.offsetY};
}

// The test canvas takes the place that comparisonOffset() leaves free: the right one when the
// comparison is on the left.
QPoint ParticipantView::pictureOffset() const
{
    const QPoint at = pairOffset();
    return engine_.layout().comparisonLeft ? at + QPoint(yabane::Canvas::kWidth + kGap, 0) : at;
}

QPoint ParticipantView::comparisonOffset() const
{
    const QPoint at = pairOffset();
    return engine_.layout().comparisonLeft ? at : at + QPoint(yabane::Canvas::kWidth + kGap, 0);
}

void ParticipantView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(rect(), surround_);
    const Screen screen = engine_.screen();
    if (screen == Screen::Trial && engine_.layout().choice) {
        // The question sits in the bottom eighth, clear of the pair.
        painter.setFont(textFont(textSizes().question));
        // Black on a light surround, white on a dark one: grey 129 gives black text, 128 white.
        painter.setPen(surround_.lightness() > 128 ? Qt::black : Qt::white);
        painter.drawText(rect().adjusted(0, height() * 7 / 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         tr("どちらが長く見えますか？　← 左　　→ 右"));
        // The question is already drawn, so it stays up for the answer while the pair is hidden.
        if (engine_.pairHidden())
            return;
    }
    if (screen == Screen::Trial) {
        // Each image carries the device's ratio, so Qt puts one image pixel on one device pixel;
        // the offsets are whole device pixels.
        const qreal ratio = devicePixelRatioF();
        const QPoint test = pictureOffset(), comparison = comparisonOffset();
        // The division needs QPointF: 301 device pixels at ratio 1.5 are about 200.67 logical
        // ones, and rounding them would move the image off the device pixel grid.
        painter.drawImage(QPointF(test.x() / ratio, test.y() / ratio), canvasImage(test_, ratio));
        painter.drawImage(QPointF(comparison.x() / ratio, comparison.y() / ratio), canvasImage(comparison_, ratio));
        return;
    }
    const QString words = text();
    // A blank shows the surround alone, even if the engine has a text for it.
    if (words.isEmpty() || screen == Screen::Blank)
        return;
    paintWords(painter, words);
}

// A screen's text, large enough to read at the participant's distance, in the middle.
void ParticipantView::paintWords(QPainter& painter, const QString& words)
{
    painter.setFont(textFont(textSizes().words));
    painter.setPen(surround_.lightness() > 128 ? Qt::black : Qt::white);
    // An eighth is left free on each side: 240 and 135 pixels in a window of 1920 by 1080.
    const QRect area = rect().adjusted(width() / 8, height() / 8, -width() / 8, -height() / 8);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, words);
}

yabane::ScreenTextSizes ParticipantView::textSizes() const
{
    // The sizes are chosen from the height in device pixels, which is also the unit textFont()
    // takes.
    return yabane::screenTextSizes(int(std::lround(height() * devicePixelRatioF())));
}

// The window's Gothic (as the browser's pages write) at a size in device pixels, whatever the
// scale: its point size is the logical pixels' at the screen's logical resolution.
QFont ParticipantView::textFont(int devicePixels) const
{
    QFont f = designedFont();
    // For example, 48 device pixels at ratio 1.5 are 32 logical ones, which at 96 dots per inch
    // make 24 points.
    f.setPointSizeF(devicePixels / devicePixelRatioF() * 72.0 / logicalDpiY());
    return f;
}

bool ParticipantView::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    // Another screen may have another pixel ratio, on which the offsets and the font sizes depend,
    // so everything is painted again.
    if (event->type() == QEvent::ScreenChangeInternal)
        QWidget::update();
    return result;
}

void ParticipantView::nameScreen()
{
    QString screen;
    switch (engine_.screen()) {
    case Screen::Consent:
        screen = tr("同意");
        break;
    case Screen::Form:
        screen = tr("参加者票");
        break;
    case Screen::Calibration:
        screen = tr("較正");
        break;
    case Screen::After:
        screen = tr("事後の質問");
        break;
    case Screen::Debrief:
        screen = tr("事後説明");
        break;
    case Screen::Instructions:
        screen = tr("説明");
        break;
    case Screen::Blank:
        screen = tr("空白");
        break;
    case Screen::Trial:
        // While the engine still awaits the trial's first frame, the title goes on saying blank.
        screen = engine_.awaitingFrame() ? tr("空白") : tr("試行 %1").arg(engine_.trialsShown());
        break;
    case Screen::Break:
        screen = tr("休憩");
        break;
    case Screen::Check:
        screen = tr("確認");
        break;
    case Screen::Away:
        screen = tr("離席");
        break;
    case Screen::Declined:
    case Screen::Unsuitable:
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
    // Both are needed: with held_ empty, a timeout that still arrives finds nothing to repeat.
    timers_->stop(Timers::Kind::Repeat);
    held_.reset();
}

// Keys go to the engine; Backspace repeats as the system repeats it, what else is typed goes as
// text.
void ParticipantView::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat() && event->key() != Qt::Key_Backspace)
        return;  // the view repeats a held key itself, at the spin buttons' pace
    using yabane::StudyKey;
    std::optional<StudyKey> key;
    switch (event->key()) {
    case Qt::Key_Left:
        key = StudyKey::Left;
        break;
    case Qt::Key_Right:
        key = StudyKey::Right;
        break;
    case Qt::Key_Up:
        key = StudyKey::Up;
        break;
    case Qt::Key_Down:
        key = StudyKey::Down;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = StudyKey::Enter;
        break;
    case Qt::Key_Space:
        key = StudyKey::Space;
        break;
    case Qt::Key_Escape:
        key = StudyKey::Escape;
        break;
    case Qt::Key_Backspace:
        key = StudyKey::Backspace;
        break;
    default:
        if (!event->text().isEmpty())
            engine_.type(event->text().toStdString());
        else
            QWidget::keyPressEvent(event);
        return;
    }
    // A new press ends the previous hold, so at most one key repeats at a time.
    stopHolding();
    // The engine decides whether the key may repeat; an empty result leaves the repeat timer
    // stopped.
    held_ = engine_.press(*key, event->modifiers() & Qt::ShiftModifier);
    if (held_)
        timers_->start(Timers::Kind::Repeat, SpinEdit::kRepeatDelayMs);
}

void ParticipantView::keyReleaseEvent(QKeyEvent* event)
{
    // Releases made by the system's auto-repeat are passed over, since the key is still down.
    if (!event->isAutoRepeat())
        stopHolding();
    QWidget::keyReleaseEvent(event);
}

void ParticipantView::closeEvent(QCloseEvent* event)
{
    // The timers stop before closed_ is called, so the owner hears of the closing after the hold,
    // blank or duration has ended.
    stopTimers();
    QWidget::closeEvent(event);
    if (closed_)
        closed_();
}
