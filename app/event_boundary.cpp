/*
 * Turns what an action throws into a failure text and, once the try block is left, reports it in a
 * fixed order: settle first, then the box with the reporting_ flag raised around it, so that
 * nested calls return at once.
 */
#include "app/event_boundary.h"

#include <QCoreApplication>
#include <QString>
#include <new>

#include "app/qt_translations.h"
#include "base/error.h"

bool EventBoundary::run(QWidget* parent, const std::function<void()>& action,
                        const std::function<void(bool failed)>& settle)
{
    if (reporting_)
        return false;
    QString failure, details;
    try {
        action();
    } catch (const yabane::Error& e) {
        failure = QString::fromStdString(e.message(interfaceLanguage()));
        details = QString::fromStdString(e.cause(interfaceLanguage()));
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler stands first; below the general
        // one it would be told as an unexpected error.
        failure = QCoreApplication::translate("EventBoundary", "メモリが足りません");
    } catch (const std::exception& e) {
        // Not one of the system's messages: said as such, the library's text as the cause.
        failure = QCoreApplication::translate("EventBoundary", "予期しないエラーが起きました");
        details = QString::fromUtf8(e.what());
    }
    const bool failed = !failure.isNull();
    if (settle)
        settle(failed);
    if (!failed)
        return true;
    reporting_ = true;
    reporter_.showError(parent, applicationTitle(QCoreApplication::applicationFilePath()), boxMessage(failure),
                        details);
    reporting_ = false;
    return false;
}
