#pragma once
// The numbering of the invoice registers, for every window that adds an
// invoice (the three invoice windows and the dossier's invoice tab): a new
// invoice takes the year of its own date (TipoFattura) and one above the
// highest NumeroFattura among the register's invoices of that year; a year
// without invoices starts at 1. A number that ever had an electronic file
// or reached paper is skipped, even when its invoice was deleted: the
// exchange system would take a second file with it for a second document,
// and two papers would carry it. Numbers go up to
// 99999999: past it the year's numbers are used up, and the numbering says
// so instead of proposing a number the window refuses. Read it inside the
// transaction that stores the invoice.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

#include "RegistriFatture.h"
#include "NumeroSuccessivo.h"
#include "RegoleImporti.h"

class Database;

namespace fatture {

struct NumeroFattura {
    qint64 numero = 1;
    QString anno;
    bool operator==(const NumeroFattura &) const = default;
};

// `db` is the register's file (databaseRegistro(registro)); `data` the new
// invoice's date, whose year the number takes. Throws DbError when the
// register or the record of electronic files cannot be read, and when the
// year's numbers are used up.
NumeroFattura prossimoNumeroFattura(Database &db, registrifatture::RegistroFatture registro,
                                    const QDate &data);
// The same on the register's own file.
NumeroFattura prossimoNumeroFattura(registrifatture::RegistroFatture registro, const QDate &data);

// True when the number and year had an electronic file in the register
// (the invoice may be gone): a new invoice must not take it. Throws DbError.
bool numeroConFile(registrifatture::RegistroFatture registro, qint64 numero, const QString &anno);

// The first printout of an invoice keeps its number and year for good, as a
// file does: never proposed nor taken again, even once the invoice is
// deleted or renumbered. Throws DbError.
void tieniNumeroStampato(registrifatture::RegistroFatture registro, qint64 numero, const QString &anno);
// The same before an invoice is printed: nothing when the number is kept,
// else why the invoice must not be printed, in the operator's words.
std::optional<QString> numeroTenutoPerLaStampa(registrifatture::RegistroFatture registro, qint64 numero,
                                               const QString &anno);
// True when the number and year reached paper. Throws DbError.
bool fatturaStampata(registrifatture::RegistroFatture registro, qint64 numero, const QString &anno);
// Why the number and year may not be given to an invoice again, the words
// after the number ("è già stato stampato"); empty when it may. Throws DbError.
QString numeroGiaDato(registrifatture::RegistroFatture registro, qint64 numero, const QString &anno);

// Why an invoice of `registro` may not be stored with `numero` of `anno`,
// the box named `casella` as its window labels it: another invoice of the
// year holds it (`proprio` tells the invoice being edited), or, unless it is
// the invoice's own number already (`numeroProprio`), it had an electronic
// file or reached paper. Empty when it is free. Every place that stores an
// invoice asks here. `db` is the register's file. Throws DbError.
QString numeroNonLibero(Database &db, registrifatture::RegistroFatture registro, qint64 numero,
                        const QString &anno, const QString &casella, bool numeroProprio = false,
                        const std::function<bool(Recordset &)> &proprio = {});

} // namespace fatture
