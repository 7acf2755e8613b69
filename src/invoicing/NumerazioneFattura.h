#pragma once
// The numbering of the invoice registers, for every window that adds an
// invoice (the three invoice windows and the dossier's invoice tab): a new
// invoice takes the year (TipoFattura) of the register's last record in
// table order and one above the highest NumeroFattura among the invoices of
// that year; an empty register starts at 1 with today's year. A number
// that ever had an electronic file is skipped, even when its invoice was
// deleted: the exchange system would take a second file with it for a
// second document. Read it inside the transaction that stores the invoice.
#include <QByteArray>
#include <QDate>
#include <QString>

#include "DatiFatturaElettronica.h"

class Database;

namespace fatture {

struct NumeroFattura {
    qint64 numero = 1;
    QString anno;
    bool operator==(const NumeroFattura &) const = default;
};

// `db` is the register's file (databaseRegistro(registro)). Throws DbError
// when the register or the record of electronic files cannot be read. A
// last invoice without a year suffix gives today's year.
NumeroFattura prossimoNumeroFattura(Database &db, RegistroFatture registro, const QDate &oggi);
// The same on the register's own file.
NumeroFattura prossimoNumeroFattura(RegistroFatture registro, const QDate &oggi);

// True when an invoice of the register other than the one at `escluso`
// (a bookmark; empty for none) holds this number and year. Throws DbError.
bool numeroOccupato(Database &db, const QString &tabella, qint64 numero, const QString &anno,
                    const QByteArray &escluso = {});

// True when the number and year had an electronic file in the register
// (the invoice may be gone): a new invoice must not take it. Throws DbError.
bool numeroConFile(RegistroFatture registro, qint64 numero, const QString &anno);

} // namespace fatture
