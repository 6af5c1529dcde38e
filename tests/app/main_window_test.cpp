/*
 * Drives the main window with simulated mouse and keyboard input and checks what a user would
 * meet: control texts, pictures, focus, layout and error messages. Expected pictures come by a
 * second route, mostly a test session that takes the same field texts and draws without the
 * window, and the two canvases are compared byte for byte. The fixture gives each test a new,
 * shown and active window whose errors go to a recorder instead of a box. The saving tests add a
 * temporary folder, and one of them runs the command-line renderer to compare its files with the
 * window's pictures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <unistd.h>

#include <fstream>

#include "app/event_boundary.h"
#include "app/font.h"
#include "app/main_window.h"
#include "designed_controls.h"
#include "export/bmp.h"
#include "fake_timers.h"
#include "stimulus/vocabulary.h"
#include "support/pixels.h"
#include "support/session.h"
#include "support/temporary_folder.h"

namespace {

using yabane::Canvas;
using yabane::IntegerField;

// Takes the place of the message box: it keeps the three texts of a report in parallel lists, so
// one index belongs to one error, and returns without waiting for a user. The size of messages is
// therefore the number of boxes that would have opened.
struct RecordingReporter : ErrorReporter {
    void showError(QWidget*, const QString& caption, const QString& message, const QString& detail) override
    {
        captions << caption;
        messages << message;
        details << detail;
        // Calling an empty std::function throws, and only a test that needs the hook sets it. The
        // report is already in the lists when the hook runs.
        if (whileOpen)
            whileOpen();
    }
    QStringList captions;
    QStringList messages;
    QStringList details;
    std::function<void()> whileOpen;  // runs as if inside the box's own event loop
};

using yabane::testing::sameBytes;

// The core's pictures for a set of fields, as a fresh start followed by one test draw.
struct Expected {
    yabane::testing::Session session;
    // The draw comes last so that it sees the kind, the start and every field text set before it.
    // With no arguments this gives the start-up pictures.
    explicit Expected(int kind = 0, int start = 0,
                      std::initializer_list<std::pair<IntegerField, const char*>> fields = {})
    {
        session.parameters.setFigureKind(kind);
        session.parameters.setComparisonStart(start);
        for (auto [f, t] : fields)
            session.set(f, t);
        session.clickDraw();
    }
};

// The members are built in the order declared: the boundary needs the reporter and the form needs
// the boundary. They are destroyed in reverse, so the form goes before what it was built from.
class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.create();
        form.show();
        QApplication::setActiveWindow(&form);
        // Focus and key tests depend on this: QApplication::focusWidget() is null while no window
        // of the application is active. A failed ASSERT in SetUp also keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    RecordingReporter reporter;
    EventBoundary boundary{reporter};
    TForm1 form{boundary};
};

TEST_F(Window, StartUpShowsTheDefaultStimuli)
{
    const Expected expected;
    EXPECT_TRUE(sameBytes(form.testImage(), expected.session.test));
    EXPECT_TRUE(sameBytes(form.comparisonImage(), expected.session.comparison));
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "120");
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit2")->text(), "20");
    // The close button has the focus at start-up; the tab order test and the Enter test at the end
    // start from this state.
    EXPECT_EQ(QApplication::focusWidget(), designed<QPushButton>(form, "BitBtn1"));
    EXPECT_TRUE(reporter.messages.isEmpty());
    // What is on screen is the canvas itself.
    EXPECT_EQ(designed<ImageView>(form, "Image1")->image().pixelColor(200, 200), QColor(255, 0, 0));
    // A 120 by 20 figure centred in a 400 by 400 picture begins at x = 200 - 60 = 140 and y = 200
    // - 10 = 190, the point read here.
    EXPECT_EQ(designed<ImageView>(form, "Image2")->image().pixelColor(140, 190), QColor(0, 0, 0));
}

// The designed form's initial texts are the ones the command line, plans and results files use.
TEST_F(Window, TheFormsDefaultsAreTheFieldTables)
{
    // The pairs are written out because the edit numbers do not follow the fields: the three
    // colour parts, for instance, are Edit4, Edit13 and Edit14.
    const std::pair<yabane::IntegerField, const char*> edits[] = {
        {IntegerField::RegionLength, "Edit1"},
        {IntegerField::RegionWidth, "Edit2"},
        {IntegerField::RegionFrameThickness, "Edit7"},
        {IntegerField::RegionFrameBrightness, "Edit5"},
        {IntegerField::RegionInsideBrightness, "Edit6"},
        {IntegerField::RegionColorRed, "Edit4"},
        {IntegerField::RegionColorGreen, "Edit13"},
        {IntegerField::RegionColorBlue, "Edit14"},
        {IntegerField::FinBrightness, "Edit9"},
        {IntegerField::FinThickness, "Edit8"},
        {IntegerField::FinLength, "Edit10"},
        {IntegerField::FinAngle, "Edit11"},
        {IntegerField::StackGap, "Edit12"},
    };
    for (const auto& [field, name] : edits) {
        // Both the text on screen and the text the parameters hand out are compared with the
        // table, so an edit linked to the wrong field shows up wherever the two defaults differ.
        EXPECT_EQ(designed<QLineEdit>(form, name)->text().toStdString(), yabane::defaultText(field)) << name;
        EXPECT_EQ(form.parameters().text(field), yabane::defaultText(field)) << name;
    }
    // A radio button's object name ends in its index, and that index must also be the row of the
    // caption table; reordering either one alone fails here.
    for (int kind = 0; kind < yabane::kFigureKindCount; ++kind)
        EXPECT_EQ(designed<QRadioButton>(form, ("RadioGroup1Item" + std::to_string(kind)).c_str())->text(),
                  QString::fromUtf8(yabane::kFigureKindTable[std::size_t(kind)].caption.data()));
    for (int start = 0; start < 2; ++start)
        EXPECT_EQ(designed<QRadioButton>(form, ("RadioGroup3Item" + std::to_string(start)).c_str())->text(),
                  QString::fromUtf8(yabane::kComparisonStartTable[std::size_t(start)].caption.data()));
}

TEST_F(Window, LayoutAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("ドルカネ錯視の測定（卒論用）"));
    EXPECT_EQ(form.size(), QSize(998, 697));
    struct Row {
        QWidget* widget;
        QRect geometry;
    } rows[] = {
        {designed<ImageView>(form, "Image1"), {88, 8, 400, 400}},
        {designed<ImageView>(form, "Image2"), {512, 8, 400, 400}},
        {designed<QPushButton>(form, "Button1"), {12, 452, 153, 65}},
        {designed<QPushButton>(form, "Button3"), {604, 568, 157, 45}},
        {designed<QPushButton>(form, "BitBtn1"), {844, 616, 149, 69}},
        {designed<QLineEdit>(form, "Edit3"), {576, 640, 249, 27}},
        {designed<SpinEdit>(form, "SpinEdit1"), {728, 452, 65, 29}},
        {designed<SpinEdit>(form, "SpinEdit2"), {728, 416, 65, 29}},
        {designed<RadioGroup>(form, "RadioGroup1"), {396, 452, 157, 113}},
        {designed<RadioGroup>(form, "RadioGroup3"), {588, 488, 305, 45}},
        {designed<QLineEdit>(form, "Edit4"), {416, 596, 49, 27}},
    };
    // QWidget::geometry() is relative to the parent widget, so these rectangles do not depend on
    // where the window stands on the screen.
    for (const auto& row : rows)
        EXPECT_EQ(row.widget->geometry(), row.geometry) << row.widget->objectName().toStdString();
    // Labels keep their designed corner and height (their width follows the caption).
    EXPECT_EQ(designed<QLabel>(form, "Label22")->pos(), QPoint(856, 536));
    EXPECT_EQ(designed<QLabel>(form, "Label22")->height(), 19);
    // Only a lower bound, since the width grows with the caption as the font renders it.
    EXPECT_GE(designed<QLabel>(form, "Label22")->width(), 169);
    // For the spin edits the colour is read from the inner line edit, the widget that holds the
    // number, and not from the surrounding control.
    for (QWidget* blue : {static_cast<QWidget*>(designed<QLineEdit>(form, "Edit1")),
                          static_cast<QWidget*>(designed<QLineEdit>(form, "Edit2")),
                          static_cast<QWidget*>(designed<SpinEdit>(form, "SpinEdit1")->lineEdit()),
                          static_cast<QWidget*>(designed<SpinEdit>(form, "SpinEdit2")->lineEdit())})
        EXPECT_EQ(blue->palette().color(QPalette::Text), QColor(0, 0, 255)) << blue->objectName().toStdString();
    // The path field keeps another colour, which shows that the blue is set on single controls and
    // not on the whole form.
    EXPECT_NE(designed<QLineEdit>(form, "Edit3")->palette().color(QPalette::Text), QColor(0, 0, 255));
    // The button must exist though it is hidden: designed() throws when the form has no control of
    // that name.
    EXPECT_FALSE(designed<QPushButton>(form, "Button2")->isVisible());
    EXPECT_EQ(designed<QLineEdit>(form, "Edit3")->text(), "c:\\stimulus.bmp");
    // The ampersand makes C the button's mnemonic, which is where the Alt+C shortcut tested
    // further down comes from.
    EXPECT_EQ(designed<QPushButton>(form, "BitBtn1")->text(), QString::fromUtf8("閉じる(&C)"));
    EXPECT_FALSE(designed<QPushButton>(form, "BitBtn1")->icon().isNull());
}

TEST_F(Window, TheDesignedFontResolvesToAJapaneseGothicAndTheCaptionsFit)
{
    EXPECT_EQ(resolvedFontFamily(), "IPAPGothic");
    // QFontInfo reports the family the font system really matched, while QFont::family() would
    // only repeat the one asked for. The test therefore needs this font to be installed.
    EXPECT_EQ(QFontInfo(designed<QLabel>(form, "Label1")->font()).family(), "IPAPGothic");
    EXPECT_EQ(designed<QLabel>(form, "Label1")->font().pixelSize(), 19);
    EXPECT_EQ(QFontInfo(designed<QLineEdit>(form, "Edit1")->font()).family(), "IPAPGothic");

    // Labels size themselves to their captions from their designed corner, and then meet no other
    // control.
    const auto labels = form.findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const std::string name = label->objectName().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
        for (QWidget* other : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isVisibleTo() leaves out controls hidden on purpose, such as Button2, which may
            // share their place with a label.
            if (other == label || !other->isVisibleTo(&form))
                continue;
            EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                << name << " meets " << other->objectName().toStdString();
        }
    }
    // Radio items show their whole captions.
    for (QRadioButton* item : form.findChildren<QRadioButton*>())
        EXPECT_LE(item->sizeHint().width(), item->width()) << item->objectName().toStdString();
}

// The focus starts on BitBtn1, the last in the order, so the first Tab wraps round to Button1 and
// the 21st comes back to BitBtn1.
TEST_F(Window, TabOrderFollowsTheDesign)
{
    // A radio group is a single stop, at its selected item. The two entries called "edit" have the
    // same name, so a swap of those two would not be noticed here.
    const QStringList expected = {"Button1",
                                  "Edit1",
                                  "Edit2",
                                  "Edit5",
                                  "Edit6",
                                  "Edit7",
                                  "Edit8",
                                  "Edit9",
                                  "Edit10",
                                  "Edit11",
                                  "RadioGroup1Item0",
                                  "Edit12",
                                  "edit",
                                  "edit",
                                  "Button3",
                                  "Edit3",
                                  "RadioGroup3Item0",
                                  "Edit4",
                                  "Edit13",
                                  "Edit14",
                                  "BitBtn1"};
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whatever holds the focus at that moment, so each step starts where the
        // last one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(Window, AnotherFigureKindRedrawsBothAndResetsTheComparison)
{
    // Moves the length off its preset, 120 to 121; otherwise the return to 120 below could not be
    // told from no reset at all.
    QTest::mouseClick(designed<SpinEdit>(form, "SpinEdit1")->upButton(), Qt::LeftButton);
    ASSERT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "121");

    QTest::mouseClick(designed<QRadioButton>(form, "RadioGroup1Item0"), Qt::LeftButton);  // already selected: nothing
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "121");

    QTest::mouseClick(designed<QRadioButton>(form, "RadioGroup1Item2"), Qt::LeftButton);
    const Expected expected(yabane::fkStacked);
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "120");
    EXPECT_TRUE(sameBytes(form.testImage(), expected.session.test));
    EXPECT_TRUE(sameBytes(form.comparisonImage(), expected.session.comparison));
}

// The item at index 1 is the larger start; choosing it sets both comparison sizes and redraws
// without a press of the draw button.
TEST_F(Window, LargerStartGives180By80)
{
    QTest::mouseClick(designed<QRadioButton>(form, "RadioGroup3Item1"), Qt::LeftButton);
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "180");
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit2")->text(), "80");
    const Expected expected(0, yabane::csLarger);
    EXPECT_TRUE(sameBytes(form.comparisonImage(), expected.session.comparison));
}

TEST_F(Window, OneUpStepRedrawsOnlyTheComparison)
{
    // The generation is compared and not the pixels: drawing the same test picture again would
    // leave equal bytes and go unnoticed.
    const auto testGeneration = form.testImage().generation();
    QTest::mouseClick(designed<SpinEdit>(form, "SpinEdit1")->upButton(), Qt::LeftButton);
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "121");
    EXPECT_EQ(form.testImage().generation(), testGeneration);
    // Drawn directly from a parameter set of length 121 and height 20 with everything else at its
    // default, since a test draw, as Expected does it, would end at a preset size.
    yabane::PlainParameters p;
    p.setComparisonLength(121);
    p.setComparisonHeight(20);
    Canvas expected;
    yabane::drawComparisonStimulus(p, expected);
    EXPECT_TRUE(sameBytes(form.comparisonImage(), expected));
}

TEST_F(Window, OtherFieldsChangeNothingUntilTheNextDraw)
{
    const auto generation = form.testImage().generation();
    designed<QLineEdit>(form, "Edit1")->setText("100");
    // setText() emits textChanged just as typing does, so a handler that redrew on it would read
    // "x" and report an error, which the last check would catch.
    designed<QLineEdit>(form, "Edit10")->setText("x");
    EXPECT_EQ(form.testImage().generation(), generation);
    EXPECT_TRUE(reporter.messages.isEmpty());
}

TEST_F(Window, TypingTheInsideBrightnessRedrawsBothAndAnEmptyFieldFailsOnce)
{
    designed<QLineEdit>(form, "Edit6")->setFocus();
    designed<QLineEdit>(form, "Edit6")->selectAll();
    // With everything selected, one Delete empties the field in a single change, so exactly one
    // failed conversion is expected.
    QTest::keyClick(designed<QLineEdit>(form, "Edit6"), Qt::Key_Delete);
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_EQ(reporter.messages[0], QString::fromUtf8("'' は整数ではありません."));
    EXPECT_EQ(reporter.captions[0], applicationTitle(QCoreApplication::applicationFilePath()));

    // Each key is a change of its own: the field passes through "1", "12" and "128". All three are
    // integers, so the message count stays at 1, and the picture left is the one for 128.
    QTest::keyClicks(designed<QLineEdit>(form, "Edit6"), "128");
    EXPECT_EQ(reporter.messages.size(), 1);
    const Expected expected(0, 0, {{IntegerField::RegionInsideBrightness, "128"}});
    EXPECT_TRUE(sameBytes(form.comparisonImage(), expected.session.comparison));
    EXPECT_EQ(form.comparisonImage().pixel(200, 200), (yabane::Rgb{128, 128, 128}));
}

TEST_F(Window, BadFinFieldShowsItsMessageOnceWithTheImagesAsTheDrawLeftThem)
{
    // A copy, not a reference: it must keep the picture from before the click.
    const Canvas comparison = form.comparisonImage();
    designed<QLineEdit>(form, "Edit10")->setText("x");
    QTest::mouseClick(designed<QPushButton>(form, "Button1"), Qt::LeftButton);
    EXPECT_EQ(reporter.messages, QStringList{QString::fromUtf8("'x' は整数ではありません.")});
    // The test canvas has been cleared to white by the time the bad fin length is read, so the
    // error leaves it blank. The region length is unchanged, so the comparison keeps its preset
    // size and its picture.
    EXPECT_TRUE(yabane::testing::allWhite(form.testImage()));
    EXPECT_TRUE(sameBytes(form.comparisonImage(), comparison));
    EXPECT_EQ(designed<QLineEdit>(form, "Edit10")->text(), "x");
}

TEST_F(Window, ErrorInsideThePresetsComparisonDrawEndsTheTestDrawAndShowsOnce)
{
    const Canvas test = form.testImage();
    designed<QLineEdit>(form, "Edit10")->setText("x");
    // The new region length is what separates this test from the one above: the preset moves from
    // 120 to 70, so the comparison is redrawn, and that draw meets the bad fin field first.
    designed<QLineEdit>(form, "Edit1")->setText("100");
    QTest::mouseClick(designed<QPushButton>(form, "Button1"), Qt::LeftButton);
    EXPECT_EQ(reporter.messages.size(), 1);
    // The blank picture is now the comparison's. The error ended the whole click before the test
    // canvas was touched, while the spin edits already show the new preset, 70 by 20.
    EXPECT_TRUE(yabane::testing::allWhite(form.comparisonImage()));
    EXPECT_TRUE(sameBytes(form.testImage(), test));
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "70");
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit2")->text(), "20");
}

TEST_F(Window, AHeldSpinButtonWithABadFieldShowsOneBoxAndStepsNoFurther)
{
    designed<QLineEdit>(form, "Edit10")->setText("x");  // the comparison draw reads the fin fields
    auto* spin = designed<SpinEdit>(form, "SpinEdit1");
    auto owned = std::make_unique<FakeTimers>();
    // The spin edit takes ownership on the next line, so a plain pointer is kept to end the timers
    // by hand. It is valid only as long as the spin edit holds these timers.
    FakeTimers* timers = owned.get();
    spin->setTimers(std::move(owned));
    // While the box is open its own event loop runs, as a modal box's does: a repeat still due
    // would reach it.
    bool repeatDueWhileOpen = true;
    // The flag starts as true so that the check below also fails if no box ever opens. elapse()
    // returns false when no repeat timer is running, which is what must hold while the box is
    // open.
    reporter.whileOpen = [&] { repeatDueWhileOpen = timers->elapse(Timers::Kind::Repeat); };
    QToolButton* up = spin->upButton();
    QTest::mousePress(up, Qt::LeftButton);
    ASSERT_TRUE(timers->elapse(Timers::Kind::Repeat));  // the first repeat, after 400 ms
    EXPECT_FALSE(repeatDueWhileOpen);
    // elapse() removes the timer before it reports the timeout, so an entry found here would mean
    // that the failed step had started the repeat again.
    EXPECT_FALSE(timers->running.count(Timers::Kind::Repeat));
    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_EQ(reporter.messages, QStringList{QString::fromUtf8("'x' は整数ではありません.")});
    // One step in all, 120 to 121, and one message: the release must add neither, and the button
    // must not stay down.
    EXPECT_EQ(designed<SpinEdit>(form, "SpinEdit1")->text(), "121");
    EXPECT_FALSE(up->isDown());
}

// folder refers to the path inside temporary, so temporary has to be declared first.
class WindowSave : public Window {
protected:
    yabane::testing::TemporaryFolder temporary;
    const std::filesystem::path& folder = temporary.path();
};

TEST_F(WindowSave, SaveWritesTheTestImageAndMovesTheFocusToTheDrawButton)
{
    const auto path = folder / "stimulus.bmp";
    designed<QLineEdit>(form, "Edit3")->setText(QString::fromStdString(path.string()));
    designed<QPushButton>(form, "Button3")->setFocus();
    QTest::keyClick(designed<QPushButton>(form, "Button3"), Qt::Key_Space);
    EXPECT_TRUE(reporter.messages.isEmpty());
    // 400 × 400 pixels of 3 bytes are 480000, plus 54 bytes of BMP headers. A row of 1200 bytes is
    // already a multiple of 4, so there is no padding.
    EXPECT_EQ(std::filesystem::file_size(path), 480054u);
    EXPECT_EQ(QApplication::focusWidget(), designed<QPushButton>(form, "Button1"));

    // Enter now redraws the test stimulus.
    const auto generation = form.testImage().generation();
    // Sent to the focused widget and not to Button1 by name, so it also shows that the moved focus
    // makes Enter draw.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_NE(form.testImage().generation(), generation);
}

// A path typed relative (the designed default is one here) names a file of the current folder: the
// path's tooltip says where the file went, in full.
TEST_F(WindowSave, TheSavePathsTooltipSaysWhereTheFileWent)
{
    // The current folder belongs to the whole process. It is put back right after the save, before
    // the checks, so that no later test runs in the temporary folder.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    designed<QLineEdit>(form, "Edit3")->setText(QStringLiteral("c:\\stimulus.bmp"));
    QTest::keyClick(designed<QPushButton>(form, "Button3"), Qt::Key_Space);
    std::filesystem::current_path(before);
    EXPECT_TRUE(reporter.messages.isEmpty());
    // On a POSIX system a colon and a backslash are ordinary characters in a file name, so the
    // whole text names one file inside the folder.
    EXPECT_TRUE(std::filesystem::exists(folder / "c:\\stimulus.bmp"));
    EXPECT_EQ(designed<QLineEdit>(form, "Edit3")->toolTip(),
              QString::fromUtf8("保存先: ") + QString::fromStdString((folder / "c:\\stimulus.bmp").string()));
}

TEST_F(WindowSave, FailingSaveShowsTheMessageAndKeepsTheFocus)
{
    // The parent folder is never created, so the file cannot be opened for writing. The message
    // names the file, the details name the folder.
    const QString path = QString::fromStdString((folder / "missing" / "s.bmp").string());
    designed<QLineEdit>(form, "Edit3")->setText(path);
    designed<QPushButton>(form, "Button3")->setFocus();
    QTest::keyClick(designed<QPushButton>(form, "Button3"), Qt::Key_Return);
    EXPECT_EQ(reporter.messages,
              QStringList{QString::fromUtf8("ファイル ") + path + QString::fromUtf8(" を作成できません.")});
    // The details in the interface's language, as the message.
    EXPECT_EQ(reporter.details, QStringList{QString::fromUtf8("フォルダ ") +
                                            QString::fromStdString((folder / "missing").string()) +
                                            QString::fromUtf8(" がありません")});
    // Unlike after a successful save, the focus stays on the save button, so the user can correct
    // the path and try again.
    EXPECT_EQ(QApplication::focusWidget(), designed<QPushButton>(form, "Button3"));
}

TEST_F(WindowSave, TheCommandLineDrawsTheSameStartUpPicture)
{
    const auto test = folder / "t.bmp", comparison = folder / "c.bmp";
    // YABANE_RENDER is a string literal set by the build and joined to its neighbours by the
    // compiler. The single quotes keep the shell from splitting paths that contain spaces.
    const std::string command =
        std::string("'" YABANE_RENDER "' --test '") + test.string() + "' --comparison '" + comparison.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        // istreambuf_iterator reads raw bytes and skips no white space. A file that was not
        // written gives an empty vector and so fails the comparison.
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(test), yabane::encodeBmp(form.testImage()));
    EXPECT_EQ(bytes(comparison), yabane::encodeBmp(form.comparisonImage()));
}

TEST_F(Window, AltCClosesFromAnywhere)
{
    designed<QLineEdit>(form, "Edit5")->setFocus();
    EXPECT_EQ(designed<QPushButton>(form, "BitBtn1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    // The key goes to a text field, yet the window's shortcut must win and nothing else may be
    // needed to close.
    QTest::keyClick(designed<QLineEdit>(form, "Edit5"), Qt::Key_C, Qt::AltModifier);
    // A mnemonic presses the button with its short click animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 2000));
}

TEST_F(Window, PlainCOnAButtonCloses)
{
    designed<QPushButton>(form, "Button1")->setFocus();
    QTest::keyClick(designed<QPushButton>(form, "Button1"), Qt::Key_C);
    // Checked at once, without the wait the Alt+C test needs: here the window must already be
    // closed when the key event returns.
    EXPECT_FALSE(form.isVisible());
}

TEST_F(Window, PlainCInAFieldIsJustTyped)
{
    designed<QLineEdit>(form, "Edit3")->setFocus();
    // Emptied first, so that the text afterwards is exactly the one letter typed.
    designed<QLineEdit>(form, "Edit3")->clear();
    QTest::keyClick(designed<QLineEdit>(form, "Edit3"), Qt::Key_C);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(designed<QLineEdit>(form, "Edit3")->text(), "c");
}

TEST_F(Window, EnterOnTheFocusedCloseButtonCloses)
{
    // Nothing sets the focus here: the close button has it from start-up.
    QTest::keyClick(designed<QPushButton>(form, "BitBtn1"), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
