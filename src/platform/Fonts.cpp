/*
 * Fills Qt's process-wide substitution table, consulted when a requested family is not installed,
 * and builds fonts by family name that rely on it.
 */
#include "Fonts.h"

void installFontSubstitutions()
{
    const QString sans = QStringLiteral("Liberation Sans");
    QFont::insertSubstitution(QStringLiteral("Arial"), sans);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), sans);
    QFont::insertSubstitution(QStringLiteral("Tahoma"), sans);
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

QFont vbFont(const QString &family, double points, bool bold, bool italic)
{
    QFont f(family);
    // The floating-point setter keeps fractions such as 8.25; Qt ignores sizes of zero or less
    // with a warning.
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}
