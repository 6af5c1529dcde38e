#include "app/measurement_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/figure_kind_caption.h"
#include "app/participant_view.h"
#include "app/pitch_check.h"
#include "app/results_plot.h"
#include "app/spin_edit.h"
#include "export/save.h"
#include "measurement/methods_text.h"
#include "measurement/plan_progress.h"
#include "measurement/summary.h"
#include "stimulus/vocabulary.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString optionalNumber(const std::optional<double>& v, int decimals)
{
    return v ? number(*v, decimals) : QString();
}

std::optional<double> positiveNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && v > 0 ? std::optional(v) : std::nullopt;
}

void fillRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// A captioned row of a form: the caption is the first widget's buddy and accessible name; the
// first widget takes the spare width, the others (buttons) follow it.
void addCaptionedRow(QFormLayout* form, const char* caption, std::initializer_list<QWidget*> widgets)
{
    auto* label = new QLabel(u(caption));
    QWidget* field = *widgets.begin();
    label->setBuddy(field);
    field->setAccessibleName(u(caption));
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w, w == field ? 1 : 0);
    form->addRow(label, row);
}

QTableWidget* makeTable(const QStringList& headers, const QString& name)
{
    auto* table = new QTableWidget(0, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->setAccessibleName(name);
    return table;
}

}  // namespace

MeasurementWindow::MeasurementWindow(TForm1& form, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form), participant_(new QLineEdit), path_(new QLineEdit),
      distance_(new QLineEdit), pitch_(new QLineEdit), recordButton_(new QPushButton(u("記録"))), state_(new QLabel),
      trials_(makeTable({u("試行"), u("状態"), u("図形"), u("角度"), u("開始"), u("PSE"), u("誤差 px"), u("誤差 %"),
                         u("調整回数"), u("秒")},
                        u("この回の試行"))),
      summary_(
          makeTable({u("図形"), u("角度"), u("長さ"), u("n"), u("平均PSE"), u("SD"), u("SE"), u("誤差 px"), u("誤差 %"),
                     u("上昇 n"), u("上昇 平均"), u("下降 n"), u("下降 平均"), u("PSE °"), u("誤差 °")},
                    u("集計"))),
      plot_(new ResultsPlot), retry_(new QTimer(this)), tabs_(new QTabWidget), planPath_(new QLineEdit),
      seed_(new QLineEdit), blank_(new QLineEdit(QStringLiteral("500"))), grey_(new QLineEdit), screens_(new QComboBox),
      progress_(new QLabel)
{
    setWindowTitle(u("測定記録"));
    setFont(form.font());
    session_.setVersion("yabane " YABANE_VERSION);

    auto* browse = new QPushButton(u("参照…"));
    auto* open = new QPushButton(u("開く"));
    auto* check = new QPushButton(u("ピッチ確認…"));
    auto* undo = new QPushButton(u("直前の試行を取り消す"));
    auto* exportSummaryButton = new QPushButton(u("集計をCSVで保存…"));
    auto* exportPlotButton = new QPushButton(u("グラフを保存…"));
    auto* methods = new QPushButton(u("方法の記述…"));

    auto* form1 = new QFormLayout;
    addCaptionedRow(form1, "参加者ID", {participant_});
    addCaptionedRow(form1, "記録ファイル", {path_, browse, open});
    addCaptionedRow(form1, "視距離 (mm)", {distance_});
    addCaptionedRow(form1, "画素ピッチ (mm)", {pitch_, check});

    auto* actions = new QHBoxLayout;
    recordButton_->setToolTip(u("Ctrl+R"));
    actions->addWidget(recordButton_);
    actions->addWidget(undo);
    actions->addWidget(state_, 1);

    auto* summaryPage = new QWidget;
    auto* summaryLayout = new QVBoxLayout(summaryPage);
    summaryLayout->addWidget(summary_);
    summaryLayout->addWidget(exportSummaryButton, 0, Qt::AlignRight);
    auto* plotPage = new QWidget;
    auto* plotLayout = new QVBoxLayout(plotPage);
    plotLayout->addWidget(plot_);
    plotLayout->addWidget(exportPlotButton, 0, Qt::AlignRight);
    tabs_->addTab(trials_, u("試行"));
    tabs_->addTab(summaryPage, u("集計"));
    tabs_->addTab(plotPage, u("グラフ"));

    // Everything scrolls, so that the window fits a small screen (1080 rows at 150 % leave 720):
    // it asks for more height than that.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(form1);
    layout->addLayout(actions);
    layout->addWidget(makePlanBox());
    layout->addWidget(tabs_, 1);
    layout->addWidget(methods, 0, Qt::AlignRight);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    resize(760, std::min(760, screen()->availableGeometry().height() - 40));

    connect(recordButton_, &QPushButton::clicked, this, [this] { record(); });
    connect(undo, &QPushButton::clicked, this, [this] { undoLast(); });
    connect(open, &QPushButton::clicked, this, [this] { openResults(path_->text()); });
    connect(path_, &QLineEdit::returnPressed, this, [this] { openResults(path_->text()); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getSaveFileName(this, u("記録ファイル"), path_->text(), u("CSV (*.csv)"),
                                                       nullptr, QFileDialog::DontConfirmOverwrite);
        if (!p.isEmpty())
            openResults(p);
    });
    connect(participant_, &QLineEdit::textChanged, this,
            [this](const QString& id) { session_.setParticipant(id.toStdString()); });
    connect(distance_, &QLineEdit::textChanged, this, [this] { readViewing(); });
    connect(pitch_, &QLineEdit::textChanged, this, [this] { readViewing(); });
    connect(check, &QPushButton::clicked, this, [this] { showPitchCheck(); });
    connect(exportSummaryButton, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getSaveFileName(this, u("集計"), QString(), u("CSV (*.csv)"));
        if (!p.isEmpty())
            exportSummary(p);
    });
    connect(exportPlotButton, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getSaveFileName(this, u("グラフ"), QString(), u("PNG (*.png);;SVG (*.svg)"));
        if (!p.isEmpty())
            exportPlot(p);
    });
    connect(methods, &QPushButton::clicked, this, [this] { saveMethods(); });
    // Unsaved trials are tried again every few seconds, quietly; the table shows what is waiting.
    retry_->setInterval(5000);
    connect(retry_, &QTimer::timeout, this, [this] {
        try {
            session_.writePending();
        } catch (const std::exception&) {
            return;
        }
        refresh();
    });

    for (QWidget* window : {static_cast<QWidget*>(&form_), static_cast<QWidget*>(this)}) {
        auto* recordKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), window);
        connect(recordKey, &QShortcut::activated, this, [this] { record(); });
        auto* showKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), window);
        connect(showKey, &QShortcut::activated, this, [this] {
            show();
            raise();
            activateWindow();
        });
    }
    form_.installEventFilter(this);
    form_.setDrawListener(this);
    testDrawn();  // the start-up draw has shown the first trial's figure
    refresh();
}

// The 計画 box: the plan file, the seed, the participant's screen and view, and the progress.
QWidget* MeasurementWindow::makePlanBox()
{
    auto* planBrowse = new QPushButton(u("参照…"));
    auto* planStart = new QPushButton(u("計画を開始"));
    auto* presentButton = new QPushButton(u("参加者画面を開く"));
    auto* planBox = new QGroupBox(u("計画"));
    auto* planForm = new QFormLayout(planBox);
    addCaptionedRow(planForm, "計画ファイル", {planPath_, planBrowse, planStart});
    addCaptionedRow(planForm, "シード", {seed_});
    addCaptionedRow(planForm, "画面", {screens_, presentButton});
    addCaptionedRow(planForm, "空白 (ms)", {blank_});
    addCaptionedRow(planForm, "背景の灰色 (0–255)", {grey_});
    planForm->addRow(progress_);
    seed_->setPlaceholderText(u("空欄: 記録ファイルのもの、なければ新しく"));
    grey_->setPlaceholderText(u("空欄: ウィンドウの背景"));
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const QSize size = screen->geometry().size() * screen->devicePixelRatio();
        screens_->addItem(QString("%1 (%2x%3)").arg(screen->name()).arg(size.width()).arg(size.height()));
    }
    screens_->setCurrentIndex(screens.size() > 1 ? 1 : 0);  // the second screen when there is one

    connect(planBrowse, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getOpenFileName(this, u("計画ファイル"), planPath_->text(), u("CSV (*.csv)"));
        if (!p.isEmpty())
            planPath_->setText(p);
    });
    connect(planStart, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const std::uint64_t seed = seed_->text().trimmed().toULongLong(&ok);
        startPlan(planPath_->text(), ok ? std::optional(seed) : std::nullopt);
    });
    connect(presentButton, &QPushButton::clicked, this, [this] { present(); });
    return planBox;
}

MeasurementWindow::~MeasurementWindow()
{
    view_.reset();
    form_.removeEventFilter(this);
    form_.setDrawListener(nullptr);
}

double MeasurementWindow::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MeasurementWindow::guarded(const std::function<void()>& action)
{
    QString failure, details;
    try {
        action();
    } catch (const yabane::Error& e) {
        failure = QString::fromUtf8(e.what());
        details = QString::fromStdString(e.cause());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    refresh();
    if (!failure.isNull())
        form_.reporter().showError(this, applicationTitle(QCoreApplication::applicationFilePath()), boxMessage(failure),
                                   details);
}

void MeasurementWindow::testDrawn()
{
    const auto& p = form_.parameters();
    yabane::Condition c;
    try {
        for (auto field : yabane::kIntegerFields)
            c.fields[static_cast<std::size_t>(field)] = p.read(field);
    } catch (const yabane::Error&) {
        return;  // the draw did not finish
    }
    c.figureKind = p.FigureKind();
    session_.trialStarted(c, p.ComparisonStart(), p.ComparisonLength(), p.ComparisonHeight(), now());
}

void MeasurementWindow::comparisonChanged()
{
    session_.comparisonChanged();
}

void MeasurementWindow::openResults(const QString& path)
{
    path_->setText(path);
    guarded([&] { session_.openResults(path.toStdString()); });
}

void MeasurementWindow::setParticipant(const QString& id)
{
    participant_->setText(id);
}

void MeasurementWindow::readViewing()
{
    session_.setViewing(positiveNumber(distance_->text()), positiveNumber(pitch_->text()));
}

void MeasurementWindow::record()
{
    const QScreen* screen = form_.screen();
    if (screen) {
        const QSize size = screen->geometry().size() * screen->devicePixelRatio();
        session_.setScreen(
            QString("%1x%2 @%3").arg(size.width()).arg(size.height()).arg(screen->devicePixelRatio()).toStdString());
    }
    // A trial under way is recorded (or kept, when it cannot be written) whatever happens next.
    const bool recorded = session_.trialUnderWay();
    guarded([&] {
        const auto& p = form_.parameters();
        session_.record(p.ComparisonLength(), p.ComparisonHeight(), now(), yabane::localTimeIso8601());
    });
    // The next trial starts from the preset, as every trial does.
    if (recorded)
        showNextTrial();
}

void MeasurementWindow::undoLast()
{
    bool undone = false;
    guarded([&] { undone = session_.undoLast(yabane::localTimeIso8601()); });
    if (plan_ && undone)
        presentNextTrial();  // a voided trial of the plan is run again
}

void MeasurementWindow::exportSummary(const QString& path)
{
    guarded([&] {
        const std::string csv = yabane::summaryCsv(yabane::summarize(session_.validTrials()));
        yabane::saveFile(path.toStdString(), std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
    });
}

void MeasurementWindow::exportPlot(const QString& path)
{
    guarded([&] {
        if (path.endsWith(".svg", Qt::CaseInsensitive))
            plot_->saveSvg(path);
        else
            plot_->savePng(path);
    });
}

QString MeasurementWindow::methodsText() const
{
    const auto m = yabane::methodsText(session_.validTrials());
    return QString::fromStdString(m.japanese) + "\n\n" + QString::fromStdString(m.english) + "\n";
}

// Shown to copy from, and saved beside the results file as <results>.methods.txt.
void MeasurementWindow::saveMethods()
{
    const QString text = methodsText();
    guarded([&] {
        if (const auto* file = session_.results()) {
            const QByteArray bytes = text.toUtf8();
            yabane::saveFile(
                file->path() + ".methods.txt",
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        }
    });
    QDialog dialog(this);
    dialog.setWindowTitle(u("方法の記述"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(text);
    view->setReadOnly(true);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 360);
    dialog.exec();
}

void MeasurementWindow::showPitchCheck()
{
    if (const auto pitch = askPixelPitch(this))
        pitch_->setText(QString::number(*pitch, 'f', 5));
}

void MeasurementWindow::refresh()
{
    const auto& trials = session_.trials();
    trials_->setRowCount(int(trials.size()));
    int pending = 0;
    for (int r = 0; r < int(trials.size()); ++r) {
        const auto& t = trials[std::size_t(r)].trial;
        const bool saved = trials[std::size_t(r)].saved;
        pending += saved ? 0 : 1;
        QString status = t.status == yabane::TrialStatus::Void ? u("取消") : u("記録");
        if (!saved)
            status += u("（未保存）");
        fillRow(trials_, r,
                {QString::number(t.number), status, kindCaption(t.condition.figureKind),
                 QString::number(t.condition.field(yabane::IntegerField::FinAngle)),
                 t.comparisonStart == yabane::csLarger ? u("大きい方から") : u("小さい方から"),
                 QString::number(t.comparisonLength), QString::number(t.errorPixels()),
                 optionalNumber(t.errorPercent(), 2), QString::number(t.steps), number(t.seconds, 1)});
    }
    trials_->scrollToBottom();
    pending > 0 ? retry_->start() : retry_->stop();

    const auto summary = yabane::summarize(session_.validTrials());
    summary_->setRowCount(int(summary.size()));
    for (int r = 0; r < int(summary.size()); ++r) {
        const auto& s = summary[std::size_t(r)];
        fillRow(summary_, r,
                {kindCaption(s.condition.figureKind),
                 QString::number(s.condition.field(yabane::IntegerField::FinAngle)),
                 QString::number(s.condition.field(yabane::IntegerField::RegionLength)), QString::number(s.n),
                 number(s.meanPse, 2), optionalNumber(s.sdPse, 2), optionalNumber(s.sePse, 2),
                 number(s.meanErrorPixels, 2), optionalNumber(s.meanErrorPercent, 2), QString::number(s.ascending.n),
                 optionalNumber(s.ascending.meanPse, 2), QString::number(s.descending.n),
                 optionalNumber(s.descending.meanPse, 2), optionalNumber(s.meanPseDegrees, 3),
                 optionalNumber(s.meanErrorDegrees, 3)});
    }
    plot_->show(summary);

    QString text = session_.results() ? QString::fromStdString(session_.results()->path()) : u("記録ファイル未選択");
    if (pending > 0)
        text += u("　未保存 %1 件").arg(pending);
    state_->setText(text);
    progress_->setText(planProgress());
}

void MeasurementWindow::startPlan(const QString& path, std::optional<std::uint64_t> seed)
{
    planPath_->setText(path);
    guarded([&] {
        if (!session_.results())
            throw yabane::Error("計画を始める前に記録ファイルを選んでください");
        if (session_.participant().empty())
            throw yabane::Error("計画を始める前に参加者IDを入力してください");
        const std::string file = path.toStdString();
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw yabane::Error("計画ファイル " + file + " を開けません", std::strerror(errno));
        Plan plan;
        plan.name = std::filesystem::path(file).filename().string();
        plan.conditions = yabane::readPlan(in);
        if (!seed)
            seed = yabane::recordedSeed(session_.validTrials(), session_.participant(), plan.name);
        if (!seed)
            seed = std::random_device{}();
        plan.seed = *seed;
        plan.order = yabane::trialOrder(plan.conditions, plan.seed);
        plan_ = std::move(plan);
        seed_->setText(QString::number(*seed));
        session_.setPlan(plan_->name, plan_->seed);
    });
    if (plan_)
        presentNextTrial();
}

// Shows the first trial of the plan not yet recorded: the window's fields as the trial gives them,
// one test draw, and in the participant's view the blank interval first.
void MeasurementWindow::presentNextTrial()
{
    const auto left = yabane::trialsLeft(plan_->conditions, plan_->order, session_.validTrials(),
                                         session_.participant(), plan_->name, plan_->seed);
    plan_->left = left.size();
    if (left.empty()) {
        closeParticipantView();
        refresh();
        tabs_->setCurrentIndex(1);
        show();
        raise();
        return;
    }
    const yabane::PlannedTrial& trial = plan_->order[left.front()];
    const yabane::PlannedCondition& c = plan_->conditions[trial.condition];
    std::array<QString, yabane::kIntegerFields.size()> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::fromStdString(c.fields[i] ? *c.fields[i]
                                                      : std::string(yabane::defaultText(yabane::kIntegerFields[i])));
    form_.presentCondition(texts, c.figureKind, trial.comparisonStart);
    blankThenShowInView();
    refresh();
}

QString MeasurementWindow::planProgress() const
{
    if (!plan_)
        return {};
    const std::size_t total = plan_->order.size();
    if (plan_->left == 0)
        return u("計画の %1 試行をすべて記録しました（シード %2）").arg(total).arg(plan_->seed);
    return u("試行 %1 / %2　残り %3（シード %4）")
        .arg(total - plan_->left + 1)
        .arg(total)
        .arg(plan_->left)
        .arg(plan_->seed);
}

int MeasurementWindow::blankMilliseconds() const
{
    bool ok = false;
    const int ms = blank_->text().trimmed().toInt(&ok);
    if (!ok || ms < 0)
        throw yabane::Error("空白の長さ (ms) は 0 以上の整数で入力してください");
    return ms;
}

QColor MeasurementWindow::backgroundGrey() const
{
    const QString text = grey_->text().trimmed();
    if (text.isEmpty())
        return form_.palette().window().color();
    bool ok = false;
    const int grey = text.toInt(&ok);
    if (!ok || grey < 0 || grey > 255)
        throw yabane::Error("背景の灰色は 0 から 255 の整数で入力してください");
    return QColor(grey, grey, grey);
}

void MeasurementWindow::setBlankMilliseconds(int ms)
{
    blank_->setText(QString::number(ms));
}

void MeasurementWindow::setBackgroundGrey(int grey)
{
    grey_->setText(QString::number(grey));
}

void MeasurementWindow::present()
{
    guarded([&] {
        const QColor grey = backgroundGrey();
        blankMilliseconds();  // a bad interval is refused before the view opens
        if (!view_) {
            view_ = std::make_unique<ParticipantView>(form_.testImage(), form_.comparisonImage(), *form_.SpinEdit1,
                                                      *form_.SpinEdit2,
                                                      ParticipantViewActions{
                                                          .record = [this] { record(); },
                                                          .shown = [this] { session_.trialShown(now()); },
                                                          .left = [this] { refresh(); },
                                                      });
        }
        view_->setBackground(grey);
        const auto screens = QGuiApplication::screens();
        const int index = screens_->currentIndex();
        view_->present(index >= 0 && index < screens.size() ? screens[index] : form_.screen());
        // The trial on screen starts again, as the participant first sees it.
    });
    if (view_ && view_->isVisible())
        showNextTrial();
}

// The plan's next trial, or outside a plan a test draw, shown after the blank in the view.
void MeasurementWindow::showNextTrial()
{
    if (plan_) {
        presentNextTrial();
        return;
    }
    form_.drawTest();
    blankThenShowInView();
}

void MeasurementWindow::blankThenShowInView()
{
    if (view_ && view_->isVisible())
        guarded([&] { view_->blankThenShow(blankMilliseconds()); });
}

void MeasurementWindow::closeParticipantView()
{
    if (view_ && view_->isVisible())
        view_->close();
}

// In the main window a trial's first frame is the first repaint after its test draw; it reaches the
// window system once the update request has been handled, so the time is taken just after it.
bool MeasurementWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &form_ && event->type() == QEvent::UpdateRequest && !(view_ && view_->isVisible()))
        QTimer::singleShot(0, this, [this] { session_.trialShown(now()); });
    return QWidget::eventFilter(watched, event);
}
