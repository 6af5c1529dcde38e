#pragma once

// 表示装置: what the experimenter knows of the display, recorded with every trial where told: the
// monitor's make and model, the luminance of the surround and of the figure as measured (cd/m²),
// and whether a chin rest was used. Every field may stay empty. A small window of its own, opened
// from the measuring window's 表示装置… button, so that the measuring window keeps its height for
// the trials and the plot.

#include <QDialog>
#include <functional>
#include <vector>

#include "study/session.h"

class QComboBox;
class QLineEdit;
class QSettings;

class DisplayBox : public QDialog {
    Q_OBJECT
public:
    explicit DisplayBox(QWidget* parent = nullptr);

    // What the fields hold; a luminance that is not a number from 0 is left out (refusedSettings()
    // names it).
    yabane::DisplayNotes notes() const;
    // Kept between runs; a field that does not read is not saved (its message is returned, and
    // refusedSettings() gives it at any time).
    void restoreSettings(const QSettings& settings);
    QStringList saveSettings(QSettings& settings) const;
    QStringList refusedSettings() const;
    void setNotes(const QString& monitor, const QString& surround, const QString& figure, std::optional<bool> chinRest);

signals:
    void edited();

private:
    struct Luminance {
        const char* key;
        const QLineEdit* field;
        yabane::Words message;
    };
    std::vector<Luminance> luminances() const;
    QStringList readLuminances(const std::function<void(const char* key, const QString& text)>& keep) const;

    QLineEdit* monitor_;
    QLineEdit* surround_;
    QLineEdit* figure_;
    QComboBox* chinRest_;
};
