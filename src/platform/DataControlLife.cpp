// The record life the data control keeps for every window: the checks
// before every write, "touched?", the question on leaving, Salva, the close.
#include "DataControlPrivate.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtEndian>

#include "Applicazione.h"
#include "GuardiaEliminazione.h"
#include "MsgBox.h"
#include "RecordAltrove.h"
#include "VitaRecord.h"

using namespace datacontrolimpl;

namespace {

// A record stands on screen: one being added or edited, or a current
// record (not before the first, past the last, or just deleted).
bool standsOn(Recordset *rs)
{
    if (rs->editMode() != EditMode::None)
        return true;
    if (rs->bof() || rs->eof())
        return false;
    try {
        rs->value(0);
        return true;
    } catch (const DbError &e) {
        // An archive that cannot be read is no missing record: it is told.
        if (e.unreadable())
            throw;
        return false;
    }
}

} // namespace

void DataControl::markClean()
{
    d->cleanSerial = d->changeSerial;
    if (d->statoDetto == StatoRecord::InModifica)
        annunciaStato();
}

bool DataControl::touched() const
{
    return d->changeSerial != d->cleanSerial;
}

bool DataControl::hasCurrentRecord()
{
    Recordset *rs = recordset();
    return rs && standsOn(rs);
}

void DataControl::tellUnreadable(const DbError &e)
{
    // Any other failure is no record standing, as the reads take it.
    if (e.unreadable())
        raiseReadError(e);
}

void DataControl::raiseReadError(const DbError &e)
{
    if (!e.unreadable()) {
        raiseError(e.code(), e.message());
        return;
    }
    if (d->toldUnreadable == d->generation)
        return;
    d->toldUnreadable = d->generation;
    QWidget *finestra = window();
    const bool chiude = finestra != this;
    raiseError(e.code(),
               chiude ? e.message() +
                            QStringLiteral("\nLa finestra viene chiusa: il suo archivio non si può leggere.")
                      : e.message());
    if (chiude)
        chiudiPerArchivioIlleggibile(finestra, e.file());
}

bool DataControl::recordOnScreen()
{
    try {
        return hasCurrentRecord();
    } catch (const DbError &e) {
        tellUnreadable(e);
        return false;
    }
}

bool DataControl::moveLastIfAny()
{
    try {
        Recordset *rs = recordset();
        if (!rs || (rs->bof() && rs->eof()))
            return recordOnScreen();
        moveLast();
    } catch (const DbError &e) {
        tellUnreadable(e);
        return false;
    }
    return recordOnScreen();
}

void DataControl::addCheck(const std::function<bool()> &check)
{
    d->checks.append(check);
}

bool DataControl::checksPass()
{
    for (const auto &check : d->checks)
        if (!check())
            return false;
    return true;
}

void DataControl::setQuestion(const QString &question, const QString &questionNew)
{
    d->question = question;
    d->questionNew = questionNew.isEmpty() ? question : questionNew;
}

bool DataControl::hasLife() const
{
    return !d->checks.isEmpty() || !d->question.isEmpty() || !d->questionNew.isEmpty() || d->save;
}

QString DataControl::questionFor(const Recordset *rs) const
{
    return rs && rs->editMode() == EditMode::Add ? d->questionNew : d->question;
}

void DataControl::setSave(const std::function<bool()> &save)
{
    d->save = save;
}

void DataControl::settle()
{
    Q_EMIT repositioned();
    // What the window puts in its boxes on showing a record is no change.
    d->cleanSerial = d->changeSerial;
    annunciaStato();
}

StatoRecord DataControl::stato()
{
    Recordset *rs = d->rs.get();
    if (!rs || recordaltrove::senzaRecord(*this))
        return StatoRecord::Nessuno;
    if (rs->editMode() == EditMode::Add)
        return StatoRecord::Nuovo;
    try {
        if (!standsOn(rs))
            return StatoRecord::Nessuno;
    } catch (const DbError &) {
        return StatoRecord::Nessuno;
    }
    if (rs->editMode() == EditMode::Edit || touched())
        return StatoRecord::InModifica;
    return StatoRecord::Consultazione;
}

bool DataControl::qualcosaDigitato()
{
    const StatoRecord s = stato();
    if (s != StatoRecord::Nuovo && s != StatoRecord::InModifica)
        return false;
    // What the window wrote on showing the record, or as a new one's
    // proposals before marking it clean, is nobody's typing.
    return touched() && (hasLife() || dataChanged());
}

void DataControl::setAperturaCaselle(const std::function<void(bool)> &apri)
{
    d->aperturaCaselle = apri;
    d->statoDetto.reset();
    if (d->rs)
        annunciaStato();
}

bool DataControl::apriPerModifica()
{
    if (!recordOnScreen())
        return false;
    Recordset *rs = recordset();
    try {
        if (rs->editMode() == EditMode::None)
            rs->edit();
    } catch (const DbError &e) {
        raiseError(e.code(), e.message());
        return false;
    }
    annunciaStato();
    return true;
}

void DataControl::annunciaStato()
{
    const StatoRecord s = stato();
    d->statoDetto = s;
    // No record: nothing typed could go anywhere, so nothing can be typed.
    bloccaSenzaRecord(s == StatoRecord::Nessuno);
    if (d->aperturaCaselle)
        d->aperturaCaselle(s == StatoRecord::Nuovo || s == StatoRecord::InModifica);
    Q_EMIT statoCambiato();
}

void DataControl::bloccaSenzaRecord(bool blocca)
{
    if (!blocca) {
        for (const QPointer<QWidget> &w : std::as_const(d->bloccateSenzaRecord)) {
            if (!w)
                continue;
            if (auto *line = qobject_cast<QLineEdit *>(w))
                line->setReadOnly(false);
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
                memo->setReadOnly(false);
            else
                w->setEnabled(true);
        }
        d->bloccateSenzaRecord.clear();
        return;
    }
    for (const Binding &b : d->bindings) {
        if (!b.control || b.kind == KindLabel || d->bloccateSenzaRecord.contains(b.control))
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(b.control)) {
            if (line->isReadOnly())
                continue;
            line->setReadOnly(true);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(b.control)) {
            if (memo->isReadOnly())
                continue;
            memo->setReadOnly(true);
        } else {
            if (!b.control->isEnabled())
                continue;
            b.control->setEnabled(false);
        }
        d->bloccateSenzaRecord.append(b.control);
    }
}

DataControl::SaveResult DataControl::saveBound(DataAction action)
{
    recordaltrove::segnaAzione(*this, action);
    // A watched box the window's save writes counts as a change too.
    bool save = dataChanged() || (hasLife() && touched());
    d->cancelled = false;
    Q_EMIT validate(action, &save);
    if (d->cancelled) {
        d->cancelled = false;
        return SaveResult::Cancelled;
    }
    Recordset *rs = d->rs.get();
    if (!rs)
        return SaveResult::Done;
    // An archive that cannot be read is told, not taken for no record.
    if (!standsOn(rs) || stato() == StatoRecord::Nessuno) {
        // No record stands (an empty set, deleted here or elsewhere): its
        // boxes are locked, Salva has nothing to store and neither has a way
        // out. What a window wrote into them is no record.
        clearChanged();
        markClean();
        return SaveResult::Done;
    }
    return leaveBound(save);
}

DataControl::SaveResult DataControl::leaveBound(bool save)
{
    // The window's save, its checks and the question may read the records
    // anew: the recordset is taken again at each step, never kept across them.
    const bool life = hasLife();
    auto drop = [&] {
        bool nuovo = false;
        try {
            if (Recordset *rs = d->rs.get(); rs && rs->editMode() != EditMode::None) {
                nuovo = rs->editMode() == EditMode::Add;
                rs->cancelUpdate();
            }
        } catch (const DbError &) {
            // Nothing pending to drop.
        }
        clearChanged();
        // What was typed is given up: the next way out does not ask again.
        markClean();
        if (nuovo)
            recordaltrove::tornaDopoNuovo(*this);
        return SaveResult::Done;
    };
    if (life && !qualcosaDigitato())
        return drop();
    if (life && save && !d->asking && !d->storing) {
        const QString question = questionFor(d->rs.get());
        if (!question.isEmpty()) {
            d->asking = true;
            const int answer = MsgBox(question, vb::YesNoCancel | vb::Question);
            d->asking = false;
            if (answer == vb::No)
                return drop();
            if (answer != vb::Yes)
                return SaveResult::Cancelled;
        }
        if (d->save) {
            d->storing = true;
            const bool stored = d->save();
            d->storing = false;
            if (!stored)
                return SaveResult::Refused;
            // The window's save stored the record; a pending state it
            // left is its own.
            clearChanged();
            return SaveResult::Done;
        }
    }
    if (save && (dataChanged() || touched()) && !checksPass())
        return SaveResult::Refused;
    Recordset *rs = d->rs.get();
    if (!rs)
        return SaveResult::Done;
    try {
        if (save && dataChanged()) {
            writeChanged(rs);
            clearChanged();
            Q_EMIT recordWritten();
        } else if (rs->editMode() != EditMode::None) {
            rs->cancelUpdate();
        }
    } catch (const DbError &e) {
        // An archive found unreadable at the write closes its window, as a read does.
        raiseReadError(e);
        return SaveResult::Failed;
    }
    clearChanged();
    return SaveResult::Done;
}

bool DataControl::leaveRecord(DataAction action)
{
    Recordset *rs = recordset();
    if (!rs)
        return true;
    return saveBound(action) == SaveResult::Done;
}

bool DataControl::storedForPrint()
{
    if (!recordOnScreen())
        return false;
    Recordset *rs = recordset();
    const bool nuovo = rs->editMode() == EditMode::Add;
    // As a way out judges it: what the window's own showing wrote is no change.
    if (!nuovo && !qualcosaDigitato())
        return true;
    QString question = questionFor(rs);
    if (question.isEmpty())
        question = d->question.isEmpty() ? QStringLiteral("Salvare ???") : d->question;
    d->asking = true;
    const int answer = MsgBox(question, vb::YesNoCancel | vb::Question);
    d->asking = false;
    if (answer == vb::Yes) {
        bool stored = false;
        if (d->save) {
            d->storing = true;
            stored = d->save();
            d->storing = false;
        } else {
            stored = save(QStringLiteral("Il record non è stato salvato: non si stampa."));
        }
        if (!stored)
            return false;
        clearChanged();
        rs = recordset();
        return rs && rs->editMode() != EditMode::Add && recordOnScreen();
    }
    if (answer != vb::No)
        return false;
    // What was typed goes; a new record has nothing stored to print.
    scartaDigitato();
    return !nuovo && recordOnScreen();
}

void DataControl::scartaDigitato()
{
    Recordset *rs = d->rs.get();
    bool nuovo = false;
    try {
        if (rs && rs->editMode() != EditMode::None) {
            nuovo = rs->editMode() == EditMode::Add;
            rs->cancelUpdate();
        }
    } catch (const DbError &) {
        // Nothing pending to drop.
    }
    clearChanged();
    showRecord();
    settle();
    if (nuovo) {
        recordaltrove::segnaAzione(*this, DataAction::Cancel);
        recordaltrove::tornaDopoNuovo(*this);
    }
}

bool DataControl::save(const QString &notSaved, const std::function<void(Database &)> &inside)
{
    if (recordaltrove::senzaRecord(*this)) {
        MsgBox(QStringLiteral("Il record è stato cancellato: non c'è nulla da salvare !!!"), vb::Exclamation);
        return false;
    }
    if (!recordset())
        return false;
    const DatabasePtr db = database();
    if (!db)
        return false;
    return saveThrough(notSaved, [&](const std::function<void()> &store) {
        Database::Transaction transaction(*db);
        if (inside)
            inside(*db);
        store();
        transaction.commit();
    });
}

bool DataControl::saveThrough(const QString &notSaved,
                              const std::function<void(const std::function<void()> &store)> &write)
{
    if (recordaltrove::senzaRecord(*this)) {
        MsgBox(QStringLiteral("Il record è stato cancellato: non c'è nulla da salvare !!!"), vb::Exclamation);
        return false;
    }
    if (!recordset())
        return false;
    if (stato() == StatoRecord::Nessuno) {
        MsgBox(QStringLiteral("Nessun record da salvare: premere \"Aggiungi\" per un nuovo record !!!"),
               vb::Exclamation);
        return false;
    }
    if (!checksPass())
        return false;
    // Taken after the checks, which may read the records anew, and not
    // used past the write, which may too.
    Recordset *rs = recordset();
    if (!rs)
        return false;
    const EditMode mode = rs->editMode();
    const CaselleDigitate typed(window());
    // Bound boxes the operator does not see (filled by a look-up, a type
    // code) are written too: they are kept as typed with the others.
    QList<std::pair<QPointer<QWidget>, QString>> hidden;
    for (const Binding &b : d->bindings)
        if (b.control && b.changed && b.control->isHidden() && b.kind == KindLine)
            hidden.append({b.control, static_cast<QLineEdit *>(b.control.data())->QLineEdit::text()});
    QByteArray where;
    try {
        if (mode != EditMode::Add && standsOn(rs))
            where = rs->bookmark();
    } catch (const DbError &) {
        // No record to come back to: the boxes are kept all the same.
    }
    bool written = false;
    try {
        write([&] {
            updateRecord();
            written = true;
        });
    } catch (const DbError &e) {
        setHourglass(false);
        // The boxes show what was typed before the operator reads why.
        if (written) {
            try {
                // A row written before a refused commit is gone from the file:
                // the records are read again and the one on screen taken up
                // again, added or edited.
                d->rs.reset();
                ++d->generation;
                d->db = Database::open(d->databaseName);
                d->rs = d->db->openRecordset(d->recordSource, d->readOnly ? RecordsetType::Snapshot : d->type,
                                             d->params);
                if (mode == EditMode::Add) {
                    d->rs->addNew();
                } else if (!where.isEmpty()) {
                    d->rs->setBookmark(where);
                    if (d->rs->editMode() == EditMode::None && standsOn(d->rs.get()))
                        d->rs->edit();
                }
            } catch (const DbError &) {
                // The boxes keep the text all the same; the next save says what fails.
            }
            Q_EMIT refreshed();
            showRecord();
            settle();
            for (const auto &[control, text] : hidden)
                if (Binding *b = d->find(control)) {
                    ++d->showing;
                    static_cast<QLineEdit *>(control.data())->QLineEdit::setText(text);
                    --d->showing;
                    b->changed = true;
                }
        }
        typed.ripristina();
        MsgBox(notSaved.contains(QLatin1String("%1")) ? notSaved.arg(e.message())
                                                      : QStringLiteral("Salvataggio non riuscito: ") +
                                                            e.message() + QLatin1Char('\n') + notSaved,
               vb::Critical);
        return false;
    }
    const QByteArray stored = d->rs->lastModified();
    if (stored.isEmpty() || !setBookmark(stored))
        reposition();
    return true;
}

namespace {

GuardiaEliminazione &guardia()
{
    static GuardiaEliminazione g;
    return g;
}

} // namespace

using recordaltrove::tabellaScritta;

void setGuardiaEliminazione(GuardiaEliminazione g)
{
    guardia() = std::move(g);
}

namespace {

SeguitoEliminazione &seguito()
{
    static SeguitoEliminazione s;
    return s;
}

// What the delete of the stored record `dc` shows takes along once stored.
std::function<void()> seguitoDi(DataControl &dc)
{
    Recordset *rs = dc.recordset();
    if (!rs || !seguito() || rs->editMode() == EditMode::Add || rs->eof() || rs->bof())
        return {};
    const QString tabella = tabellaScritta(*rs);
    if (tabella.isEmpty())
        return {};
    try {
        return seguito()(rs->database()->name(), tabella, *rs);
    } catch (const DbError &) {
        return {};
    }
}

} // namespace

void setSeguitoEliminazione(SeguitoEliminazione s)
{
    seguito() = std::move(s);
}

namespace {

GuardiaCambio &guardiaCambio()
{
    static GuardiaCambio g;
    return g;
}

} // namespace

void setGuardiaCambio(GuardiaCambio g)
{
    guardiaCambio() = std::move(g);
}

void scriviRecord(Recordset &rs)
{
    const GuardiaCambio &g = guardiaCambio();
    const QString tabella = rs.editMode() == EditMode::Edit && g.porta ? tabellaScritta(rs) : QString();
    const DatabasePtr db = tabella.isEmpty() ? nullptr : rs.database();
    if (!db || !g.riguarda(db->name(), tabella)) {
        rs.update();
        return;
    }
    // The stored record is the one the bookmark names (its rowid), read
    // inside the transaction that writes it.
    const QByteArray segnalibro = rs.bookmark();
    if (segnalibro.size() != 8) {
        rs.update();
        return;
    }
    Database::Transaction tx(*db);
    QVariantMap prima;
    {
        auto stored =
            db->openRecordset(QStringLiteral("select * from [%1] where rowid = ?").arg(tabella),
                              RecordsetType::Snapshot, {qFromLittleEndian<qint64>(segnalibro.constData())});
        if (!stored->eof())
            for (const QString &campo : stored->fieldNames())
                prima.insert(campo, stored->value(campo));
    }
    if (!prima.isEmpty()) {
        QVariantMap dopo = prima;
        for (const QString &campo : rs.fieldNames())
            dopo.insert(campo, rs.value(campo));
        g.porta(*db, tabella, prima, dopo);
    }
    rs.update();
    tx.commit();
}

QString rifiutoEliminazione(DataControl &dc)
{
    Recordset *rs = dc.recordset();
    if (!rs || !guardia() || rs->editMode() == EditMode::Add || rs->eof() || rs->bof())
        return {};
    const QString tabella = tabellaScritta(*rs);
    if (tabella.isEmpty())
        return {};
    try {
        return guardia()(rs->database()->name(), tabella, *rs);
    } catch (const DbError &e) {
        return QStringLiteral("Impossibile leggere i record che nominano questo:\n") + e.message();
    }
}

bool DataControl::remove()
{
    const bool finestreDette = recordaltrove::prendiFinestreDette(*this);
    if (!recordset())
        return false;
    // What other records still name is not deleted under them.
    if (const QString rifiuto = rifiutoEliminazione(*this); !rifiuto.isEmpty()) {
        MsgBox(rifiuto, vb::OKOnly | vb::Exclamation);
        return false;
    }
    // A record open in another window, changed or not, goes only when the
    // operator, told where, says so; that window then shows no record.
    std::pair<QString, QVariant> chiave;
    try {
        chiave = recordaltrove::chiaveCorrente(*recordset(), d->databaseName);
    } catch (const DbError &) {
        // No record to tell apart.
    }
    std::function<void()> altrove;
    if (!chiave.first.isEmpty())
        altrove = recordaltrove::cancellatoAltrove(d->databaseName, chiave.first, chiave.second, window());
    if (!finestreDette && !chiave.first.isEmpty()) {
        const QStringList finestre =
            recordaltrove::finestreCon(d->databaseName, chiave.first, chiave.second, window());
        if (!finestre.isEmpty() && !chiediCancellazione(recordaltrove::avvisoAperto(finestre) +
                                                        QStringLiteral("\nCancellarlo comunque ???")))
            return false;
    }
    bool save = false;
    d->cancelled = false;
    Q_EMIT validate(DataAction::Delete, &save);
    if (d->cancelled) {
        d->cancelled = false;
        return false;
    }
    // The handler may have read the records anew.
    Recordset *rs = recordset();
    if (!rs)
        return false;
    std::function<void()> poi;
    try {
        // A new record not yet stored is dropped; the stored one behind it stays.
        if (rs->editMode() == EditMode::Add) {
            rs->cancelUpdate();
            showRecord();
            settle();
            recordaltrove::segnaAzione(*this, DataAction::Delete);
            recordaltrove::tornaDopoNuovo(*this);
            return true;
        }
        if (rs->editMode() == EditMode::Edit)
            rs->cancelUpdate();
        poi = seguitoDi(*this);
        rs->remove();
    } catch (const DbError &e) {
        raiseError(e.code(), e.message());
        return false;
    }
    if (poi)
        poi();
    clearChanged();
    Q_EMIT recordWritten();
    if (altrove)
        altrove();
    return true;
}

void DataControl::moveAfterDelete()
{
    if (Recordset *rs = openedRecordset()) {
        try {
            rs->moveNext();
        } catch (const DbError &) {
            // Nothing after the deleted record: the end is checked next.
        }
        try {
            if (rs->eof())
                rs->moveLast();
        } catch (const DbError &) {
            // The table is empty now: nothing is current.
        }
    }
    reposition();
}

bool DataControl::closeSave()
{
    if (!d->rs)
        return true;
    if (d->closeFailed && d->changeSerial == d->failSerial && questionFor(d->rs.get()).isEmpty() &&
        hasLife() && qualcosaDigitato()) {
        // Closed again after a check refused what was typed: nothing typed
        // goes unasked. Sì tries the save again, No gives the work up.
        switch (MsgBox(QStringLiteral("Salvare ???"), vb::YesNoCancel | vb::Question)) {
        case vb::No:
            try {
                if (d->rs->editMode() != EditMode::None)
                    d->rs->cancelUpdate();
            } catch (const DbError &) {
                // Nothing pending to drop.
            }
            clearChanged();
            markClean();
            d->closeFailed = false;
            return true;
        case vb::Yes:
            break;
        default:
            return false;
        }
    } else if (d->closeFailed && d->changeSerial == d->failSerial && questionFor(d->rs.get()).isEmpty()) {
        // Closed again after a refused or failed save with nothing changed:
        // the operator gives the changes up.
        try {
            if (d->rs->editMode() != EditMode::None)
                d->rs->cancelUpdate();
        } catch (const DbError &) {
            // Nothing pending to drop: the changes are given up all the same.
        }
        clearChanged();
        d->closeFailed = false;
        return true;
    }
    switch (saveBound(DataAction::Close)) {
    case SaveResult::Done:
        return true;
    case SaveResult::Cancelled:
        return false;
    case SaveResult::Refused:
    case SaveResult::Failed:
        d->closeFailed = true;
        d->failSerial = d->changeSerial;
        return false;
    }
    return true;
}

void DataControl::abbandona()
{
    d->rs.reset();
    d->openFailed = true;
    d->closeFailed = false;
    clearChanged();
    markClean();
}
