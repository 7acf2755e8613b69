/*
 * Keeps data controls in step when a record they show is deleted elsewhere, and brings a control
 * back to a stored record after a new one is dropped. Before a delete, cancellatoAltrove or
 * righeCancellateAltrove collects what shows the record and returns a function; run once the
 * delete is stored, it empties those controls through recordCancellato, and they count as without
 * a record until riletto. For the way back, ricordaMostrato saves the source and key that
 * tornaDopoNuovo looks up. State is held in static maps keyed by object address, and an entry goes
 * when its object is destroyed.
 */
#include "RecordAltrove.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTimer>
#include <unordered_map>

#include "Database.h"
#include "ElencoRicerca.h"
#include "Form.h"
#include "Parse.h"
#include "Recordset.h"
#include "Schema.h"

namespace recordaltrove {

using dataconv::isNull;

namespace {

// The stored record a control showed last: its record source and key.
struct RecordMostrato {
    QString sorgente;
    // The parameters that go with sorgente; both are needed to open the same set again.
    QVariantList valori;
    QString campo;
    QVariant chiave;
};

// What a data control keeps of these matters, beside its own state.
struct StatoDelControllo {
    // Set by recordCancellato and cleared by riletto; while it is set, mostraIlRecord finds
    // nothing in this control.
    bool cancellato = false;
    // Good for one delete: set by finestreGiaNominate, read and cleared by prendiFinestreDette.
    bool finestreDette = false;
    // True while tornaDopoNuovo works, so that its own refresh and moves neither start it again
    // nor overwrite mostrato.
    bool tornando = false;
    // The action last noted by segnaAzione, from which tornaDopoNuovo tells leaving from staying.
    DataAction azione = DataAction::Bookmark;
    RecordMostrato mostrato;
    // Starts a fresh new record; while it is empty, tornaDopoNuovo schedules none.
    std::function<bool()> nuovo;
};

std::unordered_map<const QObject *, StatoDelControllo> &statiDeiControlli()
{
    static std::unordered_map<const QObject *, StatoDelControllo> stati;
    return stati;
}

// Creates the entry on first use and ties its removal to the control's destruction, so that a
// later object at the same address does not inherit old state. The reference stays valid while
// entries for other controls are added, because unordered_map does not move its elements.
StatoDelControllo &statoDi(const DataControl &dc)
{
    auto &stati = statiDeiControlli();
    auto it = stati.find(&dc);
    if (it == stati.end()) {
        it = stati.emplace(&dc, StatoDelControllo{}).first;
        // destroyed is emitted when the DataControl part is already gone, so the handler uses the
        // bare address, and only as a key.
        const QObject *chiave = &dc;
        QObject::connect(&dc, &QObject::destroyed, [chiave] { statiDeiControlli().erase(chiave); });
    }
    return it->second;
}

std::unordered_map<const QObject *, RecordAperto> &finestreRegistrate()
{
    static std::unordered_map<const QObject *, RecordAperto> finestre;
    return finestre;
}

bool mostraLaFinestra(Form *f, const QString &database, const QString &campo, const QVariant &chiave)
{
    // The window's registered callback is asked first; when there is none or it says no, the data
    // controls inside the window are searched.
    if (auto it = finestreRegistrate().find(f);
        it != finestreRegistrate().end() && it->second.mostra && it->second.mostra(database, campo, chiave))
        return true;
    for (DataControl *dc : f->findChildren<DataControl *>())
        if (dc->databaseName().compare(database, Qt::CaseInsensitive) == 0 &&
            mostraIlRecord(*dc, campo, chiave))
            return true;
    return false;
}

// The windows other than `tranne`'s that hold that record; lists show rows
// and hold none.
QList<Form *> finestreDelRecord(const QString &database, const QString &campo, const QVariant &chiave,
                                const QWidget *tranne)
{
    QList<Form *> out;
    if (isNull(chiave) || campo.isEmpty())
        return out;
    // The caller may pass any widget inside its window, so it is first taken up to the top-level
    // one.
    const QWidget *esclusa = tranne ? tranne->window() : nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        auto *f = qobject_cast<Form *>(w);
        // allWidgets also yields forms embedded in other windows; comparing f->window() leaves out
        // those that sit inside the excluded window.
        if (!f || f == esclusa || f->window() == esclusa || qobject_cast<ElencoRicerca *>(f))
            continue;
        if (mostraLaFinestra(f, database, campo, chiave))
            out << f;
    }
    return out;
}

} // namespace

bool mostraIlRecord(DataControl &dc, const QString &campo, const QVariant &chiave)
{
    // A look-up that only reads holds no record open.
    const Recordset *rs = dc.openedRecordset();
    // A record being added has no stored key yet, and before the first or after the last row there
    // is no record to compare.
    if (!rs || dc.readOnly() || !rs->updatable() || senzaRecord(dc) || rs->editMode() == EditMode::Add ||
        rs->bof() || rs->eof() || rs->fieldIndex(campo) < 0 || isNull(chiave))
        return false;
    try {
        const QVariant valore = rs->value(campo);
        // Compared as text, so a key stored as the integer 12 matches one given as "12" or in
        // another integer type.
        return !isNull(valore) && valore.toString() == chiave.toString();
    } catch (const DbError &) {
        return false;
    }
}

namespace {

// The object name by which the label is found again, since no pointer to it is kept.
const char *const kAvviso = "avvisoCancellato";

QLabel *avvisoDi(const QWidget *finestra)
{
    // Direct children only, so that the notice of a form nested in this window is not taken for
    // the window's own.
    return finestra ? finestra->findChild<QLabel *>(QLatin1String(kAvviso), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

QString titoloDi(const QWidget *w)
{
    const QWidget *f = w ? w->window() : nullptr;
    if (!f)
        return {};
    const QString titolo = f->windowTitle().trimmed();
    return titolo.isEmpty() ? f->objectName() : titolo;
}

} // namespace

void nascondiAvviso(QWidget *finestra)
{
    if (QLabel *avviso = avvisoDi(finestra))
        avviso->hide();
}

// One line in the window: the record shown was deleted, and where.
void mostraAvviso(QWidget *finestra, const QString &dove)
{
    if (!finestra)
        return;
    // Made once per window and owned by it; a later deletion changes the text of the same label.
    QLabel *avviso = avvisoDi(finestra);
    if (!avviso) {
        avviso = new QLabel(finestra);
        avviso->setObjectName(QLatin1String(kAvviso));
        avviso->setTextFormat(Qt::PlainText);
        avviso->setAutoFillBackground(true);
        avviso->setStyleSheet(
            QStringLiteral("QLabel { background: #FFFFC0; color: #C00000; padding: 2px; }"));
    }
    avviso->setText(
        dove.isEmpty()
            ? QStringLiteral("Il record mostrato è stato cancellato in un'altra finestra.")
            : QStringLiteral("Il record mostrato è stato cancellato nella finestra «%1».").arg(dove));
    avviso->adjustSize();
    // Sits 4 pixels from the bottom left corner: a window 300 high with a label 20 high gives y =
    // 276. In a window too low for it the label stays at 0.
    avviso->move(4, std::max(0, finestra->height() - avviso->height() - 4));
    avviso->show();
    avviso->raise();
}

QString avvisoCancellato(const QWidget *finestra)
{
    const QLabel *avviso = avvisoDi(finestra);
    // isHidden is the label's own flag, so the notice counts even while its window is not on the
    // screen, where isVisible would say false.
    return avviso && !avviso->isHidden() ? avviso->text() : QString();
}

void recordCancellato(DataControl &dc, const QString &dove)
{
    try {
        // The edit under way belongs to a record that no longer exists, so it is dropped before
        // the recordset is given up.
        if (Recordset *rs = dc.openedRecordset(); rs && rs->editMode() != EditMode::None)
            rs->cancelUpdate();
    } catch (const DbError &) {
        // Nothing pending to drop.
    }
    // No recordset until the records are read again: nothing to store.
    dc.abbandona();
    StatoDelControllo &s = statoDi(dc);
    // Set before reposition and refreshed, so that whatever reacts to them already finds
    // senzaRecord true.
    s.cancellato = true;
    // Forgotten, so that tornaDopoNuovo does not go looking for a deleted record.
    s.mostrato = {};
    dc.reposition();
    Q_EMIT dc.refreshed();
    dc.setCaption(QStringLiteral("Record: 0"));
    // A control without a parent is its own window(), and then there is no window to carry the
    // notice.
    if (QWidget *finestra = dc.window(); finestra && finestra != &dc)
        mostraAvviso(finestra, dove);
}

bool senzaRecord(const DataControl &dc)
{
    // Looked up without statoDi, so that merely asking creates no entry.
    const auto it = statiDeiControlli().find(&dc);
    return it != statiDeiControlli().end() && it->second.cancellato;
}

void riletto(DataControl &dc)
{
    if (auto it = statiDeiControlli().find(&dc); it != statiDeiControlli().end() && it->second.cancellato) {
        it->second.cancellato = false;
        nascondiAvviso(dc.window());
    }
}

void setNuovo(DataControl &dc, const std::function<bool()> &nuovo)
{
    statoDi(dc).nuovo = nuovo;
}

void registraRecordAperto(QWidget *finestra, const RecordAperto &aperto)
{
    const QObject *chiave = finestra;
    // Connected on the first registration only; registering again replaces the callbacks without
    // adding a second handler.
    if (!finestreRegistrate().count(chiave))
        QObject::connect(finestra, &QObject::destroyed, [chiave] { finestreRegistrate().erase(chiave); });
    finestreRegistrate()[chiave] = aperto;
}

QStringList finestreCon(const QString &database, const QString &campo, const QVariant &chiave,
                        const QWidget *tranne)
{
    QStringList out;
    for (Form *f : finestreDelRecord(database, campo, chiave, tranne)) {
        // Hidden windows are not named to the operator, though cancellatoAltrove still empties
        // them.
        if (!f->isVisible())
            continue;
        const QString titolo = f->windowTitle().trimmed();
        out << (titolo.isEmpty() ? f->objectName() : titolo);
    }
    return out;
}

QString avvisoAperto(const QStringList &finestre)
{
    if (finestre.isEmpty())
        return {};
    QStringList nomi;
    for (const QString &f : finestre)
        nomi << QStringLiteral("«%1»").arg(f);
    return QStringLiteral("Il record è aperto nella finestra %1: cancellandolo, quella finestra resta senza "
                          "record e quanto vi è scritto e non salvato va perso.")
        .arg(nomi.join(QStringLiteral(", ")));
}

namespace {

// Returns a reference to the pointer, so that CancellazioneDa can both save and replace it.
const QWidget *&finestraDellaCancellazione()
{
    static const QWidget *f = nullptr;
    return f;
}

} // namespace

// These objects nest: each remembers the window set before it and its destructor puts that back,
// so they must end in the reverse order of their making, as local variables do.
CancellazioneDa::CancellazioneDa(const QWidget *finestra) : m_prima(finestraDellaCancellazione())
{
    finestraDellaCancellazione() = finestra;
}

CancellazioneDa::~CancellazioneDa()
{
    finestraDellaCancellazione() = m_prima;
}

const QWidget *finestraCheCancella()
{
    return finestraDellaCancellazione() ? finestraDellaCancellazione() : QApplication::activeWindow();
}

void finestreGiaNominate(DataControl &dc)
{
    statoDi(dc).finestreDette = true;
}

bool prendiFinestreDette(DataControl &dc)
{
    // Read and cleared in one step, so that windows named for one delete do not count as named for
    // the next.
    return std::exchange(statoDi(dc).finestreDette, false);
}

std::function<void()> cancellatoAltrove(const QString &database, const QString &campo, const QVariant &chiave,
                                        const QWidget *tranne)
{
    // Taken before the delete: once it is stored, no row holds the key to match.
    QList<QPointer<DataControl>> controlli;
    // Callbacks are copied, so they no longer depend on the registration entry; controls are held
    // by QPointer because a window may close before the returned function runs.
    QList<std::function<void(const QString &)>> finestre;
    for (Form *f : finestreDelRecord(database, campo, chiave, tranne)) {
        // The callback is asked again because finestreDelRecord may have picked the window for one
        // of its data controls alone. A window can supply both its callback and its controls.
        if (auto it = finestreRegistrate().find(f); it != finestreRegistrate().end() && it->second.mostra &&
                                                    it->second.mostra(database, campo, chiave) &&
                                                    it->second.cancellato)
            finestre << it->second.cancellato;
        for (DataControl *dc : f->findChildren<DataControl *>())
            if (dc->databaseName().compare(database, Qt::CaseInsensitive) == 0 &&
                mostraIlRecord(*dc, campo, chiave))
                controlli << dc;
    }
    // An empty function means nothing has to follow the delete. Callers must test for it, since
    // calling an empty std::function throws.
    if (controlli.isEmpty() && finestre.isEmpty())
        return {};
    return [controlli, finestre, dove = titoloDi(tranne)] {
        for (const std::function<void(const QString &)> &f : finestre)
            f(dove);
        // Tested one by one as the loop goes, since emptying one control may lead to another being
        // destroyed.
        for (const QPointer<DataControl> &dc : controlli)
            if (dc)
                recordCancellato(*dc, dove);
    };
}

std::function<void()> righeCancellateAltrove(const QString &database, const QString &tabella,
                                             const QList<QVariantMap> &righe, const QWidget *tranne)
{
    // A table with no key of its own: the record shown is one of them when
    // every field it holds has the deleted row's value.
    const auto eUnaDi = [&righe](const Recordset &rs) {
        for (const QVariantMap &r : righe) {
            // A row without fields must match nothing; starting from true, the loop would be
            // skipped and any record would match.
            bool uguale = !r.isEmpty();
            for (auto it = r.constBegin(); uguale && it != r.constEnd(); ++it) {
                // A field the recordset lacks is passed over: a deleted row with A = 1 and B = 2
                // matches a record that holds just A = 1.
                if (rs.fieldIndex(it.key()) < 0)
                    continue;
                const QVariant v = rs.value(it.key());
                // Null equals only null; a null on one side alone makes the rows differ.
                uguale = isNull(v) ? isNull(it.value()) : !isNull(it.value()) && v == it.value();
            }
            if (uguale)
                return true;
        }
        return false;
    };
    QList<QPointer<DataControl>> controlli;
    const QWidget *esclusa = tranne ? tranne->window() : nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        auto *f = qobject_cast<Form *>(w);
        if (!f || f == esclusa || qobject_cast<ElencoRicerca *>(f))
            continue;
        for (DataControl *dc : f->findChildren<DataControl *>()) {
            // The same conditions as in mostraIlRecord, with the table added: without a key field,
            // the table is what tells whether the deleted rows can concern this control.
            const Recordset *rs = dc->openedRecordset();
            if (!rs || dc->readOnly() || !rs->updatable() || senzaRecord(*dc) ||
                rs->editMode() == EditMode::Add || rs->bof() || rs->eof() ||
                dc->databaseName().compare(database, Qt::CaseInsensitive) != 0 ||
                tabellaScritta(*rs).compare(tabella, Qt::CaseInsensitive) != 0)
                continue;
            try {
                if (eUnaDi(*rs))
                    controlli << dc;
            } catch (const DbError &) {
                // Unreadable: told by its own reads.
            }
        }
    }
    if (controlli.isEmpty())
        return {};
    return [controlli, dove = titoloDi(tranne)] {
        for (const QPointer<DataControl> &dc : controlli)
            if (dc)
                recordCancellato(*dc, dove);
    };
}

QString tabellaScritta(const Recordset &rs)
{
    if (!rs.updatable())
        return {};
    const QString sorgente = rs.source().trimmed();
    // A source that is just a table name without blanks: both "Clienti" and "[Clienti]" give
    // Clienti. A SELECT contains blanks, fails here and goes on to the FROM search.
    static const QRegularExpression nome(QStringLiteral(R"(^\[?([^\[\]\s]+)\]?$)"));
    if (const auto m = nome.match(sorgente); m.hasMatch())
        return m.captured(1);
    // "SELECT * FROM [Voci Fattura]" is caught by the first group, blanks included, and "SELECT *
    // FROM Clienti" by the second. For "FROM A INNER JOIN B" the result is A.
    static const QRegularExpression from(QStringLiteral(R"(\bfrom\s+(?:\[([^\]]+)\]|(\w+)))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sorgente);
    if (!m.hasMatch())
        return {};
    return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
}

QString campoChiave(const QString &database, const QString &tabella)
{
    const TableDef *t = Schema::table(database, tabella);
    if (!t)
        return {};
    // A primary key over several fields is passed over, because callers identify a record by one
    // field and one value.
    for (const IndexDef &i : t->indexes)
        if (i.primary && i.fields.size() == 1)
            return i.fields.first();
    // Without such a key the first counter field stands in for it; with neither, the empty result
    // tells callers there is no key to use.
    for (const FieldDef &f : t->fields)
        if (f.type == FieldType::Counter)
            return f.name;
    return {};
}

std::pair<QString, QVariant> chiaveCorrente(const Recordset &rs, const QString &database)
{
    if (rs.editMode() == EditMode::Add || rs.eof() || rs.bof())
        return {};
    const QString tabella = tabellaScritta(rs);
    const QString campo = tabella.isEmpty() ? QString() : campoChiave(database, tabella);
    if (campo.isEmpty() || rs.fieldIndex(campo) < 0)
        return {};
    // The value may still be null, so ricordaMostrato tests it as well as the field name.
    return {campo, rs.value(campo)};
}

void ricordaMostrato(DataControl &dc)
{
    const Recordset *rs = dc.openedRecordset();
    // A new record is not remembered: mostrato keeps the stored record shown before it, the one to
    // come back to.
    if (!rs || rs->editMode() == EditMode::Add)
        return;
    StatoDelControllo &s = statoDi(dc);
    if (s.tornando)
        return;
    try {
        const auto [campo, chiave] = chiaveCorrente(*rs, dc.databaseName());
        // Replaced only when there is a usable key; otherwise the record remembered earlier
        // stands.
        if (!campo.isEmpty() && !isNull(chiave))
            s.mostrato = {dc.recordSource(), dc.recordSourceParams(), campo, chiave};
    } catch (const DbError &) {
        // Unreadable: told by the reads; nothing to come back to.
    }
}

void segnaAzione(DataControl &dc, DataAction azione)
{
    statoDi(dc).azione = azione;
}

// Tries three ways in turn: keep the record the set already shows, reopen the remembered source
// and look for its key, or else schedule a fresh new record.
void tornaDopoNuovo(DataControl &dc)
{
    StatoDelControllo &s = statoDi(dc);
    // Leaving for good, or for another new record: nothing to come back to.
    if (s.tornando || s.azione == DataAction::Close || s.azione == DataAction::Unload ||
        s.azione == DataAction::AddNew)
        return;
    if (dc.recordOnScreen())
        return; // the set went back to the record shown before the new one
    // Puts the flag back on each way out, exceptions included; the timer's function runs later,
    // when this scope has ended.
    const QScopedValueRollback<bool> tornando(s.tornando, true);
    // A copy, because the calls below may lead to s.mostrato being replaced or cleared while it is
    // still needed.
    const RecordMostrato m = s.mostrato;
    if (!m.campo.isEmpty()) {
        dc.setRecordSource(m.sorgente, m.valori);
        dc.refresh();
        try {
            // The key travels as a parameter: for a field Numero the condition is "[Numero] = ?",
            // and a text key needs no quoting.
            if (Recordset *rs = dc.recordset())
                rs->findFirst(QStringLiteral("[%1] = ?").arg(m.campo), {m.chiave});
        } catch (const DbError &) {
            // Not found again: the set's first record stands.
        }
        dc.reposition();
        if (dc.recordOnScreen())
            return;
    }
    // None before it (an empty table): a fresh new record with its
    // proposals, once the way that dropped this one is done.
    if (s.nuovo)
        QTimer::singleShot(0, &dc, [controllo = QPointer<DataControl>(&dc)] {
            // This runs from the event loop, when the control may be gone or may show a record
            // again, so both are checked afresh.
            if (!controllo || controllo->recordOnScreen())
                return;
            const auto it = statiDeiControlli().find(controllo.data());
            if (it == statiDeiControlli().end() || !it->second.nuovo)
                return;
            // Copied out of the map before the call: if nuovo led to the control's destruction,
            // the entry would be erased together with the function being run.
            const std::function<bool()> nuovo = it->second.nuovo;
            nuovo();
        });
}

} // namespace recordaltrove
