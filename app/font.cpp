/*
 * Maps the designed font's name to installed families and builds the font from it.
 */
#include "app/font.h"

#include <QFontInfo>
#include <QStringList>

void registerFontSubstitutes()
{
    const QStringList substitutes = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                     QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                                     QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(kDesignedFontFamily, substitutes);
}

QFont designedFont()
{
    QFont font(kDesignedFontFamily);
    font.setPixelSize(kDesignedFontPixelSize);
    return font;
}

QString resolvedFontFamily()
{
    // QFontInfo reports the font actually matched, whereas QFont::family() would only repeat the
    // name asked for.
    return QFontInfo(designedFont()).family();
}
