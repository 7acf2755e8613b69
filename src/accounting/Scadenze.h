#pragma once
// The receivables and payables without a window: registration numbers, the
// instalments of an invoice and the deadline filter's queries.
//
// Numbers: one above the highest "Numero Registrazione" of the whole table
// (1 for an empty one), read inside the transaction that stores the record,
// whatever search or order a window shows; records without a number count
// as none.
//
// Instalments: every row is read before anything is stored; a row with an
// empty date box is skipped, any other must hold a date and an amount read
// the Italian way ("1.234,56"; an empty amount is 0). They are stored in one
// transaction, all or none, each with its own number and the type "A".
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "Currency.h"
#include "RegistriFatture.h"
#include "RegoleDati.h"

class Database;

namespace scadenze {

// The next number of `tabella` ("Crediti", "Debiti") in `db`.
int prossimoNumeroRegistrazione(Database &db, const QString &tabella);

// An instalment row as typed.
struct Rata {
    QString data;
    QString importo;
    QString note;
};
struct RataLetta {
    int riga = 0; // 1 to 7
    QDate scadenza;
    Currency importo;
    QString note;
};
// Reads every row; on the first row that is no instalment returns its
// message ("Riga 2: data di scadenza non valida !!!") and leaves `out`
// empty.
QString leggiRate(const QList<Rata> &righe, QList<RataLetta> *out);

// The invoice that instalments belong to, as its register stores it.
struct FatturaScadenze {
    QString numero; // the number as printed: "12/2026", "12/P/2026", "12/M/2026"
    QString anno;   // TipoFattura, the year suffix
    QDate data;     // invalid when the invoice has none
    QString cliente;
    // The stored TOTALE, the amount to pay; nullopt when it holds no amount.
    std::optional<Currency> totale = std::nullopt;
};
// The stored invoice numbered `numero` with the year `anno` in `registro`;
// nullopt when there is none. Throws DbError when the register cannot be
// read.
std::optional<FatturaScadenze> fatturaMemorizzata(registrifatture::RegistroFatture registro,
                                                  const QString &numero, const QString &anno);

// A receivable's invoice as its boxes name it: the number as printed
// (`numero`, "12/2026", "12/P/2026", "12/M/2026", the register told by its
// mark) and the year box. Nullopt when no invoice is named (an empty
// number) or when the register holds that invoice, of that year; else the
// message that refuses the receivable, naming the box: a number without its
// year ("77"), a year that is not the number's, or an invoice that does not
// exist. A receivable never names an invoice a later one would come to own.
// Throws DbError when the register cannot be read.
std::optional<QString> fatturaDellaRataMancante(const QString &numero, const QString &anno);

// The invoice a receivable's boxes name (as fatturaDellaRataMancante reads
// them); nullopt when they name none that is stored. Throws DbError.
std::optional<FatturaScadenze> fatturaNominata(const QString &numero, const QString &anno);

// Instalments belong to their invoice: together at most its stored TOTALE.
// The sum of the receivables stored for the invoice, but the one numbered
// `esclusa` (the record being changed; null for none). Throws DbError.
Currency rateMemorizzate(const FatturaScadenze &fattura, const QVariant &esclusa = {});
// The messages of the rule of the stored data that binds instalments to
// their invoice (legami::rifiutoRataOltreIlTotale, legami::rifiutoRataDiUnAltro in
// RegoleDati.h), said before the write names the book's own box.
QString rataOltreIlTotale(const FatturaScadenze &fattura, Currency gia, Currency importo,
                          const QString &casella);
// An instalment's amount takes no sign: the message that refuses a negative
// one, naming its box; empty for any other.
QString importoConSegno(Currency importo, const QString &casella);
using RifiutoRata = legami::RifiutoRata;
std::optional<RifiutoRata> rataDiUnAltro(const FatturaScadenze &fattura, const QString &debitore,
                                         const std::optional<QDate> &data);

// Stores one `Crediti` record per instalment, all in one transaction,
// registered on `oggi`. Throws DbError; nothing is stored then.
void salvaRate(const FatturaScadenze &fattura, const QList<RataLetta> &rate, const QDate &oggi);

// One case of the deadline filter: the receivables or the payables, for
// everybody or for one name, due between two dates (both included).
struct FiltroScadenze {
    bool passive = false; // Debiti instead of Crediti
    bool perNome = false;
    QString nome;
    QString dal;
    QString al;
};
struct Query {
    QString sql;
    QVariantList parametri;
};
// The query of a case, or the message that tells what is wrong with the
// dates typed ("Data iniziale non valida !!!").
std::optional<Query> queryFiltro(const FiltroScadenze &f, QString *errore);

} // namespace scadenze
