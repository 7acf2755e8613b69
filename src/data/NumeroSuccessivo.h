#pragma once
// The numbers of the numbered tables (contracts, quotes, transport
// documents, deadlines, rental letters, dossiers, the invoice registers):
// the one home of their numbering and of the check of a number typed by
// hand. The next number is read from the whole table, never from the record
// set a window's search or sort left, and the caller reads it inside the
// transaction that stores the record.
//
// A Null, empty or non-numeric value counts as no number (0), so an empty
// table, or one whose numbers are all missing, gives 1. A table whose
// numbers are kept (Schema::tieniNumeri) never gives again a number one of
// its records gave up: the next number is above those too. Table and field
// names are the program's own, never typed text.
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Database;
class Recordset;

enum class RegolaNumero {
    // One above the highest number of the whole table: a number no record
    // holds, whatever order the rows stand in.
    SopraIlMassimo,
    // One above the number of the last record in table order, whatever
    // higher number stands earlier (the dossiers' own rule).
    DopoLUltimo,
};

// The highest number a Long column holds.
inline constexpr qint64 kNumeroMassimo = 2147483647;

// A numbered table: where its numbers are and how far they go.
struct NumeriTabella {
    QString tabella;
    QString campo;
    qint64 massimo = kNumeroMassimo;
    // Numbers are unique among the records whose `campoAmbito` holds
    // `ambito` (an invoice register's year); empty: the whole table.
    QString campoAmbito;
    QVariant ambito;
    // The record another holder is, for the messages: "un altro contratto".
    QString altro;
    // How a number is named in the messages, %1 standing for it
    // ("%1/P/2026"); empty: the number, with its scope after a slash.
    QString mostrato;
};

// The code of the DbError that says a table's numbers are used up (no
// archive's own code): the message names the number in the way.
inline constexpr int kNumeriEsauriti = 20001;

// Throws DbError when the table cannot be read, and when the next number
// would go past the bound: the message says that the numbers are used up.
qint64 numeroSuccessivo(Database &db, const QString &tabella, const QString &campo, RegolaNumero regola);
// One above the highest number of the table (within its scope), passing
// over the numbers of `daSaltare` (numbers that may not be given again).
qint64 numeroSuccessivo(Database &db, const NumeriTabella &n, const QSet<qint64> &daSaltare = {});

// A number typed in the box `casella`: the message that refuses it when it
// is no whole number from 1 to the table's bound (the text is never cut to
// fit); nullopt when it fits. An empty text is refused too.
std::optional<QString> numeroFuoriLimite(const NumeriTabella &n, const QString &casella,
                                         const QString &testo);
// Why such a number is refused, the words before the box's name:
// "Numero non valido (un numero intero da 1 a 99999999)".
QString numeroNonValido(qint64 massimo);
// The same number held by another record of the table (within its scope):
// the message that refuses it, naming the box; nullopt when it is free.
// `proprio` tells the record being edited, which keeps its own number.
// Throws DbError.
std::optional<QString> numeroGiaUsato(Database &db, const NumeriTabella &n, const QString &casella,
                                      qint64 numero, const std::function<bool(Recordset &)> &proprio = {});
// Both checks, the bound first; the number as read in *letto.
std::optional<QString> rifiutoNumero(Database &db, const NumeriTabella &n, const QString &casella,
                                     const QString &testo,
                                     const std::function<bool(Recordset &)> &proprio = {},
                                     qint64 *letto = nullptr);

// The fiscal numbers (Schema::tieniNumeri with allaStampa): the first
// printout of a document records its number as kept, within its scope, so
// that it is never proposed (numeroSuccessivo()) nor taken by a number typed
// (rifiutoNumero()) again, even after its record was deleted or renumbered.
// Throws DbError, also when the archive keeps no numbers.
void tieniNumero(Database &db, const NumeriTabella &n, qint64 numero);
// The kept numbers of the table within its scope; the check of one.
QSet<qint64> numeriTenuti(Database &db, const NumeriTabella &n);
bool numeroTenuto(Database &db, const NumeriTabella &n, qint64 numero);
// The message that refuses a kept number typed in the box `casella`.
QString numeroStampato(const NumeriTabella &n, const QString &casella, qint64 numero);
