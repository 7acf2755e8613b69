#pragma once
#include <QDate>
#include <QString>

// Italian fiscal code of a natural person. `comune` is the cadastral code of
// the birth place, appended as given (callers trim it).
QString CalcoloCodFis(const QString &cognome, const QString &nome, const QDate &nascita, const QString &sesso,
                      const QString &comune);
