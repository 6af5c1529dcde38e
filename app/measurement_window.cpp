#include "app/measurement_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/display_box.h"
#include "app/event_boundary.h"
#include "app/form_rows.h"
#include "app/methods_dialog.h"
#include "app/participant_view.h"
#include "app/pitch_check.h"
#include "app/plan_box.h"
#include "app/qt_translations.h"
#include "app/results_pages.h"
#include "app/screen_info.h"
#include "app/summary_table.h"
#include "app/trial_table.h"
#include "base/error.h"
#include "export/save.h"
#include "results/decimal.h"
#include "results/participants_file.h"
#include "study/instructions.h"
#include "study/session_state.h"

namespace {

std::optional<double> positiveNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && v > 0 ? std::optional(v) : std::nullopt;
}

}  // namespace

// What the participant's session asks of the window: the trials, run through the main window and
// the measuring run.
class MeasurementWindow::EngineHost : public yabane::StudyHost {
public:
    explicit EngineHost(MeasurementWindow& window) : window_(window) {}
    std::optional<yabane::TrialLayout> presentNext() override
    {
        if (window_.planRunning())
            return window_.presentPlanned();
        window_.stimulus_.drawTest();
        return yabane::TrialLayout{};
    }
    bool planned() const override { return window_.planRunning(); }
    yabane::PlanCount progress() const override { return window_.run_.count(); }
    void step(int lengthSteps, int heightSteps) override { window_.stimulus_.stepComparison(lengthSteps, heightSteps); }
    bool record() override { return window_.recordTrial(); }
    bool answer(bool comparisonLonger) override { return window_.answerTrial(comparisonLonger); }
    void shown(double at) override { window_.run_.frameShown(at); }
    void paused(double seconds) override { window_.run_.paused(seconds); }
    // The lab's view is not watched for focus: the experimenter's window may take it.
    void leftTrial() override {}
    void returned(double) override {}
    void answered(const yabane::ParticipantAnswers& answers) override { window_.keepParticipant(answers); }
    void declined() override
    {
        window_.intakeNote_ = MeasurementWindow::tr("参加者は同意しませんでした（何も記録していません）");
        window_.showState();
    }

private:
    MeasurementWindow& window_;
};

MeasurementWindow::MeasurementWindow(StimulusPort& stimulus, EventBoundary& boundary, QWidget* parent)
    : QWidget(parent, Qt::Window), stimulus_(stimulus), boundary_(boundary), participant_(new QLineEdit),
      path_(new QLineEdit), distance_(new QLineEdit), pitch_(new QLineEdit), state_(new QLabel),
      trials_(new TrialTable), pages_(new ResultsPages(boundary, this)), planBox_(new PlanBox), displayBox_(new DisplayBox(this)), unsaved_(nullptr),
      tabs_(new QTabWidget), clock_(monotonicSeconds), host_(std::make_unique<EngineHost>(*this)),
      engine_(*host_, [this] { return clock_(); })
{
    setWindowTitle(tr("測定記録"));
    setFont(stimulus_.window().font());
    displayBox_->setFont(font());  // a window of its own takes no font from its parent
    run_.session().setVersion("yabane " YABANE_VERSION);

    auto* browse = new QPushButton(tr("参照…"));
    auto* open = new QPushButton(tr("開く"));
    auto* check = new QPushButton(tr("ピッチ確認…"));
    auto* recordButton = new QPushButton(tr("記録"));
    auto* undo = new QPushButton(tr("直前の試行を取り消す"));
    auto* methods = new QPushButton(tr("方法の記述…"));
    auto* timing = new QPushButton(tr("タイミング確認…"));
    auto* display = new QPushButton(tr("表示装置…"));
    display->setToolTip(tr("モニタの機種、測った輝度、顎台: 試行ごとに記録し、方法の記述に書きます"));
    timing->setToolTip(tr("参加者画面に 10 秒間フレームを示し、リフレッシュレートと遅れたフレームを測ります"));

    auto* form = new QFormLayout;
    addCaptionedRow(form, tr("参加者ID"), {participant_});
    addCaptionedRow(form, tr("記録ファイル"), {path_, browse, open});
    addCaptionedRow(form, tr("視距離 (mm)"), {distance_});
    addCaptionedRow(form, tr("画素ピッチ (mm)"), {pitch_, check});

    auto* actions = new QHBoxLayout;
    recordButton->setToolTip(tr("Ctrl+R"));
    actions->addWidget(recordButton);
    actions->addWidget(undo);
    actions->addWidget(timing);
    actions->addWidget(display);
    state_->setWordWrap(true);  // a long line (a path, a setting not kept) wraps within the window
    actions->addWidget(state_, 1);

    tabs_->addTab(trials_, tr("試行"));
    tabs_->addTab(pages_->summaryPage(), tr("集計"));
    tabs_->addTab(pages_->plotPage(), tr("グラフ"));

    // Everything scrolls, so that the window fits a small screen (1080 rows at 150 % leave 720):
    // it asks for more height than that.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(form);
    layout->addLayout(actions);
    layout->addWidget(planBox_);
    layout->addWidget(tabs_, 1);
    layout->addWidget(methods, 0, Qt::AlignRight);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Wide enough for every column of the summary, as far as the screen allows.
    const QRect available = screen()->availableGeometry();
    const int wanted = std::max(760, pages_->typicalWidth() + 2 * layout->contentsMargins().left() +
                                         2 * tabs_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4);
    resize(std::min(wanted, available.width() - 20), std::min(760, available.height() - 40));

    connect(recordButton, &QPushButton::clicked, this, [this] { record(); });
    connect(undo, &QPushButton::clicked, this, [this] { undoLast(); });
    connect(open, &QPushButton::clicked, this, [this] { openResults(path_->text()); });
    connect(path_, &QLineEdit::returnPressed, this, [this] { openResults(path_->text()); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getSaveFileName(this, tr("記録ファイル"), path_->text(), tr("CSV (*.csv)"),
                                                       nullptr, QFileDialog::DontConfirmOverwrite);
        if (!p.isEmpty())
            openResults(p);
    });
    connect(participant_, &QLineEdit::textChanged, this,
            [this](const QString& id) { run_.session().setParticipant(id.toStdString()); });
    connect(distance_, &QLineEdit::textChanged, this, [this] { readViewing(); });
    connect(pitch_, &QLineEdit::textChanged, this, [this] { readViewing(); });
    connect(check, &QPushButton::clicked, this, [this] { showPitchCheck(); });
    connect(methods, &QPushButton::clicked, this, [this] { saveMethods(); });
    connect(timing, &QPushButton::clicked, this, [this] { runTimingCheck(); });
    connect(display, &QPushButton::clicked, this, [this] {
        displayBox_->show();
        displayBox_->raise();
    });
    connect(planBox_, &PlanBox::startRequested, this, [this] { startPlan(planBox_->planPath(), planBox_->seed()); });
    connect(planBox_, &PlanBox::presentRequested, this, [this] { present(); });
    connect(planBox_, &PlanBox::settingsEdited, this, [this] { showState(); });
    connect(displayBox_, &DisplayBox::edited, this, [this] {
        run_.session().setDisplay(displayBox_->notes());
        showState();
    });
    for (QWidget* window : {&stimulus_.window(), static_cast<QWidget*>(this)}) {
        auto* recordKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), window);
        connect(recordKey, &QShortcut::activated, this, [this] { record(); });
        auto* showKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), window);
        connect(showKey, &QShortcut::activated, this, [this] {
            show();
            raise();
            activateWindow();
        });
    }
    confirm_ = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    };
    unsaved_ = new UnsavedGuard(run_.session(),
                                {.ask = UnsavedGuard::boxQuestion(this, [this] { return path_->text(); }),
                                 .openOther = [this](const QString& path) { openResults(path); },
                                 .guarded = [this](const std::function<void()>& action) { guarded(action); },
                                 .retried = [this] { showSession(); }},
                                this);
    unsaved_->watch(stimulus_.window());
    stimulus_.setListener(this);
    testDrawn(nullptr);  // the start-up draw has shown the first trial's figure
    showSession();
}

MeasurementWindow::~MeasurementWindow()
{
    view_.reset();
    unsaved_->unwatch(stimulus_.window());
    stimulus_.setListener(nullptr);
}

void MeasurementWindow::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

QTableWidget* MeasurementWindow::trialTable() const
{
    return trials_;
}

QTableWidget* MeasurementWindow::summaryTable() const
{
    return pages_->table();
}

// Every action ends with the window showing the session as it stands, whether it failed or not.
void MeasurementWindow::guarded(const std::function<void()>& action)
{
    boundary_.run(this, action, [this](bool) { showSession(); });
}

void MeasurementWindow::testDrawn(const yabane::Presentation* presentation)
{
    run_.testDrawn(stimulus_.parameters(), clock_(), presentation);
}

void MeasurementWindow::comparisonStepped()
{
    const auto& p = stimulus_.parameters();
    run_.comparisonStepped(p.ComparisonLength(), p.ComparisonHeight(), clock_());
}

// In the main window a trial's first frame is the first repaint after its test draw; in the
// participant's view, the view says when.
void MeasurementWindow::frameShown()
{
    if (!viewShown())
        run_.frameShown(clock_());
}

// What the experimenter changes in the main window is shown to the participant at once.
void MeasurementWindow::imagesChanged()
{
    if (viewShown())
        view_->update();
}

bool MeasurementWindow::viewShown() const
{
    return view_ && view_->isVisible();
}

void MeasurementWindow::openResults(const QString& path)
{
    path_->setText(path);
    guarded([&] { run_.session().openResults(path.toStdString()); });
}

void MeasurementWindow::setParticipant(const QString& id)
{
    participant_->setText(id);
}

void MeasurementWindow::readViewing()
{
    run_.session().setViewing(positiveNumber(distance_->text()), positiveNumber(pitch_->text()));
}

// The screen the trial is seen on: the participant's view's while it is open, else the main
// window's, as the window system reports it.
yabane::ScreenInfo MeasurementWindow::screenInfo() const
{
    const QScreen* screen = viewShown() ? view_->screen() : stimulus_.window().screen();
    if (!screen)
        return {};
    yabane::ScreenInfo info = screenInfoOf(*screen);
    if (viewShown()) {
        info.blankMs = engine_.blankMs();
        info.breakEvery = engine_.breakEvery();
        info.surroundGrey = surroundGrey_;
        info.vsync = ParticipantView::synchronised();
    }
    if (const auto check = checks_.find(info.description); check != checks_.end())
        info.check = check->second;
    return info;
}

// The frames of the trial under way, where the participant's view counts them.
yabane::FrameTiming MeasurementWindow::frameTiming() const
{
    return viewShown() ? view_->frames().timing() : yabane::FrameTiming{};
}

// Records the trial under way with the comparison as the main window holds it; true when one was
// under way (recorded, or kept unsaved when its write failed), so that the next is due.
bool MeasurementWindow::recordTrial()
{
    bool due = run_.session().trialUnderWay();
    guarded([&] {
        const auto& p = stimulus_.parameters();
        due = run_.record(p.ComparisonLength(), p.ComparisonHeight(), screenInfo(), clock_(),
                          yabane::localTimeIso8601(), frameTiming());
    });
    return due;
}

bool MeasurementWindow::answerTrial(bool comparisonLonger)
{
    bool due = run_.session().choiceUnderWay();
    guarded([&] {
        const auto& p = stimulus_.parameters();
        due = run_.answer(comparisonLonger, p.ComparisonLength(), p.ComparisonHeight(), screenInfo(), clock_(),
                          yabane::localTimeIso8601(), frameTiming());
    });
    return due;
}

void MeasurementWindow::record()
{
    if (recordTrial())
        followRecord();
}

void MeasurementWindow::answer(bool comparisonLonger)
{
    if (answerTrial(comparisonLonger))
        followRecord();
}

// After a trial recorded from this window: in the participant's view as after a record there (it
// counts for the breaks); else the plan's next trial, or outside a plan a test draw: the next
// trial starts from the preset, as every trial does.
void MeasurementWindow::followRecord()
{
    if (viewShown()) {
        engine_.recordedOutside();
        return;
    }
    if (planRunning()) {
        presentNextTrial();
        return;
    }
    stimulus_.drawTest();
}

void MeasurementWindow::undoLast()
{
    bool undone = false;
    guarded([&] { undone = run_.undoLast(yabane::localTimeIso8601()); });
    if (planRunning() && undone)
        presentNextTrial();  // a voided trial of the plan is run again
}

// Shown to copy from, and saved beside the results file as <results>.methods.txt.
void MeasurementWindow::saveMethods()
{
    QString text;
    guarded([&] {
        text = methodsTextOf(run_.session());  // reads the participants file, which may fail
        if (const auto* file = run_.session().results()) {
            const QByteArray bytes = text.toUtf8();
            yabane::saveFile(
                file->path() + ".methods.txt",
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        }
    });
    if (!text.isEmpty())
        showMethodsDialog(this, text);
}

void MeasurementWindow::showPitchCheck()
{
    if (const auto pitch = askPixelPitch(this))
        pitch_->setText(QString::fromStdString(yabane::fixedDecimal(*pitch, 5)));
}

// The session as it stands: its trials, the summary and plot of the file, what waits unsaved, and
// the plan's progress.
void MeasurementWindow::showSession()
{
    const auto& session = run_.session();
    trials_->setTrials(session.trials());
    unsaved_->follow();

    pages_->show(session.validTrials());
    showState();
    planBox_->setProgress(planProgress());
}

// The session's file and what waits unsaved, and each setting that will not be kept as it stands.
void MeasurementWindow::showState()
{
    QString text = QString::fromStdString(yabane::sessionStateWords(run_.session()).in(interfaceLanguage()));
    for (const QString& refused : planBox_->refusedSettings() + displayBox_->refusedSettings())
        text += tr("　保存しない設定: %1").arg(refused);
    if (run_.session().participantUnsaved())
        text += tr("　参加者票は未保存です");
    if (!intakeNote_.isEmpty())
        text += QStringLiteral("　") + intakeNote_;
    if (!checkNote_.isEmpty())
        text += QStringLiteral("　") + checkNote_;
    if (view_ && !ParticipantView::synchronised())
        text += tr("　参加者画面のフレームはディスプレイに同期していません（タイマーで刻みます）");
    state_->setText(text);
}

void MeasurementWindow::startPlan(const QString& path, std::optional<std::uint64_t> seed)
{
    planBox_->setPlanPath(path);
    bool started = false;
    guarded([&] {
        try {
            run_.startPlan(path.toStdString(), seed);
        } catch (const yabane::PlanChangedError& e) {
            // Not resumed silently: said, and started as a new plan only when asked to.
            if (!confirm_(QString::fromStdString(e.message(interfaceLanguage())) +
                          tr("\n\n新しい計画として始めますか？")))
                return;
            run_.startPlan(path.toStdString(), seed, true);
        }
        planBox_->setSeed(run_.plan()->seed);
        started = true;
    });
    if (started)
        presentNextTrial();
    else if (const auto* running = run_.plan())
        planBox_->setPlanPath(QString::fromStdString(running->path));  // the plan that goes on
}

// The first trial of the plan not yet recorded, in the main window: the window's fields as the
// trial gives them, one test draw; its layout for the participant's view. After the last, none,
// and the summary here, never raised over the view.
std::optional<yabane::TrialLayout> MeasurementWindow::presentPlanned()
{
    const auto next = run_.nextPresentation();
    if (!next) {
        showSession();
        tabs_->setCurrentIndex(1);
        if (!viewShown()) {
            show();
            raise();
        }
        return std::nullopt;
    }
    stimulus_.presentCondition(*next);
    showSession();
    return yabane::layoutOf(*next);
}

// The plan's next trial from outside the participant's course (a plan started, a trial voided):
// in the view behind the blank, or the end screen.
void MeasurementWindow::presentNextTrial()
{
    const auto layout = presentPlanned();
    if (!viewShown())
        return;
    if (layout)
        engine_.showTrial(*layout);
    else
        engine_.showEnd();
}

QString MeasurementWindow::planProgress() const
{
    if (!run_.plan())
        return {};
    return QString::fromStdString(yabane::progressWords(run_.count()).in(interfaceLanguage()));
}

void MeasurementWindow::setBlankMilliseconds(int ms)
{
    planBox_->setBlankMilliseconds(ms);
}

void MeasurementWindow::setBackgroundGrey(int grey)
{
    planBox_->setBackgroundGrey(grey);
}

void MeasurementWindow::setBreakEvery(int trials)
{
    planBox_->setBreakEvery(trials);
}

void MeasurementWindow::setScreenIndex(int index)
{
    planBox_->setScreenIndex(index);
}

void MeasurementWindow::setViewing(const QString& distanceMm, const QString& pixelPitchMm)
{
    distance_->setText(distanceMm);
    pitch_->setText(pixelPitchMm);
}

void MeasurementWindow::setInstructionsFile(const QString& path)
{
    instructionsFile_ = path;
}

yabane::Words MeasurementWindow::instructions() const
{
    const auto* plan = run_.plan();
    return yabane::instructionsFor(instructionsFile_.toStdString(), plan ? plan->path : std::string(),
                                   plan ? yabane::keysUsed(plan->conditions) : yabane::KeysUsed{});
}

QString MeasurementWindow::instructionsText() const
{
    return QString::fromStdString(instructions().in(interfaceLanguage()));
}

void MeasurementWindow::restoreSettings(const QSettings& settings)
{
    setViewing(settings.value("viewing-distance-mm").toString(), settings.value("pixel-pitch-mm").toString());
    planBox_->restoreSettings(settings);
    displayBox_->restoreSettings(settings);
    run_.session().setDisplay(displayBox_->notes());
    // Each screen's last timing check: its description, then the figures, a tab between.
    for (const QString& entry : settings.value("timing-checks").toStringList()) {
        const QStringList f = entry.split('\t');
        if (f.size() != 7)
            continue;
        bool hz = false, sd = false;
        yabane::TimingCheckRecord r{f[1].toStdString(), f[2].toDouble(&hz), f[3].toDouble(&sd), f[4].toInt(),
                                    f[5].toInt(), f[6] == "yes"};
        if (!hz)
            r.refreshHz.reset();
        if (!sd)
            r.intervalSdMs.reset();
        checks_[f[0].toStdString()] = r;
    }
}

// Only what reads as valid is kept; each value that does not read is said (and shown in the
// window as it is typed), the one remembered kept.
QStringList MeasurementWindow::saveSettings(QSettings& settings) const
{
    settings.setValue("viewing-distance-mm", distance_->text().trimmed());
    settings.setValue("pixel-pitch-mm", pitch_->text().trimmed());
    QStringList checks;
    for (const auto& [screen, r] : checks_)
        checks << QStringList{QString::fromStdString(screen), QString::fromStdString(r.at),
                              r.refreshHz ? QString::number(*r.refreshHz, 'g', 10) : QString(),
                              r.intervalSdMs ? QString::number(*r.intervalSdMs, 'g', 10) : QString(),
                              QString::number(r.late), QString::number(r.intervals), r.synchronised ? "yes" : "no"}
                      .join('\t');
    settings.setValue("timing-checks", checks);
    return planBox_->saveSettings(settings) + displayBox_->saveSettings(settings);
}

void MeasurementWindow::runTimingCheck(double seconds)
{
    bool inUse = false;
    guarded([&] {
        inUse = viewShown();
        if (inUse)
            throw yabane::Error({"参加者画面を閉じてからタイミングを確認してください",
                                 "close the participant's view before the timing check"});
    });
    if (inUse)
        return;
    timingView_ = std::make_unique<TimingCheckView>(
        seconds, clock_, [this](const yabane::TimingCheck& check) { timingChecked(check); },
        viewTimers_ ? viewTimers_() : nullptr);
    QScreen* screen = planBox_->participantScreen();
    timingView_->present(screen ? screen : stimulus_.window().screen());
}

void MeasurementWindow::timingChecked(const yabane::TimingCheck& check)
{
    checks_[check.screen] = yabane::timingCheckRecord(check);
    const yabane::TimingFigures f = yabane::timingFigures(check.frameTimes);
    checkNote_ = tr("タイミング確認 %1: %2 Hz、SD %3 ms、遅れたフレーム %4 / %5")
                     .arg(QString::fromStdString(check.screen), DataTable::decimal(f.refreshHz, 2),
                          DataTable::decimal(f.intervalSdMs, 3), QString::number(f.late), QString::number(f.intervals));
    guarded([&] {
        const std::string results = run_.session().results() ? path_->text().toStdString() : std::string();
        const std::string folder = results.empty() ? QDir::currentPath().toStdString()
                                                   : QFileInfo(QString::fromStdString(results)).absolutePath().toStdString();
        const auto files = saveTimingCheck(check, folder, interfaceLanguage());
        checkNote_ += tr("（%1）").arg(QString::fromStdString(std::filesystem::path(files.csv).filename().string()));
    });
}

void MeasurementWindow::present()
{
    yabane::StudyOpening opening;
    guarded([&] {
        // Bad settings are refused before the view opens.
        const auto grey = planBox_->backgroundGrey();
        opening.blankMs = planBox_->blankMilliseconds();
        opening.breakEvery = planBox_->breakEvery();
        opening.instructions = instructions();
        if (const auto* plan = run_.plan()) {
            opening.form = yabane::participantFormFor(plan->path);
            // A participant resumed is not asked again.
            if (const auto row = run_.session().participantRow(); row && opening.form.asks())
                opening.earlier = yabane::ParticipantAnswers{row->consented, row->answers};
        }
        if (!view_)
            view_ = std::make_unique<ParticipantView>(
                stimulus_.testImage(), stimulus_.comparisonImage(), engine_, [this] { showSession(); },
                viewTimers_ ? viewTimers_() : nullptr);
        // White, the canvases' own background, unless a grey is chosen.
        surroundGrey_ = grey.value_or(255);
        view_->setSurround(grey ? QColor(*grey, *grey, *grey) : QColor(255, 255, 255));
        QScreen* screen = planBox_->participantScreen();
        view_->present(screen ? screen : stimulus_.window().screen());
    });
    if (!viewShown())
        return;
    intakeNote_.clear();
    engine_.open(std::move(opening));
}

// The participant's answers, into the participants file beside the results file before the
// first trial (and completed after the last); kept and tried again with each trial recorded when
// the write fails.
void MeasurementWindow::keepParticipant(const yabane::ParticipantAnswers& answers)
{
    if (!engine_.form().asks())
        return;
    guarded([&] {
        run_.session().keepParticipant(engine_.form().columns(), answers.consented, answers.answers,
                                       yabane::localTimeIso8601());
    });
    showState();
}
