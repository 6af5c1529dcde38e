#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "app/spin_edit.h"

namespace {

struct Spin {
    SpinEdit spin;
    int changes = 0;
    int beeps = 0;
    Spin()
    {
        spin.setText("120");
        QObject::connect(&spin, &SpinEdit::changed, [this] { ++changes; });
        spin.setBeep([this] { ++beeps; });
        spin.resize(65, 29);
        spin.show();
        spin.lineEdit()->setFocus();
    }
};

TEST(SpinEdit, ButtonsStepByOneAndFireOnce)
{
    Spin s;
    QTest::mouseClick(s.spin.upButton(), Qt::LeftButton);
    EXPECT_EQ(s.spin.text(), "121");
    EXPECT_EQ(s.changes, 1);
    QTest::mouseClick(s.spin.downButton(), Qt::LeftButton);
    QTest::mouseClick(s.spin.downButton(), Qt::LeftButton);
    EXPECT_EQ(s.spin.value(), 119);
    EXPECT_EQ(s.changes, 3);
}

TEST(SpinEdit, ButtonsRepeatAfter400ThenEvery100Milliseconds)
{
    Spin s;
    for (QToolButton* b : {s.spin.upButton(), s.spin.downButton()}) {
        EXPECT_TRUE(b->autoRepeat());
        EXPECT_EQ(b->autoRepeatDelay(), 400);
        EXPECT_EQ(b->autoRepeatInterval(), 100);
    }
}

TEST(SpinEdit, ArrowKeysStep)
{
    Spin s;
    QTest::keyClick(s.spin.lineEdit(), Qt::Key_Up);
    QTest::keyClick(s.spin.lineEdit(), Qt::Key_Up);
    QTest::keyClick(s.spin.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(s.spin.text(), "121");
    EXPECT_EQ(s.changes, 3);
}

TEST(SpinEdit, NoLimitsAndWrapAtThe32BitEnds)
{
    Spin s;
    s.spin.setText("-5");
    EXPECT_EQ(s.spin.value(), -5);
    s.spin.setText("2147483647");
    s.spin.stepBy(1);
    EXPECT_EQ(s.spin.text(), "-2147483648");
}

TEST(SpinEdit, NonIntegerTextReadsZeroAndSteppingStartsThere)
{
    Spin s;
    s.spin.setText("");
    EXPECT_EQ(s.spin.value(), 0);
    s.spin.stepBy(1);
    EXPECT_EQ(s.spin.text(), "1");
    s.spin.setText("1.5");
    s.spin.stepBy(-1);
    EXPECT_EQ(s.spin.text(), "-1");
}

TEST(SpinEdit, TypingFilterRefusesOtherKeysWithABeep)
{
    Spin s;
    s.spin.lineEdit()->clear();
    s.changes = 0;
    QTest::keyClicks(s.spin.lineEdit(), "-12a3+x");
    EXPECT_EQ(s.spin.text(), "-123+");
    EXPECT_EQ(s.beeps, 2);
    EXPECT_EQ(s.changes, 5);
    QTest::keyClick(s.spin.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(s.beeps, 3);
    QTest::keyClick(s.spin.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(s.spin.text(), "-123");
    EXPECT_EQ(s.beeps, 3);
}

TEST(SpinEdit, PastedTextIsNotFiltered)
{
    Spin s;
    s.spin.lineEdit()->selectAll();
    s.spin.lineEdit()->insert("abc");  // what a paste does
    EXPECT_EQ(s.spin.text(), "abc");
    EXPECT_EQ(s.spin.value(), 0);
    EXPECT_EQ(s.beeps, 0);
}

TEST(SpinEdit, SameTextFiresNothingAndSilentWritesFireNothing)
{
    Spin s;
    s.spin.setText("120");
    EXPECT_EQ(s.changes, 0);
    EXPECT_TRUE(s.spin.setTextSilently("7"));
    EXPECT_FALSE(s.spin.setTextSilently("7"));
    EXPECT_EQ(s.changes, 0);
    s.spin.setText("8");
    EXPECT_EQ(s.changes, 1);
}

}  // namespace
