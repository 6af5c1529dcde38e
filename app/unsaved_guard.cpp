#include "app/unsaved_guard.h"

#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "study/session.h"

UnsavedGuard::UnsavedGuard(yabane::MeasurementSession& session, Actions actions, QObject* parent)
    : QObject(parent), session_(session), actions_(std::move(actions))
{
    retry_.setInterval(5000);
    connect(&retry_, &QTimer::timeout, this, [this] {
        // A retry that fails again leaves the trials waiting, as the window shows; it says nothing
        // more until one succeeds or the experimenter acts.
        try {
            session_.writePending();
        } catch (const std::exception&) {
            return;
        }
        if (actions_.retried)
            actions_.retried();
    });
}

void UnsavedGuard::watch(QWidget& window)
{
    window.installEventFilter(this);
}

void UnsavedGuard::unwatch(QWidget& window)
{
    window.removeEventFilter(this);
}

void UnsavedGuard::follow()
{
    session_.hasPending() ? retry_.start() : retry_.stop();
}

bool UnsavedGuard::mayClose()
{
    while (session_.hasPending()) {
        const Answer answer = actions_.ask(int(session_.unsavedTrials()));
        switch (answer.choice) {
        case Unsaved::Discard:
            return true;
        case Unsaved::OtherFile:
            if (answer.path.isEmpty())
                return false;
            actions_.openOther(answer.path);
            break;
        case Unsaved::KeepTrying:
            actions_.guarded([&] { session_.writePending(); });
            if (session_.hasPending())
                return false;
            break;
        }
    }
    return true;
}

bool UnsavedGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && !mayClose()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::function<UnsavedGuard::Answer(int unsaved)> UnsavedGuard::boxQuestion(QWidget* parent,
                                                                           std::function<QString()> startPath)
{
    return [parent, startPath = std::move(startPath)](int unsaved) {
        QMessageBox box(QMessageBox::Warning, parent->windowTitle(),
                        tr("保存されていない試行が %1 件あります。このまま閉じると失われます。").arg(unsaved),
                        QMessageBox::NoButton, parent);
        QPushButton* other = box.addButton(tr("別のファイルに保存…"), QMessageBox::AcceptRole);
        QPushButton* retry = box.addButton(tr("保存を再試行"), QMessageBox::RejectRole);
        QPushButton* discard = box.addButton(tr("破棄して閉じる"), QMessageBox::DestructiveRole);
        box.setDefaultButton(retry);
        box.exec();
        if (box.clickedButton() == discard)
            return Answer{Unsaved::Discard, {}};
        if (box.clickedButton() == other)
            return Answer{Unsaved::OtherFile,
                          QFileDialog::getSaveFileName(parent, tr("記録ファイル"), startPath(), tr("CSV (*.csv)"),
                                                       nullptr, QFileDialog::DontConfirmOverwrite)};
        return Answer{Unsaved::KeepTrying, {}};
    };
}
