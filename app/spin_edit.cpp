#include "app/spin_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include "stimulus/integer_conversion.h"
#include "stimulus/wrapping.h"

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), up_(new QToolButton(this)), down_(new QToolButton(this)),
      beep_([] { QApplication::beep(); })
{
    edit_->setObjectName("edit");
    up_->setObjectName("up");
    down_->setObjectName("down");
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kRepeatDelayMs);
        button->setAutoRepeatInterval(kRepeatIntervalMs);
        button->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    edit_->installEventFilter(this);

    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    connect(edit_, &QLineEdit::textChanged, this, [this] {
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
    setText(QString::number(yabane::wrapAdd(value(), steps)));
}

void SpinEdit::endRepeat()
{
    for (QToolButton* button : {up_, down_})
        if (button->isDown())
            button->setDown(false);
}

bool SpinEdit::acceptsCharacter(QChar c) const
{
    if (c == u'\r' || c == u'\n')
        return false;
    if (c.unicode() < 32)
        return true;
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
    down_->setGeometry(w - buttonWidth, h / 2, buttonWidth, h - h / 2);
}
