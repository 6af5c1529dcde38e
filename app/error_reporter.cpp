/*
 * Shows failures in a modal box, and shapes the title and message for it.
 */
#include "app/error_reporter.h"

#include <QMessageBox>

void MessageBoxReporter::showError(QWidget* parent, const QString& caption, const QString& message,
                                   const QString& details)
{
    QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, parent);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

QString applicationTitle(const QString& programFileName)
{
    QString name = programFileName.section(u'/', -1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString boxMessage(const QString& message)
{
    // 'l' (108) is above '.' (46), so "Disk full" becomes "Disk full."; a message ending in '.' or
    // '!' (33) stays as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
