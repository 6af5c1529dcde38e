/*
 * Joins a line edit and two arrow buttons into an integer field whose text is the only store of
 * its value: value() parses the text and stepBy() writes a new one. Clicks, arrow keys, repeats
 * and the assistive actions all step through stepBy(), and the line edit's textChanged signal then
 * announces the value and fires changed() unless silenced. A press notes the button in held_ and
 * starts a single-shot timer, which repeat() starts again while the button stays down. The event
 * filter sees keys before the line edit does.
 */
#include "app/spin_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <limits>

#include "stimulus/integer_conversion.h"
#include "stimulus/wrapping.h"

namespace {

// A spin editor presents itself to assistive technology as a spin box: named by its caption
// label, with its value, and with the increase and decrease actions, which step as the buttons do.
class AccessibleSpinEdit : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSpinEdit(SpinEdit* w) : QAccessibleWidget(w, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the value interface lies at another address than
        // the object, and the caller gets only a void pointer.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return spin()->text();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return spin()->value(); }
    void setCurrentValue(const QVariant& value) override { spin()->setText(QString::number(value.toInt())); }
    QVariant maximumValue() const override { return std::numeric_limits<std::int32_t>::max(); }
    QVariant minimumValue() const override { return std::numeric_limits<std::int32_t>::min(); }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == increaseAction())
            spin()->stepBy(1);
        else if (name == decreaseAction())
            spin()->stepBy(-1);
        else
            QAccessibleWidget::doAction(name);
    }

private:
    SpinEdit* spin() const { return static_cast<SpinEdit*>(widget()); }
};

QAccessibleInterface* accessibleSpinEdit(const QString& className, QObject* object)
{
    // Qt asks the factory about objects of other classes too; null leaves those to their usual
    // interfaces.
    if (className == QLatin1String("SpinEdit") && object && object->isWidgetType())
        return new AccessibleSpinEdit(static_cast<SpinEdit*>(object));
    return nullptr;
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), up_(new QToolButton(this)), down_(new QToolButton(this)),
      beep_([] { QApplication::beep(); })
{
    // A local static is initialised once, so the first spin editor made registers the factory for
    // all later ones.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleSpinEdit);
        return true;
    }();
    (void)installed;
    edit_->setObjectName("edit");
    up_->setObjectName("up");
    down_->setObjectName("down");
    up_->setAccessibleName(tr("増やす"));
    down_->setAccessibleName(tr("減らす"));
    // A held button repeats on the spin editor's own timer, as the platform's auto-repeat does: the
    // first step after the delay, then one every interval while it is down, and the release over
    // the button counts as the click it is.
    for (QToolButton* button : {up_, down_}) {
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::pressed, this, [this, button] {
            held_ = button;
            timers_->start(Timers::Kind::Repeat, kRepeatDelayMs);
        });
        // Qt emits released before clicked, so the repeat has ended by the time the click steps.
        // It also emits released when the pointer leaves the held button and pressed when it
        // returns, which starts the full delay over.
        connect(button, &QToolButton::released, this, [this] {
            held_ = nullptr;
            timers_->stop(Timers::Kind::Repeat);
        });
    }
    setTimers(nullptr);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    edit_->installEventFilter(this);

    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    // Assistive technology hears of silent changes as well; silent_ holds back only changed().
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        QAccessibleValueChangeEvent event(this, value());
        QAccessible::updateAccessibility(&event);
        if (!silent_)
            emit changed();
    });
}

QString SpinEdit::text() const
{
    return edit_->text();
}

void SpinEdit::setText(const QString& text)
{
    if (text != edit_->text())
        edit_->setText(text);
}

bool SpinEdit::setTextSilently(const QString& text)
{
    if (text == edit_->text())
        return false;
    // textChanged is emitted inside setText(), so the flag covers exactly this one change.
    silent_ = true;
    edit_->setText(text);
    silent_ = false;
    return true;
}

std::int32_t SpinEdit::value() const
{
    return yabane::spinEditValue(edit_->text().toStdString());
}

void SpinEdit::stepBy(std::int32_t steps)
{
    // From 2147483647 one step up gives -2147483648; from a text such as "abc", read as 0, it
    // gives 1.
    setText(QString::number(yabane::wrapAdd(value(), steps)));
}

void SpinEdit::setTimers(std::unique_ptr<Timers> timers)
{
    timers_ = timers ? std::move(timers) : std::make_unique<QtTimers>();
    timers_->setTimeout([this](Timers::Kind kind) {
        if (kind == Timers::Kind::Repeat)
            repeat();
    });
}

void SpinEdit::repeat()
{
    if (!held_ || !held_->isDown())
        return;
    // Handlers of changed() run inside stepBy() and may clear held_, so the button is remembered
    // here to compare with afterwards.
    QToolButton* button = held_;
    stepBy(button == up_ ? 1 : -1);
    // A step that failed has ended the repeat (endRepeat) before anything else runs.
    if (held_ == button && button->isDown())
        timers_->start(Timers::Kind::Repeat, kRepeatIntervalMs);
}

void SpinEdit::endRepeat()
{
    timers_->stop(Timers::Kind::Repeat);
    held_ = nullptr;
    // setDown() emits no released signal, so the timer and held_ are cleared directly above.
    for (QToolButton* button : {up_, down_})
        if (button->isDown())
            button->setDown(false);
}

bool SpinEdit::acceptsCharacter(QChar c) const
{
    // Enter's characters are below 32 too, so they must be refused before the next test lets
    // control characters such as backspace through.
    if (c == u'\r' || c == u'\n')
        return false;
    if (c.unicode() < 32)
        return true;
    // Where the locale's separator is a comma, "," is accepted and "." is refused.
    return c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || QString(c) == QLocale().decimalPoint();
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        const QString text = key->text();
        // Keys without text, such as Home, and combinations with Ctrl or Alt, such as Ctrl+C, skip
        // the check and reach the line edit.
        if (!text.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            for (QChar c : text)
                if (!acceptsCharacter(c)) {
                    beep_();
                    return true;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinEdit::resizeEvent(QResizeEvent*)
{
    const int buttonWidth = 17;
    const int w = width(), h = height();
    edit_->setGeometry(0, 0, w - buttonWidth, h);
    up_->setGeometry(w - buttonWidth, 0, buttonWidth, h / 2);
    // The lower button takes the odd pixel: a height of 21 splits into 10 and 11, leaving no gap.
    down_->setGeometry(w - buttonWidth, h / 2, buttonWidth, h - h / 2);
}
