/*
 * Builds the methods text from a session's trials and shows a text in a modal dialog. The two
 * steps share no state: methodsTextOf turns a session into one string, and showMethodsDialog
 * displays the string it is given. The participants file is read in the first step, so showing the
 * text touches no file.
 */
#include "app/methods_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <filesystem>

#include "analysis/fit_sentence.h"
#include "analysis/methods_text.h"
#include "app/qt_translations.h"
#include "results/participants_file.h"
#include "study/session.h"

QString methodsTextOf(const yabane::MeasurementSession& session)
{
    // Who took part, from the participants file beside the results file where there is one.
    std::vector<yabane::ParticipantsTable> participants;
    // A session without a results file has no path to look beside, so the list stays empty;
    // otherwise it holds at most one table.
    if (session.results()) {
        const std::string path = yabane::participantsPathFor(session.results()->path());
        // With an error code passed, exists does not throw: a path that cannot be examined counts
        // as no file.
        std::error_code error;
        if (std::filesystem::exists(path, error))
            participants.push_back(yabane::readParticipants(path));
    }
    const auto m = yabane::methodsText(session.validTrials(),
                                       {session.practiceTrials(), int(session.voidedTrials()), participants, {},
                                        yabane::unfittedCellsWords(yabane::summarizeParticipants(session.validTrials()))});
    if (interfaceLanguage() == yabane::Language::English)
        return QString::fromStdString(m.english) + "\n";
    return QString::fromStdString(m.japanese) + "\n\n" + QString::fromStdString(m.english) + "\n";
}

void showMethodsDialog(QWidget* parent, const QString& text)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("MethodsDialog", "方法の記述"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(text);
    view->setReadOnly(true);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so its click arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 360);
    dialog.exec();
}
