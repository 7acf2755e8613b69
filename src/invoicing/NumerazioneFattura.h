#pragma once
// The numbering of an invoice register: a new invoice takes one above the
// highest NumeroFattura of the whole table and the year suffix (TipoFattura)
// of the last invoice in table order; an empty register starts at 1 with
// today's year. Read it inside the transaction that stores the invoice.
#include <QByteArray>
#include <QDate>
#include <QString>

class Database;

namespace fatture {

struct NumeroFattura {
    qint64 numero = 1;
    QString anno;
    bool operator==(const NumeroFattura &) const = default;
};

// Throws DbError when the register cannot be read. A last invoice without a
// year suffix gives today's year.
NumeroFattura prossimoNumero(Database &db, const QString &tabella, const QDate &oggi);

// True when an invoice of the register other than the one at `escluso`
// (a bookmark; empty for none) holds this number and year. Throws DbError.
bool numeroOccupato(Database &db, const QString &tabella, qint64 numero, const QString &anno,
                    const QByteArray &escluso = {});

} // namespace fatture
