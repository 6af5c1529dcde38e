/*
 * Keeps the notes on the display as typed text and turns them into values only on request. The
 * luminance checks have a single path: luminances() lists the fields, and readLuminances() tests
 * each one and hands the readable ones to a callback. notes(), saveSettings() and
 * refusedSettings() differ in what that callback does. The settings keys must stay the same in
 * luminances(), notes() and restoreSettings().
 */
#include "app/display_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include "app/qt_translations.h"
#include "base/error.h"

namespace {

std::optional<double> luminance(const QLineEdit* field, yabane::Words message)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Written as a negation so that nan, which fails every comparison, is refused along with
    // negative numbers. 1e6 itself still passes.
    if (!ok || !(v >= 0) || v > 1e6)
        throw yabane::Error(std::move(message));
    return v;
}

}  // namespace

DisplayBox::DisplayBox(QWidget* parent)
    : QDialog(parent), monitor_(new QLineEdit), surround_(new QLineEdit), figure_(new QLineEdit),
      chinRest_(new QComboBox)
{
    setWindowTitle(tr("表示装置"));
    setMinimumWidth(800);
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    const std::pair<QString, QWidget*> cells[] = {{tr("モニタの機種"), monitor_},
                                                  {tr("顎台"), chinRest_},
                                                  {tr("周囲の輝度 (cd/m²)"), surround_},
                                                  {tr("図形の輝度 (cd/m²)"), figure_}};
    // Two captioned fields to a grid row, so labels fall in columns 0 and 2 and fields in 1 and 3:
    // i = 3 goes to row 1, columns 2 and 3.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(cells[i].first);
        label->setBuddy(cells[i].second);
        cells[i].second->setAccessibleName(cells[i].first);
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(cells[i].second, i / 2, (i % 2) * 2 + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The order is a contract: notes(), setNotes() and saveSettings() use index 0 for not
    // recorded, 1 for used and 2 for not used.
    chinRest_->addItems({tr("記録しない"), tr("使った"), tr("使わなかった")});
    for (QLineEdit* field : {surround_, figure_})
        field->setPlaceholderText(tr("空欄: 測っていない"));
    // textChanged also fires when setText() changes a text, so setNotes() and restoreSettings()
    // can emit edited() too.
    for (QLineEdit* field : {monitor_, surround_, figure_})
        connect(field, &QLineEdit::textChanged, this, &DisplayBox::edited);
    connect(chinRest_, &QComboBox::currentIndexChanged, this, &DisplayBox::edited);
}

// The luminance fields, each with its settings key and its message.
std::vector<DisplayBox::Luminance> DisplayBox::luminances() const
{
    return {{"surround-cd-m2", surround_,
             {"周囲の輝度 (cd/m²) は 0 以上の数で入力してください",
              "enter the surround's luminance (cd/m²) as a number from 0"}},
            {"figure-cd-m2", figure_,
             {"図形の輝度 (cd/m²) は 0 以上の数で入力してください",
              "enter the figure's luminance (cd/m²) as a number from 0"}}};
}

yabane::DisplayNotes DisplayBox::notes() const
{
    yabane::DisplayNotes n;
    n.monitor = monitor_->text().trimmed().toStdString();
    readLuminances([&](const char* key, const QString& text) {
        const auto value = text.isEmpty() ? std::nullopt : std::optional(text.toDouble());
        (std::string(key) == "surround-cd-m2" ? n.surroundCdM2 : n.figureCdM2) = value;
    });
    if (chinRest_->currentIndex() > 0)
        n.chinRest = chinRest_->currentIndex() == 1;
    return n;
}

void DisplayBox::setNotes(const QString& monitor, const QString& surround, const QString& figure,
                          std::optional<bool> chinRest)
{
    monitor_->setText(monitor);
    surround_->setText(surround);
    figure_->setText(figure);
    chinRest_->setCurrentIndex(chinRest ? (*chinRest ? 1 : 2) : 0);
}

void DisplayBox::restoreSettings(const QSettings& settings)
{
    const QString chin = settings.value("chin-rest").toString();
    setNotes(settings.value("monitor").toString(), settings.value("surround-cd-m2").toString(),
             settings.value("figure-cd-m2").toString(),
             chin.isEmpty() ? std::nullopt : std::optional(chin == "yes"));
}

// Hands each luminance that reads to keep (as typed); the messages of those that do not.
QStringList DisplayBox::readLuminances(const std::function<void(const char* key, const QString& text)>& keep) const
{
    QStringList refused;
    for (const auto& l : luminances()) {
        try {
            // Called for its check alone. When it throws, keep is skipped for this field and the
            // loop goes on to the next one.
            luminance(l.field, l.message);
            keep(l.key, l.field->text().trimmed());
        } catch (const yabane::Error& e) {
            refused << QString::fromStdString(e.message(interfaceLanguage()));
        }
    }
    return refused;
}

QStringList DisplayBox::refusedSettings() const
{
    return readLuminances([](const char*, const QString&) {});
}

QStringList DisplayBox::saveSettings(QSettings& settings) const
{
    settings.setValue("monitor", monitor_->text().trimmed());
    const int chin = chinRest_->currentIndex();
    // Not recorded is stored as an empty string, which restoreSettings() reads back as no answer.
    settings.setValue("chin-rest", chin == 0 ? QString() : chin == 1 ? QStringLiteral("yes") : QStringLiteral("no"));
    // A refused luminance is not written, so the value saved earlier under its key stays.
    return readLuminances([&](const char* key, const QString& text) { settings.setValue(key, text); });
}
