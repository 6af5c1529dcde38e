#pragma once

// An integer field with an up and a down button at its right edge, without limits.
//
// - The text is free: a text that is not an integer reads as 0, and stepping from it starts at 0.
//   Stepping adds or subtracts 1 with 32-bit wrap-around.
// - A click on a button counts when the mouse is released over it; holding it down repeats, the
//   first repeat after 400 ms, then every 100 ms. The up and down arrow keys step as well.
// - Typing accepts "+", "-", digits, the locale's decimal separator and control characters other
//   than Enter; any other key is refused with a beep. Pasted text is not filtered.
// - Every change of the text, by typing, stepping or setText(), fires changed() once; setting the
//   text already shown fires nothing. setTextSilently() changes the text without firing, for a
//   caller that runs the change handler itself.

#include <QWidget>
#include <functional>
#include <memory>

#include "app/timers.h"

class QLineEdit;
class QToolButton;

class SpinEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;

    explicit SpinEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Returns whether the text changed.
    bool setTextSilently(const QString& text);

    std::int32_t value() const;
    void stepBy(std::int32_t steps);
    // Releases a held button: its auto-repeat stops and the release that follows counts for nothing.
    void endRepeat();

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    // What a refused key does; a beep unless replaced (tests count it).
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }
    // The buttons' repeat timer (its Repeat kind); Qt's unless replaced (tests end it themselves).
    void setTimers(std::unique_ptr<Timers> timers);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool acceptsCharacter(QChar c) const;
    void repeat();

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    bool silent_ = false;
    std::function<void()> beep_;
    std::unique_ptr<Timers> timers_;
    QToolButton* held_ = nullptr;  // the button held down, whose repeat runs
};
