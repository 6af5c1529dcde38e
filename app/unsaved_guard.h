#pragma once

// Nothing recorded is lost with the program: while trials wait unsaved (a full disk, the file-size
// limit) they are tried again every few seconds, quietly (the measuring window shows how many wait),
// and closing a watched window asks first: another file, keep trying, or discard, with how many
// would be lost.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "base/language.h"

namespace yabane {
class MeasurementSession;
}

class UnsavedGuard : public QObject {
    Q_OBJECT
public:
    enum class Unsaved { OtherFile, KeepTrying, Discard };
    struct Answer {
        Unsaved choice = Unsaved::KeepTrying;
        QString path;  // for OtherFile; empty: none chosen
    };
    struct Actions {
        std::function<Answer(int unsaved)> ask;                     // the question (a box unless replaced)
        std::function<void(const QString& path)> openOther;         // open another results file
        std::function<void(const std::function<void()>&)> guarded;  // through the event boundary
        std::function<void()> retried;                              // a quiet retry wrote what waited
    };
    UnsavedGuard(yabane::MeasurementSession& session, Actions actions, QObject* parent = nullptr);

    // The question as a box over the parent: 別のファイルに保存… (then a file dialog that starts at
    // the path given), 保存を再試行 (the default) or 破棄して閉じる.
    static std::function<Answer(int unsaved)> boxQuestion(QWidget* parent, std::function<QString()> startPath);

    void setQuestion(std::function<Answer(int unsaved)> ask) { actions_.ask = std::move(ask); }
    // The window's close asks first when trials would be lost.
    void watch(QWidget& window);
    void unwatch(QWidget& window);
    // Whether the program may close now; asks while trials wait.
    bool mayClose();
    // A signal asks the program to end. While trials wait: the close question where it can be shown
    // (the window is shown and no other box is open); else, with no one to ask, they are written to
    // a recovery file beside the results file (study/recovery.h). Says whether the program may end
    // now and what it has to say on the way out (where the trials went, or why they could not).
    struct Ending {
        bool may = true;
        std::optional<yabane::Words> said;
    };
    Ending endBySignal(const QWidget& window);
    // The retries run while trials wait, and stop when none does.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    yabane::MeasurementSession& session_;
    Actions actions_;
    QTimer retry_;
};
