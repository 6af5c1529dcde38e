#include "app/main_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>

#include "app/door_icon.h"
#include "app/font.h"
#include "app/stimulus_save.h"
#include "stimulus/comparison_stimulus.h"
#include "stimulus/finned_stimulus.h"

using yabane::IntegerField;

TForm1::TForm1(ErrorReporter& reporter, QWidget* parent)
    : QWidget(parent), reporter_(reporter), parameters_(setUpForm())
{
    fitLabelsToCaptions();
    move(6, 10);
    Image1->setCanvas(&test_);
    Image2->setCanvas(&comparison_);
    RadioGroup1->adoptItems();
    RadioGroup3->adoptItems();
    BitBtn1->setIcon(doorIcon());
    BitBtn1->setIconSize(QSize(24, 24));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Button1, Button2, Button3, BitBtn1, RadioGroup1Item0, RadioGroup1Item1,
                                         RadioGroup1Item2, RadioGroup1Item3, RadioGroup3Item0, RadioGroup3Item1})
        w->installEventFilter(this);
    BitBtn1->setFocus();
    nameForAssistiveTechnology();
    connectEvents();
}

// Fields are named by their caption labels (their buddies in the form); here the unit labels
// become descriptions, the colour fields get their channel, and the images their headings.
void TForm1::nameForAssistiveTechnology()
{
    const std::pair<QWidget*, QLabel*> units[] = {
        {Edit9, Label17}, {Edit8, Label15},  {Edit10, Label19},    {Edit11, Label21},
        {Edit2, Label2},  {Edit1, Label4},   {Edit7, Label13},     {Edit5, Label10},
        {Edit6, Label11}, {Edit12, Label23}, {SpinEdit2, Label24}, {SpinEdit1, Label25},
    };
    for (auto [field, unit] : units)
        field->setAccessibleDescription(unit->text());
    const std::pair<QWidget*, const char*> channels[] = {{Edit4, "赤"}, {Edit13, "緑"}, {Edit14, "青"}};
    for (auto [field, channel] : channels)
        field->setAccessibleName(Label29->text() + u' ' + QString::fromUtf8(channel));
    Image1->setAccessibleName(QString::fromUtf8("テスト刺激"));
    Image2->setAccessibleName(QString::fromUtf8("比較刺激"));
}

// Builds the controls from the form definition, in the window's font; runs before the parameter
// set that reads them is made.
WindowControls TForm1::setUpForm()
{
    setFont(designedFont());
    setupUi(this);
    return controls();
}

WindowControls TForm1::controls()
{
    WindowControls c;
    auto set = [&](IntegerField f, QLineEdit* edit) { c.fields[static_cast<std::size_t>(f)] = edit; };
    set(IntegerField::RegionLength, Edit1);
    set(IntegerField::RegionWidth, Edit2);
    set(IntegerField::RegionFrameThickness, Edit7);
    set(IntegerField::RegionFrameBrightness, Edit5);
    set(IntegerField::RegionInsideBrightness, Edit6);
    set(IntegerField::RegionColorRed, Edit4);
    set(IntegerField::RegionColorGreen, Edit13);
    set(IntegerField::RegionColorBlue, Edit14);
    set(IntegerField::FinBrightness, Edit9);
    set(IntegerField::FinThickness, Edit8);
    set(IntegerField::FinLength, Edit10);
    set(IntegerField::FinAngle, Edit11);
    set(IntegerField::StackGap, Edit12);
    c.figureKind = RadioGroup1;
    c.comparisonStart = RadioGroup3;
    c.comparisonLength = SpinEdit1;
    c.comparisonHeight = SpinEdit2;
    c.savePath = Edit3;
    c.comparisonLengthChanged = [this] { SpinEdit1Change(); };
    c.comparisonHeightChanged = [this] { SpinEdit2Change(); };
    return c;
}

void TForm1::connectEvents()
{
    connect(Button1, &QPushButton::clicked, this, [this] { runHandler(&TForm1::Button1Click); });
    connect(Button2, &QPushButton::clicked, this, [this] { runHandler(&TForm1::Button2Click); });
    connect(Button3, &QPushButton::clicked, this, [this] { runHandler(&TForm1::Button3Click); });
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(Edit6, &QLineEdit::textChanged, this, [this] { runHandler(&TForm1::Button1Click); });
    connect(RadioGroup1, &RadioGroup::itemClicked, this, [this] { runHandler(&TForm1::RadioGroup1Click); });
    connect(RadioGroup3, &RadioGroup::itemClicked, this, [this] { runHandler(&TForm1::RadioGroup3Click); });
    connect(SpinEdit1, &SpinEdit::changed, this, [this] { runHandler(&TForm1::SpinEdit1Change); });
    connect(SpinEdit2, &SpinEdit::changed, this, [this] { runHandler(&TForm1::SpinEdit2Change); });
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

void TForm1::presentCondition(const std::array<QString, yabane::kIntegerFields.size()>& texts, int figureKind,
                              int comparisonStart)
{
    const WindowControls c = controls();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QSignalBlocker quiet(c.fields[i]);
        c.fields[i]->setText(texts[i]);
    }
    RadioGroup1->setItemIndex(figureKind);
    RadioGroup3->setItemIndex(comparisonStart);
    drawTest();
}

void TForm1::create()
{
    runHandler(&TForm1::FormCreate);
}

// While a message box is open, nothing of ours runs: a spin button's repeat timer or a queued event
// reaching the box's own event loop would otherwise open a box on top of the box, without end.
// An error also ends a spin button's auto-repeat, whose release the box would swallow.
void TForm1::runHandler(void (TForm1::*handler)())
{
    if (reporting_)
        return;
    QString failure, details;
    try {
        (this->*handler)();
    } catch (const yabane::Error& e) {
        failure = QString::fromUtf8(e.what());
        details = QString::fromStdString(e.cause());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    Image1->refresh();
    Image2->refresh();
    if (failure.isNull())
        return;
    SpinEdit1->endRepeat();
    SpinEdit2->endRepeat();
    reporting_ = true;
    reporter_.showError(this, applicationTitle(QCoreApplication::applicationFilePath()), boxMessage(failure), details);
    reporting_ = false;
}

void TForm1::FormCreate()
{
    Button1Click();
}

void TForm1::Button1Click()
{
    struct Presetting {
        bool& flag;
        explicit Presetting(bool& f) : flag(f) { flag = true; }
        ~Presetting() { flag = false; }
    };
    {
        const Presetting presetting(presetting_);
        yabane::drawFinnedStimulus(parameters_, test_, comparison_);
    }
    if (listener_)
        listener_->testDrawn();
}

void TForm1::Button2Click()
{
    yabane::drawComparisonStimulus(parameters_, comparison_);
}

void TForm1::Button3Click()
{
    yabane::saveTestStimulus(parameters_, test_);
    Button1->setFocus();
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
        listener_->comparisonChanged();
    Button2Click();
}

void TForm1::SpinEdit2Change()
{
    if (listener_ && !presetting_)
        listener_->comparisonChanged();
    Button2Click();
}

// A plain C on a button or a radio item presses the close button, as its accelerator does.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::NoModifier) {
            BitBtn1->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
