/*
 * Measures a screen's pixel pitch with a ruler and a bar of fixed length in device pixels.
 * askPixelPitch shows the bar and a length field in a modal dialog, then passes the typed number
 * to pitchFromMeasurement. That divides by the same constant the bar is painted with, so the two
 * must change together.
 */
#include "app/pitch_check.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A black bar exactly kPitchBarPixels device pixels long, whatever the display scale.
class Bar : public QWidget {
public:
    Bar() { setMinimumHeight(24); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const qreal ratio = devicePixelRatioF();
        painter.scale(1 / ratio, 1 / ratio);  // device pixels from here on
        painter.fillRect(QRect(0, 0, int(width() * ratio), int(height() * ratio)), Qt::white);
        painter.fillRect(QRect(0, 4, kPitchBarPixels, int(height() * ratio) - 8), Qt::black);
    }
    // Size hints are in logical pixels. At a ratio of 1.5 the bar takes 333.3, truncated to 333;
    // the 2 added give 335, about 502 device pixels, so its end is not cut off.
    QSize sizeHint() const override { return QSize(int(kPitchBarPixels / devicePixelRatioF()) + 2, 24); }
};

}  // namespace

std::optional<double> pitchFromMeasurement(double millimetres)
{
    // The negated comparison refuses NaN too. A length of 140 mm gives 140 / 500 = 0.28 mm.
    if (!(millimetres > 0))
        return std::nullopt;
    return millimetres / kPitchBarPixels;
}

std::optional<double> askPixelPitch(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("PitchCheck", "画素ピッチの確認"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("PitchCheck", "下の黒い棒（%1 画素）の長さを定規で測ってください。")
                       .arg(kPitchBarPixels)));
    layout->addWidget(new Bar);
    auto* caption = new QLabel(QCoreApplication::translate("PitchCheck", "測った長さ (mm)"));
    auto* length = new QLineEdit;
    length->setValidator(new QDoubleValidator(0, 10000, 2, length));
    caption->setBuddy(length);
    layout->addWidget(caption);
    layout->addWidget(length);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Text that does not read as a number in the default locale converts to 0, which ends as
    // nothing, just as Cancel does.
    return pitchFromMeasurement(QLocale().toDouble(length->text()));
}
