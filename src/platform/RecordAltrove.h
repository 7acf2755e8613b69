#pragma once
// A record shown in one window and deleted from another, and a new record
// given up: what the data control does so that no window keeps a record
// that is gone, or a page with none that a way out would store.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

#include "DataControl.h"

class QWidget;
class Recordset;

namespace recordaltrove {

// The stored record on screen of `dc` is the one whose `campo` holds `chiave`.
bool mostraIlRecord(DataControl &dc, const QString &campo, const QVariant &chiave);

// The record on screen of `dc` was deleted elsewhere (in the window titled
// `dove`): what was pending goes, the boxes show no record and are locked,
// a line in the window says where it was deleted, and Salva or a way out has
// nothing to store until a move, a new record or a refresh reads the
// records again.
void recordCancellato(DataControl &dc, const QString &dove = {});
// The line that says so, while it stands; empty otherwise.
QString avvisoCancellato(const QWidget *finestra);
bool senzaRecord(const DataControl &dc);

// The window's Aggiungi, with its proposals: after No on a new record where
// no stored record stood before it (an empty table), the window shows a
// fresh new record instead of a page with none. Without it, the control
// comes back to the stored record it showed before the new one, if any.
void setNuovo(DataControl &dc, const std::function<bool()> &nuovo);

// A window that keeps its record otherwise than on a data control answers
// for itself: whether it shows the record of `database` whose `campo`
// holds `chiave`, and what it does when that record was deleted elsewhere.
struct RecordAperto {
    std::function<bool(const QString &database, const QString &campo, const QVariant &chiave)> mostra;
    // `dove`: the title of the window where it was deleted.
    std::function<void(const QString &dove)> cancellato;
};
void registraRecordAperto(QWidget *finestra, const RecordAperto &aperto);
// The line in `finestra` that says its record was deleted in `dove`; shown
// until `nascondiAvviso`.
void mostraAvviso(QWidget *finestra, const QString &dove);
void nascondiAvviso(QWidget *finestra);

// The titles of the windows other than `tranne`'s, lists aside, where that
// record stands on screen, changed or not.
QStringList finestreCon(const QString &database, const QString &campo, const QVariant &chiave,
                        const QWidget *tranne);
// What a delete question says when the record is open in `finestre`; empty
// when it is open nowhere else.
QString avvisoAperto(const QStringList &finestre);
// What tells each of those windows, once the record is deleted, that it is
// gone (deleted in `tranne`'s window); taken before the delete. Empty when
// none shows it.
std::function<void()> cancellatoAltrove(const QString &database, const QString &campo, const QVariant &chiave,
                                        const QWidget *tranne);
// The same for the rows `righe` of `tabella` (children deleted with their
// parent), each told apart by all the values it holds.
std::function<void()> righeCancellateAltrove(const QString &database, const QString &tabella,
                                             const QList<QVariantMap> &righe, const QWidget *tranne);
// While it lives, records deleted below it (children that go with their
// parent) are deleted in `finestra`: the windows that showed them say so.
class CancellazioneDa
{
public:
    explicit CancellazioneDa(const QWidget *finestra);
    ~CancellazioneDa();
    CancellazioneDa(const CancellazioneDa &) = delete;
    CancellazioneDa &operator=(const CancellazioneDa &) = delete;

private:
    const QWidget *m_prima;
};
// The window of the delete under way; else the active window.
const QWidget *finestraCheCancella();

// The caller's delete question already named those windows: the next
// DataControl::remove() of `dc` does not ask again.
void finestreGiaNominate(DataControl &dc);

} // namespace recordaltrove

// For the data control's own files.
namespace recordaltrove {

// The table a recordset that writes one writes: its source is the table, or
// a select of that one table; empty otherwise.
QString tabellaScritta(const Recordset &rs);
// The field that tells a stored row of `tabella` apart: its one-field
// primary key, else its counter; empty when the table declares neither.
QString campoChiave(const QString &database, const QString &tabella);
// That field and its value on the current stored record of `rs`; empty
// when there is none. Throws DbError when the record cannot be read.
std::pair<QString, QVariant> chiaveCorrente(const Recordset &rs, const QString &database);

// The stored record `dc` shows now, before its record source changes: to
// come back to after No on a new record started on another set.
void ricordaMostrato(DataControl &dc);
// The way the record on screen is being left.
void segnaAzione(DataControl &dc, DataAction azione);
// A new record was just dropped: back to the stored record shown before it,
// or a fresh new one, unless the window is being left.
void tornaDopoNuovo(DataControl &dc);
// Taken once: the caller's question named the windows.
bool prendiFinestreDette(DataControl &dc);
// The records were read again.
void riletto(DataControl &dc);

} // namespace recordaltrove
