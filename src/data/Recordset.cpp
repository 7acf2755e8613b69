#include "Recordset.h"

#include <QDir>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "DataInternal.h"

using dataimpl::quoteIdent;
using dataimpl::Stmt;
using dataimpl::TableInfo;

namespace {

using Rowid = qint64;
constexpr Rowid kMinRowid = std::numeric_limits<Rowid>::min();
constexpr Rowid kMaxRowid = std::numeric_limits<Rowid>::max();
constexpr int kFirstChunk = 16;
constexpr int kMaxChunk = 1024;
constexpr size_t kCacheCap = 4096;
constexpr int kPage = 64;

struct Field {
    QString name;   // as the recordset shows it
    FieldDef def;   // def.name is the stored column when updatable
    dataconv::Kind kind = dataconv::Kind::Auto;
    QString expr;   // what selects it
    bool updatable = false;
    bool counter = false;
};

struct CachedRow {
    std::vector<QVariant> v;
    std::vector<char> have;
};

struct Pos {
    Rowid rowid;
    int pos; // -1 when not known yet
};

} // namespace

// What every recordset on one source shares: its fields, how it is read,
// and what the last one learnt (the columns it read, its write statements).
struct RecordsetShape {
    enum class Mode { Natural, Keyset, Material };
    SqlText text; // the translated source, for its parameters
    std::shared_ptr<const TableInfo> info;
    QString table, from, where, order, materialSql;
    Mode mode = Mode::Natural;
    bool simple = false; // a table of the file: updatable unless a snapshot
    std::vector<Field> fields;
    QHash<QString, int> exactIdx, foldedIdx;
    std::vector<QVariant> defaults; // converted, as AddNew sets them
    std::vector<char> hasDefault;
    int counterField = -1;
    std::vector<int> usedHint;           // columns the last recordset read
    QHash<QByteArray, QString> writeSql; // INSERT/UPDATE by changed columns

    void materialise()
    {
        rows.clear();
        Stmt s(dd, materialSql);
        bindSource(s);
        const int n = sqlite3_column_count(s);
        std::vector<dataconv::Kind> kinds(size_t(n), dataconv::Kind::Auto);
        for (int i = 0; i < n && i < int(fields().size()); ++i)
            kinds[size_t(i)] = fields()[size_t(i)].kind;
        while (s.step()) {
            std::vector<QVariant> row(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                row[size_t(i)] = dataconv::read(s, i, kinds[size_t(i)]);
            rows.push_back(std::move(row));
        }
    }

    void start()
    {
        added.clear();
        cache.clear();
        resetNav(false);
        if (mode == Mode::Natural && !live) {
            Stmt s(dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(from));
            s.step();
            hwm = sqlite3_column_type(s, 0) == SQLITE_NULL ? 0 : s.int64(0);
        } else {
            hwm = kMaxRowid;
        }
        if (mode == Mode::Material)
            materialise();
        keepHint();
        used.assign(fields().size(), 0);
        usedList.clear();
        for (int fi : shape->usedHint)
            if (fi >= 0 && fi < int(fields().size()))
                markUsed(fi);
        natSqlUsed[0] = natSqlUsed[1] = size_t(-1);
        version = openVersion = dd->dataVersion();
        edit = EditMode::None;
        buf.clear();
        dirty.clear();
        moveFirst();
    }
};

// ------------------------------------------------------------ Database

std::unique_ptr<Recordset> Database::openRecordset(const QString &source, RecordsetType type,
                                                   const QVariantList &params)
{
    d->ensureSchema();
    std::unique_ptr<Recordset> rs(new Recordset());
    Recordset::Impl &r = *rs->d;
    r.db = shared_from_this();
    r.dd = d.get();
    r.source = source;

    const QString trimmed = source.trimmed();
    static const QRegularExpression bare(QStringLiteral("^(\\[[^\\]]+\\]|[^\\s\\[\\]();,'\"]+)$"));
    SqlText text;
    bool isTable = bare.match(trimmed).hasMatch() &&
                   !trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    if (isTable) {
        QString name = trimmed;
        if (name.startsWith(QLatin1Char('[')))
            name = name.mid(1, name.size() - 2);
        const auto info = d->tableInfo(name);
        if (!info)
            throw DbError(QStringLiteral("La tabella %1 non esiste nel file %2.")
                              .arg(name, QDir::toNativeSeparators(d->path)),
                          3078);
        text.isSelect = text.simpleSelect = true;
        text.selectStar = true;
        text.table = info->name;
        text.fromClause = quoteIdent(info->name);
    } else {
        text = d->translate(source);
        if (!text.isSelect)
            throw DbError(QStringLiteral("Il testo non è una query di selezione: %1").arg(source), 3065);
        if (type == RecordsetType::Table)
            type = RecordsetType::Dynaset;
    }
    r.type = type;
    r.params = d->convertParams(text, params);
    r.nParams = std::max<int>(text.paramCount, int(params.size()));
    const auto info = text.simpleSelect ? d->tableInfo(text.table) : nullptr;
    if (info && !info->isView) {
        r.info = info;
        r.table = info->name;
        r.from = text.fromClause;
        r.where = text.where;
        r.order = text.orderBy;
        r.mode = r.order.isEmpty() ? Recordset::Impl::Mode::Natural : Recordset::Impl::Mode::Keyset;
        r.live = type == RecordsetType::Table;
        r.updatable = type != RecordsetType::Snapshot;
        auto columnField = [&](const dataimpl::ColumnInfo &c, const QString &shown, const QString &expr) {
            Field f;
            f.name = shown;
            f.def = c.def;
            f.def.name = c.name;
            f.kind = c.kind;
            f.expr = expr;
            f.counter = c.rowidAlias || c.def.type == FieldType::Counter;
            f.updatable = !f.counter;
            return f;
        };
        if (text.selectStar) {
            for (const auto &c : info->cols)
                r.addField(columnField(c, c.name, quoteIdent(c.name)));
        } else {
            for (int i = 0; i < text.items.size(); ++i) {
                const auto *c = text.itemColumns[i].isEmpty() ? nullptr : info->column(text.itemColumns[i]);
                if (c) {
                    r.addField(columnField(*c, text.itemNames[i], text.items[i]));
                } else {
                    Field f;
                    f.name = text.itemNames[i];
                    f.def.name = f.name;
                    f.def.type = text.itemTypes[i].value_or(FieldType::Memo);
                    f.kind = text.itemTypes[i] ? dataconv::kindOf(*text.itemTypes[i]) : dataconv::Kind::Auto;
                    f.expr = text.items[i];
                    r.addField(std::move(f));
                }
            }
        }
    } else {
        r.mode = Recordset::Impl::Mode::Material;
        r.updatable = false;
        r.live = false;
        r.materialSql = text.sql;
        if (r.materialSql.endsWith(QLatin1Char(';')))
            r.materialSql.chop(1);
        r.table = text.tables.isEmpty() ? QString() : text.tables.first();
        Stmt s(d.get(), r.materialSql);
        const int n = sqlite3_column_count(s);
        const bool named = text.itemNames.size() == n;
        for (int i = 0; i < n; ++i) {
            Field f;
            f.name = named ? text.itemNames[i] : QString::fromUtf8(sqlite3_column_name(s, i));
            f.def.name = f.name;
            f.kind = dataconv::kindOfDecl(sqlite3_column_decltype(s, i));
            if (f.kind == dataconv::Kind::Auto && named && text.itemTypes[i])
                f.kind = dataconv::kindOf(*text.itemTypes[i]);
            if (f.kind == dataconv::Kind::Auto && named && !text.itemColumns[i].isEmpty()) {
                for (const QString &t : text.tables) {
                    const auto ti = d->tableInfo(t);
                    if (const auto *c = ti ? ti->column(text.itemColumns[i]) : nullptr) {
                        f.kind = c->kind;
                        f.def = c->def;
                        f.def.name = f.name;
                        break;
                    }
                }
            }
            f.expr = QString();
            r.addField(std::move(f));
        }
    }
    r.used.assign(r.fields.size(), 0);
    r.start();
    return rs;
}

// ------------------------------------------------------------ Recordset

Recordset::Recordset() : d(std::make_unique<Impl>()) {}

Recordset::~Recordset() = default;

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
    for (const Field &f : d->fields)
        out.append(f.name);
    return out;
}

int Recordset::fieldCount() const
{
    return int(d->fields.size());
}

int Recordset::fieldIndex(const QString &name) const
{
    return d->fieldIndexOf(name);
}

FieldDef Recordset::fieldDef(int index) const
{
    if (index < 0 || index >= int(d->fields.size()))
        throw DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(index), 3265);
    FieldDef f = d->fields[size_t(index)].def;
    f.name = d->fields[size_t(index)].name;
    return f;
}

QVariant Recordset::value(const QString &field) const
{
    return value(d->requireField(field));
}

QVariant Recordset::value(int index) const
{
    d->fresh();
    if (index < 0 || index >= int(d->fields.size()))
        throw DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(index), 3265);
    if (d->edit != EditMode::None)
        return d->buf[size_t(index)];
    if (d->st == Impl::St::Deleted)
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    if (d->st != Impl::St::Record)
        throw noCurrent();
    const QVariant *v = d->cell(d->cur, index, d->pos);
    if (!v)
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    return *v;
}

void Recordset::setValue(const QString &field, const QVariant &v)
{
    setValue(d->requireField(field), v);
}

void Recordset::setValue(int i, const QVariant &v)
{
    d->fresh();
    if (i < 0 || i >= int(d->fields.size()))
        throw DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(i), 3265);
    if (d->edit == EditMode::None)
        throw DbError(QStringLiteral("Nessuna modifica in corso: usare Edit o AddNew prima di assegnare il "
                                     "campo %1.")
                          .arg(d->fields[size_t(i)].name),
                      3020);
    const Field &f = d->fields[size_t(i)];
    if (!f.updatable)
        throw DbError(QStringLiteral("Il campo %1 non può essere modificato.").arg(f.name), 3164);
    FieldDef def = f.def;
    def.name = f.name;
    d->buf[size_t(i)] = dataconv::toField(def, v);
    d->dirty[size_t(i)] = 1;
}

bool Recordset::bof() const
{
    d->fresh();
    return d->st == Impl::St::Record ? false : d->bofFlag;
}

bool Recordset::eof() const
{
    d->fresh();
    return d->st == Impl::St::Record ? false : d->eofFlag;
}

int Recordset::recordCount() const
{
    d->fresh();
    return d->total();
}

int Recordset::absolutePosition() const
{
    d->fresh();
    return d->currentPos();
}

void Recordset::setAbsolutePosition(int pos)
{
    d->fresh();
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
    d->moveNext();
}

void Recordset::movePrevious()
{
    d->fresh();
    d->movePrevious();
}

void Recordset::move(int rows)
{
    d->fresh();
    if (rows == 0) {
        d->cancelEdit();
        return;
    }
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
    if (d->st != Impl::St::Record)
        throw noCurrent();
    return rowidBytes(d->cur);
}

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

QByteArray Recordset::lastModified() const
{
    return d->lastMod;
}

void Recordset::addNew()
{
    d->fresh();
    if (!d->updatable)
        throw readOnly();
    d->cancelEdit();
    d->saved = {d->st, d->cur, d->pos, d->bofFlag, d->eofFlag};
    const size_t n = d->fields.size();
    d->buf.assign(n, QVariant());
    d->dirty.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Field &f = d->fields[i];
        if (!f.updatable)
            continue;
        if (f.def.defaultValue.isValid()) {
            try {
                d->buf[i] = dataconv::toField(f.def, f.def.defaultValue, false);
                d->dirty[i] = 1;
            } catch (const DbError &) {
                // a default that does not fit its field is left out
            }
        } else if (f.def.type == FieldType::YesNo) {
            d->buf[i] = false;
            d->dirty[i] = 1;
        }
    }
    // the number the database will give the new row
    for (size_t i = 0; i < n; ++i) {
        if (!d->fields[i].counter)
            continue;
        qint64 next = 1;
        {
            Stmt s(d->dd, QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteIdent(d->table)));
            if (s.step())
                next = s.int64(0) + 1;
        }
        try {
            Stmt s(d->dd, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
            s.bind(1, d->table);
            if (s.step())
                next = std::max(next, s.int64(0) + 1);
        } catch (const DbError &) {
            // no AUTOINCREMENT table yet
        }
        d->buf[i] = next <= std::numeric_limits<int>::max() ? QVariant(int(next)) : QVariant(next);
    }
    d->edit = EditMode::Add;
}

void Recordset::edit()
{
    d->fresh();
    if (!d->updatable)
        throw readOnly();
    if (d->edit == EditMode::Add)
        d->cancelEdit();
    if (d->st == Impl::St::Deleted)
        throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
    if (d->st != Impl::St::Record)
        throw noCurrent();
    d->buf = d->fullRow(d->cur);
    d->dirty.assign(d->fields.size(), 0);
    d->edit = EditMode::Edit;
}

void Recordset::update()
{
    d->fresh();
    if (d->edit == EditMode::None)
        throw DbError(QStringLiteral("Update senza AddNew o Edit."), 3020);
    Impl &r = *d;
    QStringList cols;
    QVariantList values;
    for (size_t i = 0; i < r.fields.size(); ++i)
        if (r.dirty[i] && r.fields[i].updatable) {
            cols.append(quoteIdent(r.fields[i].def.name));
            values.append(r.buf[i]);
        }
    if (r.edit == EditMode::Add) {
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(r.table));
        } else {
            QStringList marks;
            for (int k = 1; k <= cols.size(); ++k)
                marks.append(QLatin1Char('?') + QString::number(k));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdent(r.table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        Rowid id;
        {
            dataimpl::Savepoint sp(r.dd);
            Stmt s(r.dd, sql);
            s.bindAll(values);
            s.step();
            id = sqlite3_last_insert_rowid(r.dd->db);
            sp.commit();
        }
        r.lastMod = rowidBytes(id);
        r.cancelEdit(); // back where it was before AddNew
        if (r.st == Impl::St::Bof)
            r.eofFlag = false;
        else if (r.st == Impl::St::Eof)
            r.bofFlag = false;
        r.onAdded(id);
        r.version = r.dd->dataVersion();
        if (r.live)
            r.resetNav(r.st == Impl::St::Deleted);
        r.cache.clear();
        return;
    }
    // Edit
    if (!cols.isEmpty()) {
        QStringList sets;
        for (int k = 0; k < cols.size(); ++k)
            sets.append(cols[k] + QStringLiteral(" = ?") + QString::number(k + 1));
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                .arg(quoteIdent(r.table), sets.join(QStringLiteral(", ")))
                                .arg(cols.size() + 1);
        dataimpl::Savepoint sp(r.dd);
        Stmt s(r.dd, sql);
        s.bindAll(values);
        s.bindInt(int(cols.size()) + 1, r.cur);
        s.step();
        if (sqlite3_changes(r.dd->db) == 0)
            throw DbError(QStringLiteral("Impossibile salvare: il record è stato eliminato."), 3167);
        sp.commit();
    }
    r.cache.erase(r.cur);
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

void Recordset::remove()
{
    d->fresh();
    if (!d->updatable)
        throw readOnly();
    if (d->edit == EditMode::Add)
        d->cancelEdit();
    if (d->st != Impl::St::Record)
        throw noCurrent();
    Impl &r = *d;
    if (r.pos < 0 && r.mode != Impl::Mode::Natural)
        r.pos = r.posOf(r.cur); // the next record takes this place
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
    r.cache.clear();
}

EditMode Recordset::editMode() const
{
    return d->edit;
}

bool Recordset::findFirst(const QString &criteria, const QVariantList &params)
{
    return d->find(Impl::Find::First, criteria, params);
}

bool Recordset::findLast(const QString &criteria, const QVariantList &params)
{
    return d->find(Impl::Find::Last, criteria, params);
}

bool Recordset::findNext(const QString &criteria, const QVariantList &params)
{
    return d->find(Impl::Find::Next, criteria, params);
}

bool Recordset::findPrevious(const QString &criteria, const QVariantList &params)
{
    return d->find(Impl::Find::Previous, criteria, params);
}

bool Recordset::noMatch() const
{
    return d->noMatch;
}

void Recordset::setIndex(const QString &indexName)
{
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
    bool rowOrder = ix->fields.size() == 1;
    for (const QString &f : ix->fields) {
        const auto *c = d->info->column(f);
        if (!c)
            throw DbError(QStringLiteral("%1 non è un indice della tabella %2.").arg(indexName, d->table), 3800);
        cols.append(quoteIdent(c->name));
        rowOrder = rowOrder && c->rowidAlias;
    }
    d->indexName = ix->name;
    d->order = rowOrder ? QString() : cols.join(QStringLiteral(", "));
    d->mode = rowOrder ? Impl::Mode::Natural : Impl::Mode::Keyset;
    d->cancelEdit();
    d->resetNav(false);
    d->moveFirst();
}

QString Recordset::index() const
{
    return d->indexName;
}

bool Recordset::seek(const QString &op, const QVariantList &keys)
{
    d->fresh();
    if (d->indexName.isEmpty())
        throw DbError(QStringLiteral("Seek richiede un recordset di tipo tabella con un indice impostato."), 3251);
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
        all.append(quoteIdent(c->name));
        if (k < keys.size()) {
            lhs.append(quoteIdent(c->name));
            rhs.append(QLatin1Char('?') + QString::number(k + 1));
            values.append(dataconv::toField(c->def, keys[k], false));
        }
    }
    const bool backward = o.startsWith(QLatin1Char('<'));
    QString cond;
    if (o == QLatin1String("=")) {
        QStringList parts;
        for (int k = 0; k < lhs.size(); ++k)
            parts.append(lhs[k] + QStringLiteral(" = ") + rhs[k]);
        cond = parts.join(QStringLiteral(" AND "));
    } else {
        cond = QStringLiteral("(%1) %2 (%3)").arg(lhs.join(QStringLiteral(", ")), o, rhs.join(QStringLiteral(", ")));
    }
    const QString dir = backward ? QStringLiteral(" DESC") : QString();
    QStringList orderBy;
    for (const QString &c : all)
        orderBy.append(c + dir);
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
    d->setCurrent(Pos{r, d->mode == Impl::Mode::Keyset ? d->posOf(r) : d->knownPos(r)});
    return true;
}

void Recordset::requery()
{
    d->fresh();
    d->cancelEdit();
    d->start();
}

QVariant Recordset::valueAt(int pos, int fieldIndex) const
{
    d->fresh();
    if (fieldIndex < 0 || fieldIndex >= int(d->fields.size()))
        throw DbError(QStringLiteral("Elemento non trovato in questa raccolta: campo %1.").arg(fieldIndex), 3265);
    const auto r = d->at(pos);
    if (!r)
        return {};
    const QVariant *v = d->cell(*r, fieldIndex, pos);
    return v ? *v : QVariant();
}

void Recordset::prefetch(int firstPos, int count) const
{
    d->fresh();
    if (d->mode == Impl::Mode::Material || count <= 0)
        return;
    d->at(firstPos + count - 1);
    std::vector<Rowid> ids;
    for (int k = firstPos; k < firstPos + count; ++k) {
        const auto r = d->peek(k);
        if (!r)
            continue;
        const auto it = d->cache.find(*r);
        bool complete = it != d->cache.end();
        if (complete)
            for (int fi : d->usedList)
                complete = complete && it->second.have[size_t(fi)];
        if (!complete)
            ids.push_back(*r);
    }
    d->fetchRows(ids, false);
}

QString recordsetDebug(const Recordset &rs);
QString Recordset::debugState() const
{
    auto v = [](const std::vector<Rowid> &x) {
        QString s = QString::number(x.size()) + QLatin1Char('[');
        for (size_t i = 0; i < x.size(); ++i)
            if (i < 3 || i + 3 >= x.size())
                s += QString::number(x[i]) + QLatin1Char(' ');
        return s + QLatin1Char(']');
    };
    return QStringLiteral("hwm=%1 front=%2 done=%3 back=%4 countN=%5 added=%6 run=%7 st=%8 cur=%9 pos=%10")
        .arg(d->hwm).arg(v(d->front)).arg(d->frontDone).arg(v(d->back)).arg(d->countN.value_or(-1)).arg(v(d->added)).arg(v(d->run)).arg(int(d->st)).arg(d->cur).arg(d->pos);
}

void Recordset::close()
{
    d->closed = true;
    d->cache.clear();
    d->front.clear();
    d->back.clear();
    d->keys.clear();
    d->rows.clear();
    d->edit = EditMode::None;
}
