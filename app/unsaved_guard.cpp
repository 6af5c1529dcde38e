/*
 * Retries a session's waiting trials on a timer and stands between a request to close and their
 * loss. A Close event of a watched window reaches mayClose() through the event filter; a signal
 * reaches it through endBySignal(), or leads to a recovery file where no question can be shown.
 * These paths and follow() decide by the session's hasPending(), read anew each time. No retry
 * runs until follow() has been called while trials wait.
 */
#include "app/unsaved_guard.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "base/error.h"
#include "results/csv.h"
#include "results/results_columns.h"
#include "study/results_header.h"
#include "study/session.h"

// The session is kept by reference and used on each timer tick, so it must outlive the guard.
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
        // Only retried may be left empty; ask, openOther and guarded are called untested, and
        // calling an empty std::function throws.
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
    // start() on a running timer begins its interval again, so the next retry comes five seconds
    // after the latest call.
    session_.hasPending() ? retry_.start() : retry_.stop();
}

bool UnsavedGuard::mayClose()
{
    // A box runs its own event loop, in which a retry can still write the trials, so the state and
    // the count are read again each round. A break below leaves only the switch: if trials still
    // wait after another file was opened, the question comes back.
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

UnsavedGuard::Ending UnsavedGuard::endBySignal(const QWidget& window)
{
    if (!session_.hasPending())
        return {};
    // The modal box already open may be the close question itself, so no second one is laid over
    // it.
    if (window.isVisible() && !QApplication::activeModalWidget())
        return {mayClose(), {}};
    const std::string n = std::to_string(session_.unsavedTrials());
    try {
        const std::string path = session_.writeRecovery();
        return {true, yabane::Words{"保存されなかった試行 " + n + " 件を " + path + " に書きました",
                                    "the " + n + " unsaved trials were written to " + path}};
    } catch (const yabane::Error& e) {
        // The last place left is the terminal: the lines as a results file would hold them.
        const yabane::ResultsLayout layout(yabane::resultsHeader());
        std::string lines = yabane::csvLine(layout.header());
        for (const auto& t : session_.trials())
            if (!t.saved)
                lines += yabane::csvLine(layout.cells(t.trial));
        const std::string cause =
            e.cause().empty() ? std::string() : "（" + e.cause(yabane::Language::Japanese) + "）";
        const std::string causeEnglish = e.cause().empty() ? std::string() : " (" + e.cause() + ")";
        // The program may end even now, because the unsaved lines travel in the words themselves.
        return {true,
                yabane::Words{"保存されなかった試行 " + n + " 件を書けませんでした: " + e.what() + cause +
                                  "。その行です:\n" + lines,
                              "the " + n + " unsaved trials could not be written: " +
                                  e.message(yabane::Language::English) + causeEnglish + ". Their lines:\n" + lines}};
    }
}

bool UnsavedGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && !mayClose()) {
        // ignore() is what makes the close fail, since a close event starts out accepted;
        // returning true keeps it from the window's own handler, which could accept it again.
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
        // As the one button with the reject role it also answers Escape, so dismissing the box
        // does not discard.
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
