#include "app/main_window.h"

#include <filesystem>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>

#include "app/door_icon.h"
#include "app/font.h"
#include "app/stimulus_save.h"
#include "app/ui_main_window.h"
#include "stimulus/comparison_stimulus.h"
#include "stimulus/finned_stimulus.h"

using yabane::IntegerField;

TForm1::TForm1(EventBoundary& boundary, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), boundary_(boundary), parameters_(setUpForm())
{
    fitLabelsToCaptions();
    move(6, 10);
    ui_->Image1->setCanvas(&test_);
    ui_->Image2->setCanvas(&comparison_);
    ui_->RadioGroup1->adoptItems();
    ui_->RadioGroup3->adoptItems();
    ui_->BitBtn1->setIcon(doorIcon());
    ui_->BitBtn1->setIconSize(QSize(24, 24));
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_->Button1, ui_->Button2, ui_->Button3, ui_->BitBtn1, ui_->RadioGroup1Item0, ui_->RadioGroup1Item1,
             ui_->RadioGroup1Item2, ui_->RadioGroup1Item3, ui_->RadioGroup3Item0, ui_->RadioGroup3Item1})
        w->installEventFilter(this);
    ui_->BitBtn1->setFocus();
    nameForAssistiveTechnology();
    connectEvents();
}

// Fields are named by their caption labels (their buddies in the form); here the unit labels
// become descriptions, the colour fields get their channel, and the images their headings.
void TForm1::nameForAssistiveTechnology()
{
    const std::pair<QWidget*, QLabel*> units[] = {
        {ui_->Edit9, ui_->Label17},  {ui_->Edit8, ui_->Label15},     {ui_->Edit10, ui_->Label19},
        {ui_->Edit11, ui_->Label21}, {ui_->Edit2, ui_->Label2},      {ui_->Edit1, ui_->Label4},
        {ui_->Edit7, ui_->Label13},  {ui_->Edit5, ui_->Label10},     {ui_->Edit6, ui_->Label11},
        {ui_->Edit12, ui_->Label23}, {ui_->SpinEdit2, ui_->Label24}, {ui_->SpinEdit1, ui_->Label25},
    };
    for (auto [field, unit] : units)
        field->setAccessibleDescription(unit->text());
    const std::pair<QWidget*, const char*> channels[] = {{ui_->Edit4, "赤"}, {ui_->Edit13, "緑"}, {ui_->Edit14, "青"}};
    for (auto [field, channel] : channels)
        field->setAccessibleName(ui_->Label29->text() + u' ' + QString::fromUtf8(channel));
    // A spin editor's own text field answers to the editor's caption too.
    for (auto [spin, caption] : {std::pair{ui_->SpinEdit1, ui_->Label5}, std::pair{ui_->SpinEdit2, ui_->Label6}})
        spin->lineEdit()->setAccessibleName(caption->text());
    ui_->Image1->setAccessibleName(tr("テスト刺激"));
    ui_->Image2->setAccessibleName(tr("比較刺激"));
}

// Builds the controls from the form definition, in the window's font; runs before the parameter
// set that reads them is made.
WindowControls TForm1::setUpForm()
{
    setFont(designedFont());
    ui_->setupUi(this);
    return controls();
}

WindowControls TForm1::controls()
{
    WindowControls c;
    auto set = [&](IntegerField f, QLineEdit* edit) { c.fields[static_cast<std::size_t>(f)] = edit; };
    set(IntegerField::RegionLength, ui_->Edit1);
    set(IntegerField::RegionWidth, ui_->Edit2);
    set(IntegerField::RegionFrameThickness, ui_->Edit7);
    set(IntegerField::RegionFrameBrightness, ui_->Edit5);
    set(IntegerField::RegionInsideBrightness, ui_->Edit6);
    set(IntegerField::RegionColorRed, ui_->Edit4);
    set(IntegerField::RegionColorGreen, ui_->Edit13);
    set(IntegerField::RegionColorBlue, ui_->Edit14);
    set(IntegerField::FinBrightness, ui_->Edit9);
    set(IntegerField::FinThickness, ui_->Edit8);
    set(IntegerField::FinLength, ui_->Edit10);
    set(IntegerField::FinAngle, ui_->Edit11);
    set(IntegerField::StackGap, ui_->Edit12);
    c.figureKind = ui_->RadioGroup1;
    c.comparisonStart = ui_->RadioGroup3;
    c.comparisonLength = ui_->SpinEdit1;
    c.comparisonHeight = ui_->SpinEdit2;
    c.savePath = ui_->Edit3;
    c.comparisonLengthChanged = [this] { SpinEdit1Change(); };
    c.comparisonHeightChanged = [this] { SpinEdit2Change(); };
    return c;
}

void TForm1::connectEvents()
{
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { runHandler(&TForm1::Button1Click); });
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { runHandler(&TForm1::Button2Click); });
    connect(ui_->Button3, &QPushButton::clicked, this, [this] { runHandler(&TForm1::Button3Click); });
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->Edit6, &QLineEdit::textChanged, this, [this] { runHandler(&TForm1::Button1Click); });
    connect(ui_->RadioGroup1, &RadioGroup::itemClicked, this, [this] { runHandler(&TForm1::RadioGroup1Click); });
    connect(ui_->RadioGroup3, &RadioGroup::itemClicked, this, [this] { runHandler(&TForm1::RadioGroup3Click); });
    connect(ui_->SpinEdit1, &SpinEdit::changed, this, [this] { runHandler(&TForm1::SpinEdit1Change); });
    connect(ui_->SpinEdit2, &SpinEdit::changed, this, [this] { runHandler(&TForm1::SpinEdit2Change); });
}

// Labels grow from their designed corner to show the whole caption in whatever font stands in for
// the designed one (the designed widths are those the designed font measured).
void TForm1::fitLabelsToCaptions()
{
    for (QLabel* label : findChildren<QLabel*>()) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (needed > label->width())
            label->resize(needed, label->height());
    }
}

void TForm1::presentCondition(const yabane::Presentation& presentation)
{
    const WindowControls c = controls();
    for (std::size_t i = 0; i < presentation.texts.size(); ++i) {
        const QSignalBlocker quiet(c.fields[i]);
        c.fields[i]->setText(QString::fromStdString(presentation.texts[i]));
    }
    ui_->RadioGroup1->setItemIndex(presentation.figureKind);
    ui_->RadioGroup3->setItemIndex(presentation.comparisonStart);
    runHandler([&] { testDraw(&presentation); });
}

void TForm1::stepComparison(int lengthSteps, int heightSteps)
{
    if (lengthSteps)
        ui_->SpinEdit1->stepBy(lengthSteps);
    if (heightSteps)
        ui_->SpinEdit2->stepBy(heightSteps);
}

void TForm1::create()
{
    runHandler(&TForm1::FormCreate);
}

// After every handler the images repaint; a failure also ends a spin button's auto-repeat, whose
// release the box would swallow.
void TForm1::runHandler(void (TForm1::*handler)())
{
    runHandler([&] { (this->*handler)(); });
}

void TForm1::runHandler(const std::function<void()>& handler)
{
    boundary_.run(this, handler, [this](bool failed) {
        ui_->Image1->refresh();
        ui_->Image2->refresh();
        if (listener_)
            listener_->imagesChanged();
        if (failed) {
            ui_->SpinEdit1->endRepeat();
            ui_->SpinEdit2->endRepeat();
        }
    });
}

void TForm1::FormCreate()
{
    Button1Click();
}

void TForm1::Button1Click()
{
    testDraw(nullptr);
}

// The test draw; a planned trial's own start sizes are set as part of its preset, through the spin
// editors' change path, so the window shows the trial's start and no step is counted for it.
void TForm1::testDraw(const yabane::Presentation* presentation)
{
    struct Presetting {
        bool& flag;
        explicit Presetting(bool& f) : flag(f) { flag = true; }
        ~Presetting() { flag = false; }
    };
    {
        const Presetting presetting(presetting_);
        yabane::drawFinnedStimulus(parameters_, test_, comparison_);
        yabane::presetStartSizes(presentation, parameters_);
    }
    if (listener_)
        listener_->testDrawn(presentation);
}

void TForm1::Button2Click()
{
    yabane::drawComparisonStimulus(parameters_, comparison_);
}

void TForm1::Button3Click()
{
    yabane::saveTestStimulus(parameters_, test_);
    // Where it went, on the path's tooltip: a path as typed may name a file of the current folder
    // (the designed "c:\stimulus.bmp" is one here), and the form has no line for it.
    const QString saved = QString::fromStdString(std::filesystem::absolute(parameters_.SavePath()).string());
    ui_->Edit3->setToolTip(tr("保存先: %1").arg(saved));
    ui_->Edit3->setAccessibleDescription(ui_->Edit3->toolTip());
    ui_->Button1->setFocus();
}

void TForm1::RadioGroup1Click()
{
    Button1Click();
}

void TForm1::RadioGroup3Click()
{
    Button1Click();
}

void TForm1::SpinEdit1Change()
{
    if (listener_ && !presetting_)
        listener_->comparisonStepped();
    Button2Click();
}

void TForm1::SpinEdit2Change()
{
    if (listener_ && !presetting_)
        listener_->comparisonStepped();
    Button2Click();
}

// A plain C on a button or a radio item presses the close button, as its accelerator does.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::NoModifier) {
            ui_->BitBtn1->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TForm1::~TForm1() = default;

// A repaint reaches the window system once its update request has been handled, so the time is
// taken just after it.
bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest && listener_)
        QTimer::singleShot(0, this, [this] {
            if (listener_)
                listener_->frameShown();
        });
    return QWidget::event(event);
}
