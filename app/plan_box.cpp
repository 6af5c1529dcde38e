/*
 * Holds the form for a planned session and turns its fields into checked values. The fields
 * themselves are the state: setters write text into them, and getters parse that text anew at each
 * call, throwing yabane::Error where a blank, grey or break interval does not read. Buttons and
 * edits leave as signals, so starting a plan or opening the view is left to whoever is connected.
 * Saving and checking the settings share one table of readers, so both refuse the same input with
 * the same messages.
 */
#include "app/plan_box.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include "app/form_rows.h"
#include "app/qt_translations.h"
#include "base/error.h"

namespace {

// The field's whole number from 0; Error with the message otherwise.
int wholeNumber(const QLineEdit* field, yabane::Words message)
{
    // An empty field, or a number too large for an int, fails the conversion and throws like any
    // other text.
    bool ok = false;
    const int n = field->text().trimmed().toInt(&ok);
    if (!ok || n < 0)
        throw yabane::Error(std::move(message));
    return n;
}

}  // namespace

PlanBox::PlanBox(QWidget* parent)
    : QGroupBox(tr("計画"), parent), path_(new QLineEdit), seed_(new QLineEdit), screens_(new QComboBox),
      blank_(new QLineEdit(QStringLiteral("500"))), grey_(new QLineEdit),
      edges_(new QLabel(tr("灰色の背景では、参加者画面で刺激の白地（400 × 400）の縁が見えます"))),
      breakEvery_(new QLineEdit(QStringLiteral("0"))), progress_(new QLabel)
{
    auto* browse = new QPushButton(tr("参照…"));
    auto* start = new QPushButton(tr("計画を開始"));
    auto* present = new QPushButton(tr("参加者画面を開く"));
    auto* form = new QFormLayout(this);
    addCaptionedRow(form, tr("計画ファイル"), {path_, browse, start});
    addCaptionedRow(form, tr("シード"), {seed_});
    addCaptionedRow(form, tr("画面"), {screens_, present});
    addCaptionedRow(form, tr("空白 (ms)"), {blank_});
    addCaptionedRow(form, tr("背景の灰色 (0–255)"), {grey_});
    form->addRow(edges_);
    addCaptionedRow(form, tr("休憩の間隔（試行）"), {breakEvery_});
    form->addRow(progress_);
    seed_->setPlaceholderText(tr("空欄: 記録ファイルのもの、なければ新しく"));
    grey_->setPlaceholderText(tr("空欄: 白（刺激の地と同じ）"));
    breakEvery_->setToolTip(tr("0: 休憩なし"));
    edges_->setVisible(false);
    connect(grey_, &QLineEdit::textChanged, this,
            [this](const QString& text) { edges_->setVisible(!text.trimmed().isEmpty()); });
    // textChanged also fires when a setter changes the text, so restoring settings emits
    // settingsEdited as typing does. The starting values were set before this connection and emit
    // nothing.
    for (QLineEdit* field : {blank_, grey_, breakEvery_})
        connect(field, &QLineEdit::textChanged, this, &PlanBox::settingsEdited);
    const auto screens = QGuiApplication::screens();
    for (const QScreen* s : screens) {
        // Geometry is in logical pixels; 1280 × 720 at a ratio of 1.5 is listed as 1920x1080.
        const QSize size = s->geometry().size() * s->devicePixelRatio();
        screens_->addItem(QString("%1 (%2x%3)").arg(s->name()).arg(size.width()).arg(size.height()));
    }
    // Entries keep the order of QGuiApplication::screens(), which participantScreen relies on to
    // look a screen up by index. With several screens the second is preselected.
    screens_->setCurrentIndex(screens.size() > 1 ? 1 : 0);

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getOpenFileName(this, tr("計画ファイル"), path_->text(), tr("CSV (*.csv)"));
        // A cancelled dialog returns an empty path, and the one already entered stays.
        if (!p.isEmpty())
            path_->setText(p);
    });
    connect(start, &QPushButton::clicked, this, &PlanBox::startRequested);
    connect(present, &QPushButton::clicked, this, &PlanBox::presentRequested);
}

QString PlanBox::planPath() const
{
    return path_->text();
}

void PlanBox::setPlanPath(const QString& path)
{
    path_->setText(path);
}

// Nothing is returned unless the whole field reads as an unsigned 64-bit number, so an empty field
// leaves the seed to the caller.
std::optional<std::uint64_t> PlanBox::seed() const
{
    bool ok = false;
    const std::uint64_t seed = seed_->text().trimmed().toULongLong(&ok);
    return ok ? std::optional(seed) : std::nullopt;
}

void PlanBox::setSeed(std::uint64_t seed)
{
    seed_->setText(QString::number(seed));
}

QScreen* PlanBox::participantScreen() const
{
    const auto screens = QGuiApplication::screens();
    const int index = screens_->currentIndex();
    // The list is fetched again at each call and may have shrunk since the box was filled; the
    // index is also -1 when the box has no entries. Either way the result is null, which callers
    // must handle.
    return index >= 0 && index < screens.size() ? screens[index] : nullptr;
}

int PlanBox::blankMilliseconds() const
{
    return wholeNumber(blank_, {"空白の長さ (ms) は 0 以上の整数で入力してください",
                                "enter the blank's length (ms) as a whole number from 0"});
}

void PlanBox::setBlankMilliseconds(int ms)
{
    blank_->setText(QString::number(ms));
}

// Nothing means the field is empty, which differs from 0, the black end of the range.
std::optional<int> PlanBox::backgroundGrey() const
{
    const QString text = grey_->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int grey = text.toInt(&ok);
    if (!ok || grey < 0 || grey > 255)
        throw yabane::Error({"背景の灰色は 0 から 255 の整数で入力してください",
                             "enter the surround's grey as a whole number from 0 to 255"});
    return grey;
}

void PlanBox::setBackgroundGrey(std::optional<int> grey)
{
    grey_->setText(grey ? QString::number(*grey) : QString());
}

int PlanBox::breakEvery() const
{
    return wholeNumber(breakEvery_, {"休憩の間隔（試行）は 0 以上の整数で入力してください",
                                     "enter the trials between breaks as a whole number from 0"});
}

void PlanBox::setBreakEvery(int trials)
{
    breakEvery_->setText(QString::number(trials));
}

int PlanBox::screenIndex() const
{
    return screens_->currentIndex();
}

void PlanBox::setScreenIndex(int index)
{
    // An index from a run with more screens may not exist now; it is ignored and the current
    // choice stays.
    if (index >= 0 && index < screens_->count())
        screens_->setCurrentIndex(index);
}

void PlanBox::setProgress(const QString& text)
{
    progress_->setText(text);
}

void PlanBox::restoreSettings(const QSettings& settings)
{
    setBlankMilliseconds(settings.value("blank-ms", 500).toInt());
    const QVariant grey = settings.value("surround");
    // A missing key and a stored empty string both clear the field, since saving writes an empty
    // string when no grey is set.
    setBackgroundGrey(grey.isValid() && !grey.toString().isEmpty() ? std::optional(grey.toInt()) : std::nullopt);
    setBreakEvery(settings.value("break-every", 0).toInt());
    // Without a remembered screen the constructor's choice stands.
    if (settings.contains("screen"))
        setScreenIndex(settings.value("screen").toInt());
}

// The settings read from fields, each kept when it reads.
std::vector<PlanBox::Setting> PlanBox::settingValues() const
{
    // Each value is a function, so a field is parsed, and can throw, only when its own turn comes.
    // The keys must match those restoreSettings reads.
    return {
        {"blank-ms", [this] { return QVariant(blankMilliseconds()); }},
        {"surround",
         [this] {
             const auto grey = backgroundGrey();
             return QVariant(grey ? QString::number(*grey) : QString());
         }},
        {"break-every", [this] { return QVariant(breakEvery()); }},
    };
}

// Hands each setting that reads to keep; the messages of those that do not.
QStringList PlanBox::readSettings(const std::function<void(const char* key, const QVariant& value)>& keep) const
{
    QStringList refused;
    for (const auto& setting : settingValues()) {
        // The try is inside the loop so one bad field does not stop the rest: with "abc" as the
        // blank and 10 as the break interval, the interval is still kept and one message is
        // returned. The value is computed before keep is entered, so keep is not run for a field
        // that throws.
        try {
            keep(setting.key, setting.value());
        } catch (const yabane::Error& e) {
            refused << QString::fromStdString(e.message(interfaceLanguage()));
        }
    }
    return refused;
}

QStringList PlanBox::refusedSettings() const
{
    // Runs the same reading with a keep that does nothing, so fields are checked without storing
    // anything.
    return readSettings([](const char*, const QVariant&) {});
}

QStringList PlanBox::saveSettings(QSettings& settings) const
{
    // The screen comes from a list and has no text to parse, so it is written directly, outside
    // the table.
    settings.setValue("screen", screenIndex());
    return readSettings([&](const char* key, const QVariant& value) { settings.setValue(key, value); });
}
