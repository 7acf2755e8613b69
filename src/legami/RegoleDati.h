#pragma once
// The rules that bind stored rows, declared once beside the links. Each
// rule names the tables and columns it reads and judges a row just written
// to one of them; the data layer runs every rule that reads a table at each
// write of that table, inside the write's transaction (sorvegliaRegole()),
// so no window, grid, way out or routine writes around it. A rule that
// reads two archives reads the other one through its connection, which
// sees what the same operation already wrote there (a change the link
// table carries is committed in the child's archive before the parent's
// write, and judged on the parent's side).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "Currency.h"
#include "Legami.h"

namespace legami {

// What a rule reads: a table of an archive, and the columns it looks at.
struct Lettura {
    QString archivio; // "scadenze.mdb"
    QString tabella;  // "Crediti"
    QStringList colonne;
};

struct Regola {
    QString nome; // "le scadenze entro il totale della fattura"
    QList<Lettura> letture;
    // The message that refuses `riga`, as stored now in `tabella` of
    // `archivio` (one the rule reads), naming the box and the other record;
    // empty when the row keeps the rule. Throws DbError when what it reads
    // cannot be read.
    std::function<QString(const QString &archivio, const QString &tabella, const Riga &riga)> controlla;
};

// The program's rules, each once.
const QList<Regola> &tutteLeRegole();
// True when `r` reads `tabella` of `archivio` (the archive as a file name).
bool leggeLaTabella(const Regola &r, const QString &archivio, const QString &tabella);

// Every rule that reads the table run on `righe`; throws DbError with the
// first refusal.
void controllaRegole(const QString &archivio, const QString &tabella, const QList<Riga> &righe);
// Makes the data layer run controllaRegole() at every write of a table a
// rule reads. The program's start, and the tests, call it (sorvegliaLegami()
// does).
void sorvegliaRegole();

// A stored row that breaks a rule.
struct Infrazione {
    QString regola;
    QString messaggio;
    QString testo() const;
};
// Every row of every table a rule reads, in the data folder (an archive
// not there has none), judged by the rule. Throws DbError.
QList<Infrazione> verificaRegole();

// While the link table carries a parent's values to the children of
// `figlio` (in its transaction open now), the rules do not judge those rows
// against the parent: its own write, later in the same operation, is judged.
void segnaPortati(Database &figlio);

// The messages of the rule that binds instalments to their invoice, also
// said by the books before anything is written. `numero`: the invoice as
// printed.
// `importo`, an instalment of the box `casella`, with `gia` (what the
// invoice's other instalments hold) past the invoice's `totale`: the
// message saying what is left; empty when it fits.
QString rifiutoRataOltreIlTotale(const QString &numero, Currency totale, Currency gia, Currency importo,
                                 const QString &casella);
// A receivable whose DEBITORE or DATA FATTURA (nullopt: empty) is not its
// invoice's: the message naming the box; nullopt when both agree.
struct RifiutoRata {
    QString messaggio;
    bool suDebitore = false; // else on the date
};
std::optional<RifiutoRata> rifiutoRataDiUnAltro(const QString &numero, const QString &cliente,
                                                const QDate &dataFattura, const QString &debitore,
                                                const std::optional<QDate> &data);

// A rental letter is billed by one invoice, unless the operator says
// otherwise: the invoices that bill the letter numbered `nLettera`, found
// through the declared link, each as a message names it; `esclusa` (the
// invoice being changed, as stored) left out. The letter carries no mark of
// its own. Throws DbError.
QStringList fattureDellaLettera(const QString &nLettera, const std::optional<Riga> &esclusa = std::nullopt);
// The invoices of every register that name the dossier numbered `numRif`
// (a rental's letter aside), found through the declared links, each as a
// message names it. Throws DbError.
QStringList fattureDellaPratica(const QString &numRif);
// The question the invoice editors ask before a second invoice of a letter,
// No by default; empty when `fatture` is.
QString domandaLetteraGiaFatturata(const QString &nLettera, const QStringList &fatture);

} // namespace legami
