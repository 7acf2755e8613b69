#pragma once
// The fonts the windows were designed with, mapped to metric-compatible
// free fonts: Arial and MS Sans Serif to Liberation Sans.
#include <QFont>
#include <QString>

// Registers the substitutions; call once at start-up (tests too).
void installFontSubstitutions();

// A font as the windows give it: family, size in points (8.25, 9.75 ...),
// bold, italic.
QFont vbFont(const QString &family, double points, bool bold = false, bool italic = false);
