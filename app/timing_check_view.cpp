/*
 * Runs a chain of single-shot timer ticks on a full-screen window and records when each one began.
 * present() clears the record, notes the screen and starts the first tick; frame() stores its
 * time, repaints and starts the next until the duration is reached. Escape and the last frame both
 * end in finish(), which hands the record to the callback. saveTimingCheck() works apart from the
 * window, on a finished record.
 */
#include "app/timing_check_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "app/screen_info.h"
#include "export/save.h"

TimingCheckView::TimingCheckView(double seconds, std::function<double()> clock, Done done,
                                 std::unique_ptr<Timers> timers)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), seconds_(seconds), clock_(std::move(clock)),
      done_(std::move(done)), timers_(timers ? std::move(timers) : std::make_unique<QtTimers>())
{
    setWindowTitle(tr("タイミング確認"));
    // Qt no longer clears the background, so paintEvent() has to fill the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
    timers_->setTimeout([this](Timers::Kind kind) {
        if (kind == Timers::Kind::Frame)
            frame();
    });
}

void TimingCheckView::present(QScreen* screen)
{
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    check_ = {};
    check_.at = yabane::localTimeIso8601();
    if (const QScreen* shown = screen ? screen : this->screen()) {
        check_.screen = screenInfoOf(*shown).description;
        if (shown->refreshRate() > 0)
            check_.reportedHz = shown->refreshRate();
    }
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    const double now = clock_();
    pace_.restart(now);
    timers_->start(Timers::Kind::Frame, pace_.next(now, this->screen()));
}

// Each frame painted anew, its time taken as its tick begins; the last one the seconds asked after
// the first (to a microsecond).
void TimingCheckView::frame()
{
    const double now = clock_();
    check_.frameTimes.push_back(now);
    repaint();
    // With 2 seconds asked and a first frame at 10.0, the frame at or after 11.999999 is the last.
    if (now - check_.frameTimes.front() >= seconds_ - 1e-6) {
        finish();
        return;
    }
    timers_->start(Timers::Kind::Frame, pace_.next(now, screen()));
}

void TimingCheckView::finish()
{
    if (finished_)
        return;
    finished_ = true;
    timers_->stop(Timers::Kind::Frame);
    // The window closes before the callback runs, and no member is touched after it.
    close();
    if (done_)
        done_(check_);
}

void TimingCheckView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    const qreal ratio = devicePixelRatioF();
    // The time is stored before the repaint, so the first frame counts 1 and is white, the second
    // black. A repaint between ticks keeps the colour.
    const bool white = check_.frameTimes.size() % 2;
    painter.fillRect(QRectF(0, 0, kSquare / ratio, kSquare / ratio), white ? Qt::white : Qt::black);
}

void TimingCheckView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        finish();
    else
        QWidget::keyPressEvent(event);
}

yabane::TimingCheckFiles saveTimingCheck(const yabane::TimingCheck& check, const std::string& folder,
                                         yabane::Language language)
{
    const yabane::TimingCheckFiles files = yabane::timingCheckFiles(folder, check.at);
    const std::string csv = yabane::timingCheckCsv(check.frameTimes);
    const std::string text = yabane::timingCheckText(check, yabane::timingFigures(check.frameTimes)).in(language);
    yabane::SaveGroup group;
    // The spans only view csv and text, which must live until commit() returns.
    group.stage(files.csv, std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
    group.stage(files.text, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    group.commit();
    return files;
}
