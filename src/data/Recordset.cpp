/*
 * Implements the recordset's public operations: a cursor over rows known by their rowid, read
 * through a cache and written back by INSERT, UPDATE and DELETE. Impl holds the shared state: the
 * position (st, cur, pos), the mode (Natural, Keyset or Material), the cached rows and the data
 * version they belong to. An edit goes from addNew() or edit() through setValue() to update() or
 * cancelUpdate(); meanwhile the values wait in buf, with dirty marking the columns to write. Calls
 * that depend on the position bring the state up to date before they look at it. Writes run in a
 * savepoint, and the position and cache are adjusted only after it is committed.
 */
#include "Recordset.h"

#include <QtAlgorithms>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

#include "RecordsetImpl.h"
#include "SqlFunctions.h"

using dataimpl::quoteIdent;
using dataimpl::Stmt;
using dataimpl::TableInfo;
using namespace rsimpl;

namespace {

DbError noCurrent()
{
    return DbError(QStringLiteral("Nessun record corrente."), 3021);
}

// A field asked for by a name or a position the recordset does not have.
DbError noField(const QString &which)
{
    return DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(which), 3265);
}

DbError readOnly()
{
    return DbError(QStringLiteral("Impossibile aggiornare: il recordset è di sola lettura."), 3027);
}

// The form of a bookmark: the rowid in eight little-endian bytes, whatever the machine's byte
// order. setBookmark() reads it back the same way.
QByteArray rowidBytes(Rowid r)
{
    QByteArray b(8, Qt::Uninitialized);
    qToLittleEndian<qint64>(r, b.data());
    return b;
}

// A column as the program compares and orders it.
QString collated(const dataimpl::ColumnInfo &c)
{
    // Text names the program's collation so that the order set by setIndex() and the comparisons
    // of seek() agree; the other kinds need none.
    if (c.kind != dataconv::Kind::Text)
        return quoteIdent(c.name);
    return quoteIdent(c.name) + QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kCollation);
}

} // namespace

// Leaves the list of columns used so far on the shape. close() calls it before dropping its data,
// and an empty list does not overwrite a hint already there.
void Recordset::Impl::keepHint()
{
    if (shape && !usedList.empty() && shape->usedHint != usedList)
        shape->usedHint = usedList;
}

// Compares the database's data version with the one last seen and does nothing while they agree.
// On a difference the cached cells go first; then a live set has its navigation reset, while one
// that only follows writes has its keys placed again. A Material set returns before the
// comparison, so a write elsewhere changes nothing in it here.
void Recordset::Impl::refresh()
{
    if (closed)
        throw DbError(QStringLiteral("Il recordset è chiuso."), 3420);
    if (mode == Mode::Material)
        return;
    const quint64 v = dd->dataVersion();
    if (v == version)
        return;
    version = v;
    clearCache();
    if (live)
        resetNav(st == St::Deleted);
    else if (followsWrites)
        placeAgain();
}

// Drops the keys and their places but keeps the current record's rowid: the cursor stays on the
// same record even if a write moved it in the order, and only its position becomes unknown (-1).
void Recordset::Impl::placeAgain()
{
    // (table order and a pending edit keep their rows)
    if (mode != Mode::Keyset || order.isEmpty() || edit != EditMode::None)
        return;
    keysValid = false;
    moved.clear();
    added.clear(); // (read again in their places)
    clearEnds();
    if (st == St::Record)
        pos = -1; // found again when asked for
}

// Looks in four neighbouring slots for the same text by address and length, without comparing
// characters. Equal text at another address misses and goes to lookupField(), whose answer is then
// remembered. A name that is not found is not remembered and gives -1.
int Recordset::Impl::fieldIndexOf(const QString &name) const
{
    RecordsetShape::NameHit *nameHits = shape->nameHits;
    constexpr size_t mask = RecordsetShape::kNameHits - 1;
    const size_t h = nameSlot(name);
    for (size_t k = 0; k < 4; ++k) {
        const RecordsetShape::NameHit &hit = nameHits[(h + k) & mask];
        if (hit.name.constData() == name.constData() && hit.name.size() == name.size() && hit.index >= 0)
            return hit.index;
    }
    const int i = lookupField(name);
    if (i >= 0) {
        // The slot to overwrite rotates among the four, so names sharing a neighbourhood take
        // turns; the loop below prefers a slot still free.
        RecordsetShape::NameHit *slot = &nameHits[(h + shape->nameHitTurn++ % 4) & mask];
        for (size_t k = 0; k < 4; ++k)
            if (nameHits[(h + k) & mask].index < 0) {
                slot = &nameHits[(h + k) & mask];
                break;
            }
        slot->name = name; // kept alive here, so the same address is the same text
        slot->index = i;
    }
    return i;
}

// The exact spelling wins over the case-folded one, so two names differing only in case can both
// be reached.
int Recordset::Impl::lookupField(const QString &name) const
{
    auto it = shape->exactIdx.constFind(name);
    if (it != shape->exactIdx.constEnd())
        return *it;
    it = shape->foldedIdx.constFind(name.toCaseFolded());
    return it == shape->foldedIdx.constEnd() ? -1 : *it;
}

int Recordset::Impl::requireField(const QString &name) const
{
    const int i = fieldIndexOf(name);
    if (i < 0)
        throw noField(name);
    return i;
}

// Foretells the counter of a new record: one above both the highest rowid present and the number
// SQLite keeps in sqlite_sequence, which remembers rows since deleted. With rows up to 7 and seq
// at 9, the result is 10. Nothing is reserved: the number is only read.
QVariant Recordset::Impl::nextCounter()
{
    qint64 next = 1;
    {
        Stmt s(dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteIdent(table)));
        if (s.step())
            next = s.int64(0) + 1;
    }
    try {
        Stmt s(dd, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        s.bind(1, table);
        if (s.step())
            next = std::max(next, s.int64(0) + 1);
    } catch (const DbError &) {
        // no AUTOINCREMENT table yet
    }
    // An int while it fits in 32 bits, a 64-bit value beyond that.
    return next <= std::numeric_limits<int>::max() ? QVariant(int(next)) : QVariant(next);
}

// ------------------------------------------------------------ Recordset

Recordset::Recordset(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

Recordset::~Recordset()
{
    // A recyclable Impl is handed to the connection for reuse instead of being freed. One spare at
    // most is kept; when there is one already, this Impl is destroyed with its recordset.
    if (!d || !d->recyclable())
        return;
    if (!d->dd->recordsetSpare)
        d->dd->recordsetSpare = std::make_shared<Impl::Spare>();
    auto &spare = *static_cast<Impl::Spare *>(d->dd->recordsetSpare.get());
    if (spare.whole)
        return;
    // (the connection goes last: this may be what kept it open)
    const DatabasePtr db = std::move(d->db);
    // The database pointer has been moved out by now: a spare that still held it would be owned by
    // the connection while keeping that connection alive.
    d->recycle();
    spare.whole = std::move(d);
}

std::shared_ptr<Database> Recordset::database() const
{
    return d->db;
}

QString Recordset::source() const
{
    return d->source;
}

RecordsetType Recordset::type() const
{
    return d->type;
}

bool Recordset::updatable() const
{
    return d->updatable;
}

QStringList Recordset::fieldNames() const
{
    QStringList out;
    for (const Field &f : d->fields())
        out.append(f.name);
    return out;
}

int Recordset::fieldIndex(const QString &name) const
{
    // (a name asked before by the same text: found without a call)
    const int known = d->knownField(name);
    return known >= 0 ? known : d->fieldIndexOf(name);
}

QVariant Recordset::value(const QString &field) const
{
    const int known = d->knownField(field);
    if (known >= 0)
        if (const dataconv::Stored *v = d->currentStored(known))
            return d->made(*v, known);
    return d->valueByName(*this, field, known);
}

// The slower half of value() by name. The name is looked up only if it was not known already, and
// value(int) then makes the remaining checks, with their errors for an unknown field or no current
// record.
Q_NEVER_INLINE QVariant Recordset::Impl::valueByName(const Recordset &rs, const QString &name, int known)
{
    if (known >= 0)
        if (const dataconv::Stored *v = currentCached(known))
            return made(*v, known);
    return rs.value(known >= 0 ? known : requireField(name));
}

// Tries the sources from the cheapest on: a stored cell, the last row read, the cache, and at last
// cell(). Before that last step come the states that have no stored cell to show: an edit in
// progress answers from buf, and a deleted or missing record throws.
QVariant Recordset::value(int index) const
{
    if (const dataconv::Stored *v = d->currentStored(index))
        return d->made(*v, index);
    d->fresh();
    // the current record's fields read in turn
    if (d->lastRow && d->lastRowid == d->cur && d->st == Impl::St::Record && !d->firstPending &&
        d->edit == EditMode::None && index >= 0 && index < int(d->fields().size()) && d->used[size_t(index)])
        if (const dataconv::Stored *v = d->lastRow->get(index))
            return d->made(*v, index);
    if (const dataconv::Stored *v = d->currentCached(index))
        return d->made(*v, index);
    d->resolveFirst();
    if (index < 0 || index >= int(d->fields().size()))
        throw noField(QString::number(index));
    // The counter is worked out at the first reading and kept in buf, so later readings in the
    // same AddNew agree. It is not marked dirty here, so reading it does not put the column into
    // the INSERT.
    if (d->edit == EditMode::Add && d->fields()[size_t(index)].counter && !d->buf[size_t(index)].isValid())
        d->buf[size_t(index)] = d->nextCounter();
    // During an edit the caller sees the values assigned so far, not those in the table.
    if (d->edit != EditMode::None)
        return d->buf[size_t(index)];
    if (d->st == Impl::St::Deleted)
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    if (d->st != Impl::St::Record)
        throw noCurrent();
    // No cell for a rowid that was current means that the row has gone since, hence the same error
    // as for a deleted record.
    const QVariant *v = d->cell(d->cur, index, d->pos, true);
    if (!v)
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    return *v;
}

void Recordset::setValue(const QString &field, const QVariant &v)
{
    // (a name set before by the same text: found without a call)
    const int known = d->knownField(field);
    setValue(known >= 0 ? known : d->requireField(field), v);
}

// Changes the edit buffer only; the table is untouched until update(). The dirty mark comes after
// the conversion, so a value that makes toField() throw leaves both the buffer and the mark as
// they were.
void Recordset::setValue(int i, const QVariant &v)
{
    d->ordinary = false;
    d->fresh();
    if (i < 0 || i >= int(d->fields().size()))
        throw noField(QString::number(i));
    if (d->edit == EditMode::None)
        throw DbError(QStringLiteral("Nessuna modifica in corso: usare Edit o AddNew prima di assegnare il "
                                     "campo %1.")
                          .arg(d->fields()[size_t(i)].name),
                      3020);
    const Field &f = d->fields()[size_t(i)];
    if (!f.updatable)
        throw DbError(QStringLiteral("Il campo %1 non può essere modificato.").arg(f.name), 3164);
    // A value that does not fit names the field as the recordset shows it:
    // the stored column's definition under that name (copied only when the
    // names differ).
    if (f.def.name == f.name) {
        d->buf[size_t(i)] = dataconv::toField(f.def, v);
    } else {
        FieldDef def = f.def;
        def.name = f.name;
        d->buf[size_t(i)] = dataconv::toField(def, v);
    }
    // Marks the column as assigned, even with a value equal to the old one: update() writes it
    // either way.
    d->dirty[size_t(i)] = 1;
}

// On a record the answer is false whatever the flag holds; the flag counts only when the cursor is
// off the rows or on a deleted record. eof() works the same way.
bool Recordset::bof() const
{
    d->fresh();
    d->resolveFirst();
    return d->st == Impl::St::Record ? false : d->bofFlag;
}

bool Recordset::eof() const
{
    d->fresh();
    d->resolveFirst();
    return d->st == Impl::St::Record ? false : d->eofFlag;
}

int Recordset::recordCount() const
{
    d->fresh();
    return d->total();
}

// Gives the number of records only when it is already at hand, and -1 when total() would first
// have to count. A caller can so ask for it without starting a count.
int Recordset::knownCount() const
{
    d->fresh();
    if (d->mode == Impl::Mode::Material)
        return d->materialLazy && d->materialCount < 0 ? -1 : d->total();
    // A whole table counted before, with nothing written since, is known.
    if (d->mode == Impl::Mode::Keyset) {
        if (d->keysValid)
            return int(d->keys.size());
        if (d->lazyKeys())
            return d->keyCount || d->keptCount() ? d->keyTotal() : -1;
        return d->total(); // an index range: its keys are its count
    }
    // The rows read from the front have reached the end, so together with the added ones they are
    // the whole set.
    if (d->frontDone)
        return int(d->front.size() + d->added.size());
    // A kept count serves only when hwm sets no bound, or when the data are still as they were at
    // opening; otherwise it might count rows beyond hwm.
    if (d->countN || (d->keptCount() && (d->hwm == kMaxRowid || d->dd->dataVersion() == d->openVersion)))
        return d->nCount() + int(d->added.size());
    return -1;
}

int Recordset::absolutePosition() const
{
    d->fresh();
    d->resolveFirst();
    return d->currentPos();
}

void Recordset::setAbsolutePosition(int pos)
{
    d->fresh();
    // The row is looked up before the edit is dropped, so a wrong position throws with the pending
    // edit and the current record intact.
    const auto r = d->at(pos);
    if (!r)
        throw DbError(QStringLiteral("Posizione non valida: %1.").arg(pos), 3001);
    d->cancelEdit();
    d->setCurrent(Pos{*r, pos});
}

void Recordset::moveFirst()
{
    d->fresh();
    d->moveFirst();
}

void Recordset::moveLast()
{
    d->fresh();
    d->moveLast();
}

void Recordset::moveNext()
{
    d->fresh();
    d->resolveFirst();
    if (d->nextKnown())
        return;
    d->moveNext();
}

void Recordset::movePrevious()
{
    d->fresh();
    d->resolveFirst();
    d->movePrevious();
}

// Moves by a number of rows from the current position. From position 3, move(-5) aims at -2 and
// stops before the first record; a target past the last record ends at EOF. move(0) stays on the
// record but still drops a pending edit.
void Recordset::move(int rows)
{
    d->fresh();
    d->resolveFirst();
    if (rows == 0) {
        d->cancelEdit();
        return;
    }
    // Off a record there is no position to add to, so the move is made one step at a time.
    if (d->st != Impl::St::Record) {
        for (int i = 0; i < std::abs(rows); ++i)
            rows > 0 ? d->moveNext() : d->movePrevious();
        return;
    }
    const int here = d->currentPos();
    const int target = here + rows;
    d->cancelEdit();
    if (target < 0) {
        d->setBof();
        return;
    }
    if (const auto r = d->at(target))
        d->setCurrent(Pos{*r, target});
    else
        d->setEof();
}

QByteArray Recordset::bookmark() const
{
    d->fresh();
    d->resolveFirst();
    if (d->st != Impl::St::Record)
        throw noCurrent();
    return rowidBytes(d->cur);
}

// Accepts a bookmark only if its rowid belongs to this set, wherever it was taken. In table order
// membership is enough and the position may stay unknown (-1); in the other modes the position
// itself proves membership. The pending edit is dropped only once the bookmark has proved valid.
void Recordset::setBookmark(const QByteArray &b)
{
    d->fresh();
    if (b.size() != 8)
        throw DbError(QStringLiteral("Segnalibro non valido."), 3159);
    const Rowid r = qFromLittleEndian<qint64>(b.constData());
    int p = d->knownPos(r);
    bool member = p >= 0;
    if (!member) {
        if (d->mode == Impl::Mode::Natural) {
            member = d->natIsMember(r);
        } else {
            p = d->posOf(r);
            member = p >= 0;
        }
    }
    if (!member)
        throw DbError(QStringLiteral("Segnalibro non valido."), 3159);
    d->cancelEdit();
    d->setCurrent(Pos{r, p});
}

// The bookmark of the record last written by update(). After AddNew the cursor returns to its
// former place, so passing this to setBookmark() is the way to reach the new record.
QByteArray Recordset::lastModified() const
{
    return d->lastMod;
}

void Recordset::addNew()
{
    d->ordinary = false;
    d->fresh();
    d->resolveFirst();
    if (!d->updatable)
        throw readOnly();
    d->cancelEdit();
    // Saved once any earlier edit has been undone, so it is the place the cursor returns to when
    // this AddNew ends.
    d->saved = {d->st, d->cur, d->pos, d->bofFlag, d->eofFlag};
    d->buf = d->shape->defaults;
    // Columns with a default start as dirty, so their defaults are written even if the caller
    // never assigns them.
    d->dirty = d->shape->hasDefault;
    d->edit = EditMode::Add;
}

// Loads the whole current row into buf with no column dirty, so update() writes just the assigned
// ones. A second call during an Edit reads the row again and loses the values assigned before; a
// pending AddNew is undone first, which brings back the record it started from.
void Recordset::edit()
{
    d->ordinary = false;
    d->fresh();
    d->resolveFirst();
    if (!d->updatable)
        throw readOnly();
    if (d->edit == EditMode::Add)
        d->cancelEdit();
    if (d->st == Impl::St::Deleted)
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    if (d->st != Impl::St::Record)
        throw noCurrent();
    d->buf = d->fullRow(d->cur);
    d->dirty.assign(d->fields().size(), 0);
    d->edit = EditMode::Edit;
}

// Writes the dirty columns in a savepoint. After AddNew the cursor goes back to where it stood,
// after Edit it stays on the record. If the statement throws, the edit stays open with its values,
// so the caller can correct them or call cancelUpdate().
void Recordset::update()
{
    d->ordinary = false;
    d->fresh();
    if (d->edit == EditMode::None)
        throw DbError(QStringLiteral("Update senza AddNew o Edit."), 3020);
    Impl &r = *d;
    // the changed columns name the statement, kept for the next time
    const size_t nFields = r.fields().size();
    // One letter for the operation, then one flag per field. An Edit that assigned the first and
    // third of three fields gives "U101", and its statement sets two columns with ?1 and ?2 and
    // finds the row with ?3.
    QByteArray key(qsizetype(nFields) + 1, '0');
    char *flags = key.data();
    flags[0] = r.edit == EditMode::Add ? 'I' : 'U';
    int nValues = 0;
    for (size_t i = 0; i < nFields; ++i)
        if (r.dirty[i] && r.fields()[i].updatable) {
            flags[i + 1] = '1';
            ++nValues;
        }
    // The changed values bound from the edit buffer in the key's order.
    const auto bindValues = [&r, &key](Stmt &st) {
        // Both this loop and the ones building the SQL go through the fields in ascending order;
        // that alone matches the values to their placeholders.
        int at = 0;
        for (size_t i = 0; i < r.fields().size(); ++i)
            if (key[qsizetype(i) + 1] == '1')
                st.bind(++at, r.buf[i]);
    };
    // Still empty when this set of columns is new, and also for an Edit that assigned nothing,
    // which gets no statement and writes no row.
    QString &sql = r.shape->writeSql[key];
    if (sql.isEmpty()) {
        QStringList cols;
        for (size_t i = 0; i < r.fields().size(); ++i)
            if (key[int(i) + 1] == '1')
                cols.append(quoteIdent(r.fields()[i].def.name));
        if (r.edit == EditMode::Add && cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(r.table));
        } else if (r.edit == EditMode::Add) {
            QStringList marks;
            for (int k = 1; k <= cols.size(); ++k)
                marks.append(QLatin1Char('?') + QString::number(k));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdent(r.table), cols.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
        } else if (!cols.isEmpty()) {
            QStringList sets;
            for (int k = 0; k < cols.size(); ++k)
                sets.append(cols[k] + QStringLiteral(" = ?") + QString::number(k + 1));
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                      .arg(quoteIdent(r.table), sets.join(QStringLiteral(", ")))
                      .arg(cols.size() + 1);
        }
    }
    // Taken before the UPDATE and handed to countsAfter() only once it is committed; an INSERT
    // takes none.
    Database::Impl::CountsAcross counts;
    if (r.edit != EditMode::Add && nValues > 0)
        counts = r.dd->countsBefore(sql);
    // (a list open on the table fixes its rows unless this moves none of them)
    r.dd->beforeWrite(sql.isEmpty() ? nullptr : &sql, r.edit == EditMode::Edit ? &r.table : nullptr, r.cur);
    if (r.edit == EditMode::Add) {
        Rowid id;
        {
            dataimpl::Savepoint sp(r.dd);
            Stmt s(r.dd, sql);
            bindValues(s);
            s.step();
            // Read right after the INSERT, before another one on the same connection could replace
            // it.
            id = sqlite3_last_insert_rowid(r.dd->db);
            sp.commit();
        }
        r.lastMod = rowidBytes(id);
        r.cancelEdit(); // back where it was before AddNew
        // In an empty set both flags may be up; now that there is a record, only the one for the
        // cursor's own side may stay.
        if (r.st == Impl::St::Bof)
            r.eofFlag = false;
        else if (r.st == Impl::St::Eof)
            r.bofFlag = false;
        r.onAdded(id);
        // Taking over the new version keeps refresh() from seeing this write as one made
        // elsewhere; what refresh() would have done follows here at once.
        r.version = r.dd->dataVersion();
        if (r.live)
            r.resetNav(r.st == Impl::St::Deleted);
        else if (r.followsWrites)
            r.placeAgain();
        r.clearCache();
        return;
    }
    // Edit
    if (nValues > 0) {
        dataimpl::Savepoint sp(r.dd);
        Stmt s(r.dd, sql);
        bindValues(s);
        s.bindInt(nValues + 1, r.cur);
        s.step();
        // No row changed means that the record was deleted meanwhile. The throw comes before
        // commit(), and the edit remains open.
        if (sqlite3_changes(r.dd->db) == 0)
            throw DbError(QStringLiteral("Impossibile salvare: il record è stato eliminato."), 3167);
        sp.commit();
        r.dd->countsAfter(counts);
    }
    // The row's cached cells are out of date now; the position is left alone.
    r.forget(r.cur);
    r.lastMod = rowidBytes(r.cur);
    r.edit = EditMode::None;
    r.buf.clear();
    r.dirty.clear();
}

void Recordset::cancelUpdate()
{
    d->fresh();
    d->cancelEdit();
}

// Deletes the current record and leaves the cursor in its place in the Deleted state, where
// reading a value throws until the caller moves. A pending Edit is discarded with the record; a
// pending AddNew is undone first, so the record it started from is the one deleted.
void Recordset::remove()
{
    d->ordinary = false;
    d->fresh();
    d->resolveFirst();
    if (!d->updatable)
        throw readOnly();
    if (d->edit == EditMode::Add)
        d->cancelEdit();
    if (d->st != Impl::St::Record)
        throw noCurrent();
    Impl &r = *d;
    // The place must be found while the row still exists. Deleting the record at position 4 leaves
    // the cursor at 4, where the former fifth record now stands.
    if (r.pos < 0 && r.mode != Impl::Mode::Natural)
        r.pos = r.posOf(r.cur); // the next record takes this place
    r.dd->beforeWrite();
    // Table order may know no position, so the rowid before the deleted one is noted instead,
    // again before the DELETE.
    if (r.mode == Impl::Mode::Natural)
        r.delPrev = r.natPredecessor(r.cur);
    {
        dataimpl::Savepoint sp(r.dd);
        Stmt s(r.dd, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdent(r.table)));
        s.bindInt(1, r.cur);
        s.step();
        if (sqlite3_changes(r.dd->db) == 0)
            throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
        sp.commit();
    }
    r.edit = EditMode::None;
    r.buf.clear();
    r.dirty.clear();
    const int at = r.pos;
    r.removed(r.cur, at);
    r.st = Impl::St::Deleted;
    r.pos = at;
    r.version = r.dd->dataVersion();
    if (r.live)
        r.resetNav(true);
    r.clearCache();
}

EditMode Recordset::editMode() const
{
    return d->edit;
}

bool Recordset::findFirst(const QString &criteria, const QVariantList &params)
{
    d->ordinary = false;
    return d->find(Impl::Find::First, criteria, params);
}

bool Recordset::findLast(const QString &criteria, const QVariantList &params)
{
    d->ordinary = false;
    return d->find(Impl::Find::Last, criteria, params);
}

bool Recordset::findNext(const QString &criteria, const QVariantList &params)
{
    d->ordinary = false;
    return d->find(Impl::Find::Next, criteria, params);
}

bool Recordset::findPrevious(const QString &criteria, const QVariantList &params)
{
    d->ordinary = false;
    return d->find(Impl::Find::Previous, criteria, params);
}

bool Recordset::noMatch() const
{
    return d->noMatch;
}

// Orders a table-type recordset by one of its declared indexes, drops a pending edit and goes to
// the first record. The name is matched in any case. The state changes only after all checks, so a
// refused name leaves the former index in use.
void Recordset::setIndex(const QString &indexName)
{
    d->ordinary = false;
    d->fresh();
    if (d->type != RecordsetType::Table || !d->info)
        throw DbError(QStringLiteral("Gli indici si scelgono solo sui recordset di tipo tabella."), 3251);
    const TableDef *def = Schema::table(d->db->name(), d->table);
    const IndexDef *ix = nullptr;
    if (def)
        for (const IndexDef &i : def->indexes)
            if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
                ix = &i;
    if (!ix)
        throw DbError(QStringLiteral("%1 non è un indice della tabella %2.").arg(indexName, d->table), 3800);
    QStringList cols;
    // An index on the rowid's own column alone is the table order itself, so it takes Natural mode
    // and needs no list of keys.
    bool rowOrder = ix->fields.size() == 1;
    for (const QString &f : ix->fields) {
        const auto *c = d->info->column(f);
        if (!c)
            throw DbError(QStringLiteral("%1 non è un indice della tabella %2.").arg(indexName, d->table),
                          3800);
        cols.append(collated(*c));
        rowOrder = rowOrder && c->rowidAlias;
    }
    d->indexName = ix->name;
    d->orderAsked = rowOrder ? QString() : cols.join(QStringLiteral(", "));
    d->mode = rowOrder ? Impl::Mode::Natural : Impl::Mode::Keyset;
    d->order = d->mode == Impl::Mode::Keyset ? d->indexableOrder(d->orderAsked) : d->orderAsked;
    d->cancelEdit();
    d->resetNav(false);
    d->moveFirst();
}

QString Recordset::index() const
{
    return d->indexName;
}

// Finds the nearest record for the given index values with one query. Fewer values than the index
// has fields are allowed and apply to its leading fields. Without a match noMatch is set, and the
// current record and any pending edit stay as they were.
bool Recordset::seek(const QString &op, const QVariantList &keys)
{
    d->ordinary = false;
    d->fresh();
    if (d->indexName.isEmpty())
        throw DbError(QStringLiteral("Seek richiede un recordset di tipo tabella con un indice impostato."),
                      3251);
    const QString o = op.trimmed();
    if (o != QLatin1String("=") && o != QLatin1String(">=") && o != QLatin1String(">") &&
        o != QLatin1String("<=") && o != QLatin1String("<"))
        throw DbError(QStringLiteral("Operatore di Seek non valido: %1.").arg(op), 3001);
    const TableDef *def = Schema::table(d->db->name(), d->table);
    const IndexDef *ix = nullptr;
    for (const IndexDef &i : def->indexes)
        if (i.name.compare(d->indexName, Qt::CaseInsensitive) == 0)
            ix = &i;
    if (!ix || keys.isEmpty() || keys.size() > ix->fields.size())
        throw DbError(QStringLiteral("Numero di valori errato per l'indice %1.").arg(d->indexName), 3001);
    QStringList all, lhs, rhs;
    QVariantList values;
    for (int k = 0; k < ix->fields.size(); ++k) {
        const auto *c = d->info->column(ix->fields[k]);
        // `all` takes the whole index for the sort, lhs only the fields given a value: with an
        // index on A and B and one value, the search is on A but ties are ordered by B.
        all.append(collated(*c));
        if (k < keys.size()) {
            lhs.append(collated(*c));
            rhs.append(QLatin1Char('?') + QString::number(k + 1));
            values.append(dataconv::toField(c->def, keys[k], false));
        }
    }
    // "<" and "<=" read the index backwards, so that LIMIT 1 gives the nearest record below. Among
    // 10, 20 and 30, "<" with 25 finds 20 and ">=" with 25 finds 30.
    const bool backward = o.startsWith(QLatin1Char('<'));
    QString cond;
    if (o == QLatin1String("=")) {
        QStringList parts;
        for (int k = 0; k < lhs.size(); ++k)
            parts.append(lhs[k] + QStringLiteral(" = ") + rhs[k]);
        cond = parts.join(QStringLiteral(" AND "));
    } else {
        // A row-value comparison goes field by field from the left: (3, 1) is above (2, 9).
        // Separate conditions joined by AND would miss such rows.
        cond = QStringLiteral("(%1) %2 (%3)")
                   .arg(lhs.join(QStringLiteral(", ")), o, rhs.join(QStringLiteral(", ")));
    }
    const QString dir = backward ? QStringLiteral(" DESC") : QString();
    QStringList orderBy;
    for (const QString &c : all)
        orderBy.append(c + dir);
    // The rowid settles equal keys: "=" gives the lowest rowid among duplicates, "<=" the highest.
    orderBy.append(QStringLiteral("rowid") + dir);
    Stmt s(d->dd, QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                      .arg(d->from, cond, orderBy.join(QStringLiteral(", "))));
    s.bindAll(values);
    if (!s.step()) {
        d->noMatch = true;
        return false;
    }
    const Rowid r = s.int64(0);
    d->noMatch = false;
    d->cancelEdit();
    // Keyset mode needs the position at once; in table order it stays -1 unless already known.
    d->setCurrent(Pos{r, d->mode == Impl::Mode::Keyset ? d->posOf(r) : d->knownPos(r)});
    return true;
}

// From now on a change in the data version makes refresh() place the records again in their order.
// A live set gains nothing from it, since its navigation is reset anyway.
void Recordset::followWrites()
{
    d->followsWrites = true;
}

void Recordset::requery()
{
    d->moved.clear();
    d->ordinary = false;
    d->fresh();
    d->cancelEdit();
    d->start();
}

// Reads a cell by position without moving the cursor, so a grid can paint while another record is
// current. Values of a pending edit do not show here.
QVariant Recordset::valueAt(int pos, int fieldIndex) const
{
    // made for the caller alone, not made here and then copied
    if (const dataconv::Stored *v = d->hotStored(pos, fieldIndex))
        return d->made(*v, fieldIndex);
    return d->valueAtRead(*this, pos, fieldIndex);
}

Q_NEVER_INLINE QVariant Recordset::Impl::valueAtRead(const Recordset &rs, int at_, int fi)
{
    fresh();
    if (const dataconv::Stored *v = lastRowAt(at_, fi))
        return made(*v, fi);
    if (const dataconv::Stored *v = storedAt(at_, fi))
        return made(*v, fi);
    return rs.valueRefAt(at_, fi);
}

// The reference may point into the cache, or to one shared empty value when the position has no
// row. It should be copied if needed after another read, which can move or drop cached rows.
const QVariant &Recordset::valueRefAt(int pos, int fieldIndex) const
{
    static const QVariant none;
    d->fresh();
    // a grid reading the columns of one row in turn
    if (const dataconv::Stored *v = d->lastRowAt(pos, fieldIndex))
        return *d->shown(*v, fieldIndex);
    if (fieldIndex < 0 || fieldIndex >= int(d->fields().size()))
        throw noField(QString::number(fieldIndex));
    const auto r = d->at(pos);
    if (!r)
        return none;
    const QVariant *v = d->cell(*r, fieldIndex, pos, false);
    return v ? *v : none;
}

// Fills `out` with one entry per requested field, in the same order. A negative field index gives
// Null, and so does the whole row when the position has none; an index too high throws before any
// entry is filled.
void Recordset::valuesAt(int pos, const QList<int> &fields, std::vector<RowValue> &out) const
{
    d->fresh();
    out.resize(size_t(fields.size()));
    for (int fi : fields)
        if (fi >= int(d->fields().size()))
            throw noField(QString::number(fi));
    const auto r = d->at(pos);
    if (!r) {
        for (RowValue &v : out) {
            v.isText = false;
            v.kept = RowValue::Kept::Null;
        }
        return;
    }
    // The row as kept, looked up again after a read that may move the cache's rows.
    const auto keptRow = [this, &r]() -> const rsimpl::CachedRow * {
        if (d->mode == Impl::Mode::Material)
            return nullptr;
        const auto it = d->cache.find(*r);
        return it == d->cache.end() ? nullptr : &it->second;
    };
    const rsimpl::CachedRow *row = keptRow();
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const int fi = fields[k];
        RowValue &v = out[size_t(k)];
        if (fi < 0) {
            v.isText = false;
            v.kept = RowValue::Kept::Null;
            continue;
        }
        // Marked before the read, so that the column counts among the used ones when rows are
        // fetched.
        if (!d->used[size_t(fi)])
            d->markUsed(fi);
        if (row)
            if (const dataconv::Stored *s = row->get(fi)) {
                d->rowValueInto(v, *s, fi);
                continue;
            }
        // not read yet: read as a single value reads it, which may read
        // other rows too and move the cache's rows
        const QVariant *c = d->cell(*r, fi, pos, false);
        v.isText = false;
        v.kept = RowValue::Kept::None;
        v.value = c ? *c : QVariant();
        row = keptRow();
    }
}

// Loads a stretch of positions together, so that the single reads that follow find their cells in
// the cache. A Material set has nothing to fetch, and positions past the end are skipped.
void Recordset::prefetch(int firstPos, int count, const QList<int> &fields) const
{
    d->fresh();
    if (d->mode == Impl::Mode::Material || count <= 0)
        return;
    for (int fi : fields)
        if (fi >= 0 && fi < int(d->fields().size()))
            d->markUsed(fi);
    d->reach(firstPos, firstPos + count - 1);
    if (d->usedList.empty())
        return; // nothing read yet: the keys are enough
    std::vector<Rowid> ids;
    ids.reserve(size_t(count));
    for (int k = firstPos; k < firstPos + count; ++k) {
        const auto r = d->peek(k);
        if (!r)
            continue;
        const auto it = d->cache.find(*r);
        // A row read with an older set of columns is checked column by column; one missing cell is
        // enough to ask for the row again.
        bool complete = it != d->cache.end();
        // a row read with the used columns as they are now holds them all
        if (complete && it->second.layout != d->usedLayout.get() && !it->second.layout->full)
            for (int fi : d->usedList)
                complete = complete && it->second.get(fi);
        if (!complete)
            ids.push_back(*r);
    }
    // In table order a stretch of positions is a range of keys: read as one.
    if (d->mode == Impl::Mode::Natural && ids.size() > 8 && std::is_sorted(ids.begin(), ids.end()) &&
        ids.back() <= d->hwm)
        d->fetchRange(ids.front(), ids.back(), ids.size());
    else
        d->fetchRows(ids, false);
}

// Releases the rows and drops a pending edit without writing it. The hint is kept first, while the
// list of used columns is still there. Once `closed` is set, refresh() throws.
void Recordset::close()
{
    d->keepHint();
    d->stopListening();
    d->closed = true;
    d->clearCache(true);
    d->front.clear();
    d->back.clear();
    d->mid.clear();
    d->keys.clear();
    d->rows.clear();
    d->edit = EditMode::None;
}
