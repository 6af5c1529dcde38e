/*
 * Drives a shown SpinEdit by its buttons, keys, inserted text and direct calls, and checks the
 * text, the value and how many changes and beeps follow. Each test builds its own Spin, which
 * starts at 120 with both counters at zero. The repeat test swaps in fake timers and elapses them
 * by hand, so it does not wait in real time.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/spin_edit.h"
#include "fake_timers.h"

namespace {

// The editor with its two counters. The handlers hold this object's address, so it must stay where
// it was built.
struct Spin {
    SpinEdit spin;
    int changes = 0;
    int beeps = 0;
    Spin()
    {
        // Set before the handler is connected, so the starting text is not counted as a change.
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

// Held down, a button steps after 400 ms, then every 100 ms, and its release counts as a click;
// the other button's release stops nothing of its own.
TEST(SpinEdit, ButtonsRepeatAfter400ThenEvery100Milliseconds)
{
    Spin s;
    auto owned = std::make_unique<FakeTimers>();
    // The editor takes ownership of the timers, so this plain pointer is kept to drive them and is
    // good only while the editor holds them.
    FakeTimers* timers = owned.get();
    s.spin.setTimers(std::move(owned));
    QTest::mousePress(s.spin.upButton(), Qt::LeftButton);
    EXPECT_EQ(s.spin.text(), "120");  // a press alone steps nothing
    EXPECT_EQ(timers->running.at(Timers::Kind::Repeat), 400);
    ASSERT_TRUE(timers->elapse(Timers::Kind::Repeat));
    EXPECT_EQ(s.spin.text(), "121");
    EXPECT_EQ(timers->running.at(Timers::Kind::Repeat), 100);
    ASSERT_TRUE(timers->elapse(Timers::Kind::Repeat));
    ASSERT_TRUE(timers->elapse(Timers::Kind::Repeat));
    EXPECT_EQ(s.spin.text(), "123");
    QTest::mouseRelease(s.spin.upButton(), Qt::LeftButton);
    EXPECT_EQ(s.spin.text(), "124");  // the release over the button is its click
    // Three repeats and the click on release: 120 to 124 in four changes.
    EXPECT_EQ(s.changes, 4);
    EXPECT_FALSE(timers->running.count(Timers::Kind::Repeat));
    QTest::mousePress(s.spin.downButton(), Qt::LeftButton);
    ASSERT_TRUE(timers->elapse(Timers::Kind::Repeat));
    QTest::mouseRelease(s.spin.downButton(), Qt::LeftButton);
    // One repeat takes 124 to 123 and the release takes it to 122.
    EXPECT_EQ(s.spin.text(), "122");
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
    // One past the largest 32-bit value comes round to the smallest instead of stopping or
    // overflowing.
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
    // "1.5" reads as 0, not 1, so one step down gives -1.
    s.spin.stepBy(-1);
    EXPECT_EQ(s.spin.text(), "-1");
}

TEST(SpinEdit, TypingFilterRefusesOtherKeysWithABeep)
{
    Spin s;
    s.spin.lineEdit()->clear();
    // Clearing "120" fires a change of its own, which must not count towards the typing below.
    s.changes = 0;
    // Seven keys: "a" and "x" are refused with a beep each, and the other five each fire a change.
    // The filter judges single keys, not the whole text, so a "+" at the end is let in.
    QTest::keyClicks(s.spin.lineEdit(), "-12a3+x");
    EXPECT_EQ(s.spin.text(), "-123+");
    EXPECT_EQ(s.beeps, 2);
    EXPECT_EQ(s.changes, 5);
    // Return is refused with a beep as well, while Backspace below edits without one.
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
    // insert() sends no key events, so the typing filter never sees the letters; the text stays
    // and reads as 0.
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
    // The result tells whether the text changed: true from "120" to "7", false for "7" again.
    EXPECT_TRUE(s.spin.setTextSilently("7"));
    EXPECT_FALSE(s.spin.setTextSilently("7"));
    EXPECT_EQ(s.changes, 0);
    s.spin.setText("8");
    EXPECT_EQ(s.changes, 1);
}

}  // namespace
