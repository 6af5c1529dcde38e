#pragma once

// 計画: the plan file, its seed, the participant's screen, the blank interval and the grey around
// the stimuli, with the buttons that start the plan and open the participant's view, and the
// plan's progress.

#include <QGroupBox>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QScreen;
class QSettings;

class PlanBox : public QGroupBox {
    Q_OBJECT
public:
    explicit PlanBox(QWidget* parent = nullptr);

    QString planPath() const;
    void setPlanPath(const QString& path);
    // None when the field holds no whole number: the run chooses the seed then.
    std::optional<std::uint64_t> seed() const;
    void setSeed(std::uint64_t seed);
    // The screen chosen for the participant's view; the second one when there is one to begin with.
    QScreen* participantScreen() const;
    // Throw yabane::Error for a value that is not one.
    int blankMilliseconds() const;
    void setBlankMilliseconds(int ms);
    std::optional<int> backgroundGrey() const;  // none: the field is empty
    void setBackgroundGrey(std::optional<int> grey);
    int breakEvery() const;  // 0: no breaks
    void setBreakEvery(int trials);
    void setScreenIndex(int index);
    int screenIndex() const;
    void setProgress(const QString& text);

    // The blank, grey, break interval and screen, kept between runs. A value whose field does not
    // read is not saved (the one remembered stays): its message is returned, and refusedSettings()
    // gives the same at any time.
    void restoreSettings(const QSettings& settings);
    QStringList saveSettings(QSettings& settings) const;
    QStringList refusedSettings() const;

signals:
    void startRequested();
    void presentRequested();
    // The blank, the grey or the break interval was edited.
    void settingsEdited();

private:
    struct Setting {
        const char* key;
        std::function<QVariant()> value;  // throws yabane::Error for a field that does not read
    };
    std::vector<Setting> settingValues() const;
    QStringList readSettings(const std::function<void(const char* key, const QVariant& value)>& keep) const;

    QLineEdit* path_;
    QLineEdit* seed_;
    QComboBox* screens_;
    QLineEdit* blank_;
    QLineEdit* grey_;
    QLabel* edges_;
    QLineEdit* breakEvery_;
    QLabel* progress_;
};
