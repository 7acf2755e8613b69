#pragma once
// The files of a suspension list, each written from plain data:
// - the fixed-width file "Sosptac0.ssp": one period record of 163
//   characters, then one vehicle record of 165 per row, Windows-1252, every
//   line ended by CR LF;
// - the CSV file: ten fields per row, each followed by ";", CR LF;
// - the workbook SospBollo (sheets "Dati Generali" and "Dati Auto") and the
//   ACI workbook (sheet "SosBollo"), as .xlsx.
//
// Contract: every value is checked before the file is touched. A value
// that cannot be written (longer than its field, not a number where the
// record wants one, a character outside Windows-1252, a ";" or a line
// break in a CSV field, a CSV value starting with = + - @) stops the writer
// with a message naming the row and the field, and an earlier file stays as
// it was. Files are written whole or not at all (a temporary file renamed
// at the end). A Null is written as empty. An empty list is refused.
#include <QList>
#include <QString>

#include "Esenzione.h"

namespace esenzione {

struct EsitoFile {
    bool ok = false;
    QString messaggio; // the failure; empty on success
};

EsitoFile scriviSosptac(const QString &percorso, const TestataEsenzione &testata,
                        const QList<RigaEsenzione> &righe);
EsitoFile scriviCsv(const QString &percorso, const QList<RigaEsenzione> &righe);
// `importo` is the amount as typed ("1.234,50"); empty leaves D23 empty.
EsitoFile scriviSospBollo(const QString &percorso, const DatiAzienda &azienda,
                          const TestataEsenzione &testata, const QString &importo,
                          const QList<RigaEsenzione> &righe);
EsitoFile scriviAci(const QString &percorso, const QList<RigaEsenzione> &righe);

// The text in Windows-1252; false when a character has no code there.
bool inWindows1252(const QString &testo, QByteArray *out);

// N° QUIETANZA as the file takes it: empty, or up to 20 digits. What is
// wrong with `quietanza`, empty when the file takes it; the same rule for
// the header's every way of storing and for the file.
QString quietanzaRifiutata(const QString &quietanza);

} // namespace esenzione
