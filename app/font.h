#pragma once

// The window's designed font is "ＭＳ Ｐゴシック", 19 pixels high. No Linux font answers to that
// name, so a proportional Gothic stands in for it: IPAPGothic (fonts-ipafont-gothic), then other
// Japanese Gothics, then the default sans serif.

#include <QFont>
#include <QString>

inline const QString kDesignedFontFamily = QStringLiteral("ＭＳ Ｐゴシック");
inline constexpr int kDesignedFontPixelSize = 19;

// Registers the substitutes; call once after the application object exists.
void registerFontSubstitutes();

// The designed font, 19 pixels high.
QFont designedFont();

// The family that the designed font really resolves to on this machine.
QString resolvedFontFamily();
