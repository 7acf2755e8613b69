/*
 * Hands out prepared statements by their SQL text and takes them back for later use, turns Access
 * SQL and criteria into SQLite's form once and caches the result, and converts parameters to the
 * type of the field they meet. What is known of tables and columns is read from the file on the
 * first lookup and joined with the declared schema. The cached translations rest on those names
 * and types, so invalidateNames drops them all together. ensureSchema runs the upgrade whenever
 * the schema's generation has moved on.
 */
#include "Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <QSet>

#include "DataInternal.h"
#include "InterruzioneDiProva.h"
#include "SqlFunctions.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

using dataimpl::ColumnInfo;
using dataimpl::Stmt;
using dataimpl::TableInfo;

// The statements of a connection (kept prepared, translated from Access SQL,
// their values converted) and the names and kinds of its tables.

using dataimpl::ColumnInfo;
using dataimpl::Stmt;
using dataimpl::TableInfo;

namespace {

// Serves columns the schema does not declare, whose kind comes only from the SQL type in the file.
// Text becomes Memo, as does a kind not listed here.
FieldType typeOfKind(dataconv::Kind k)
{
    switch (k) {
    case dataconv::Kind::Text:
        return FieldType::Memo;
    case dataconv::Kind::Int:
        return FieldType::Long;
    case dataconv::Kind::Real:
        return FieldType::Double;
    case dataconv::Kind::Money:
        return FieldType::Currency;
    case dataconv::Kind::Date:
        return FieldType::DateTime;
    case dataconv::Kind::Bool:
        return FieldType::YesNo;
    default:
        return FieldType::Memo;
    }
}

} // namespace

// Finalizes what lies in `idle` and in the slots. A statement handed out by acquire is in neither
// place, so it is not touched and activeStatements stays as it is.
void Database::Impl::finalizeIdle()
{
    for (auto &list : idle)
        for (sqlite3_stmt *st : list)
            sqlite3_finalize(st);
    idle.clear();
    idleCount = 0;
    for (KeptStmt &k : keptStmts) {
        // A slot whose statement is out, or that never had one, holds null here, and
        // sqlite3_finalize does nothing with null.
        sqlite3_finalize(k.st);
        k.st = nullptr;
        k.sql.clear();
    }
}

sqlite3_stmt *Database::Impl::acquire(const QString &sql)
{
    // slot ^ 1 flips the lowest bit: 6 pairs with 7 and 7 with 6, so both members of a pair lead
    // to the same two slots.
    const size_t slot = keptSlot(sql);
    // Texts are compared by address and length, not by content. That is enough because the slot's
    // QString shares the buffer: while the slot holds it, no other text can be given that address.
    for (KeptStmt *kept : {&keptStmts[slot], &keptStmts[slot ^ 1]})
        if (kept->st && kept->sql.constData() == sql.constData() && kept->sql.size() == sql.size()) {
            ++activeStatements;
            // The slot is emptied but keeps its text, so release can bring the statement back to
            // it. A second acquire of the same text meanwhile finds null here and goes on to
            // `idle` or prepares another.
            return std::exchange(kept->st, nullptr);
        }
    // Here the text is looked up by content, so an equal text in another buffer finds its
    // statement too.
    auto it = idle.find(sql);
    if (it != idle.end() && !it->empty()) {
        sqlite3_stmt *st = it->back();
        it->pop_back();
        --idleCount;
        ++activeStatements;
        return st;
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    // No tail pointer is asked for: only the first statement of the text is prepared.
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        const DbError e = error(rc, sql);
        sqlite3_finalize(st);
        throw e;
    }
    if (!st) // only blanks or a comment
        throw DbError(QStringLiteral("Richiesta SQL vuota."), 3000);
    // Counted only once there is a statement to hand out; both throws above leave the count as it
    // was.
    ++activeStatements;
    return st;
}

// Must be given the text the statement was acquired with, since that decides where it is kept: a
// slot first, then `idle`, otherwise it is finalized.
void Database::Impl::release(const QString &sql, sqlite3_stmt *st)
{
    --activeStatements;
    // The result is not looked at: sqlite3_reset repeats the error of the last step, which is no
    // failure of the reset.
    sqlite3_reset(st);
    // A plan is not checked against the schema when it runs again: kept, it
    // would go on naming an index made or dropped since.
    if (sqlite3_stmt_isexplain(st)) {
        sqlite3_finalize(st);
        return;
    }
    // A reset keeps the bound values. Without this, the next user would run with an old value in
    // any parameter it leaves unbound.
    sqlite3_clear_bindings(st);
    // Two slots a text can take: two kept texts whose addresses meet in one
    // slot (a window's source and its find) both stay out of `idle`.
    const size_t slot = keptSlot(sql);
    KeptStmt *const pair[] = {&keptStmts[slot], &keptStmts[slot ^ 1]};
    KeptStmt *free = nullptr;
    // On a text's first release no slot bears it: it claims an empty one, and the statement goes
    // to `idle`. On the second, the slot matches and takes the statement; the third acquire then
    // finds it without a hash lookup. An empty slot may belong to a text whose statement is in use
    // now: that text loses its claim.
    for (KeptStmt *kept : pair) {
        if (kept->st)
            continue;
        if (kept->sql.constData() == sql.constData() && kept->sql.size() == sql.size()) {
            kept->st = st;
            return;
        }
        if (!free)
            free = kept;
    }
    if (free)
        free->sql = sql; // its statement goes there from its next use on
    auto *list = &idle[sql];
    // Two per text are enough for a use nested in another; a third one released is finalized.
    if (list->size() >= 2) {
        sqlite3_finalize(st);
        return;
    }
    if (idleCount >= 400) {
        // Full: the statements kept so far give way to those in use now, or
        // a connection that ran many texts once would prepare anew at every
        // use the ones it runs again and again.
        for (auto &l : idle)
            for (sqlite3_stmt *s : l)
                sqlite3_finalize(s);
        idle.clear();
        idleCount = 0;
        // The clear above destroyed the list the pointer referred to, so it is looked up again.
        list = &idle[sql];
    }
    list->push_back(st);
    ++idleCount;
}

// Steps until no row is left, dropping what comes back, so that a statement that yields rows also
// runs to its end.
void Database::Impl::exec(const QString &sql)
{
    segnaSeServe();
    Stmt st(this, sql);
    while (st.step()) {
    }
}

// The reference points into the cache: it lasts only until the cache is emptied, by a later
// translation or by invalidateNames.
const SqlText &Database::Impl::translate(const QString &sql)
{
    auto it = translations.constFind(sql);
    if (it != translations.constEnd())
        return *it;
    // Tested before the insert: the cache grows to 501 entries, and the next new text empties it
    // and starts again from one.
    if (translations.size() > 500)
        translations.clear();
    return *translations.insert(sql, translateSql(sql, this));
}

const SqlText &Database::Impl::translateCriteria(const QString &criteria, const QString &table,
                                                 int firstParam)
{
    // The null characters keep the parts apart: without them criteria "ab" on table "c" and "a" on
    // "bc" would share a key. The first parameter's number is part of it because the translated
    // text depends on it.
    const QString key = criteria + QChar(0) + table + QChar(0) + QString::number(firstParam);
    auto it = criteriaTranslations.constFind(key);
    if (it != criteriaTranslations.constEnd())
        return *it;
    if (criteriaTranslations.size() > 500)
        criteriaTranslations.clear();
    return *criteriaTranslations.insert(
        key, ::translateCriteria(criteria, this, table.isEmpty() ? QStringList() : QStringList{table},
                                 firstParam));
}

// Parameters are matched to types by position; one with no known type, or beyond the list of
// types, goes through unchanged.
QVariantList Database::Impl::convertParams(const SqlText &t, const QVariantList &params) const
{
    QVariantList out = params;
    for (int i = 0; i < out.size(); ++i) {
        const int idx = i;
        if (idx >= t.paramTypes.size() || !t.paramTypes[idx])
            continue;
        const FieldType type = *t.paramTypes[idx];
        if (type == FieldType::Text || type == FieldType::Memo) {
            // compared with a text: keep it text
            if (!dataconv::isNull(out[i]) && out[i].metaType().id() != QMetaType::QString)
                out[i] = dataconv::toField(FieldDef{t.paramFields[idx], type}, out[i], false);
            continue;
        }
        // A value compared with a counter is an ordinary number, so it is converted as a Long.
        FieldDef f{t.paramFields[idx], type == FieldType::Counter ? FieldType::Long : type};
        if (type == FieldType::YesNo && dataconv::isNull(out[i]))
            continue;
        out[i] = dataconv::toField(f, out[i], false);
    }
    // Last, so that it works on the converted values and not on the caller's.
    fillDerived(t, out);
    return out;
}

// To be called whenever tables, columns or indexes may have changed; the next lookup reads them
// from the file again.
void Database::Impl::invalidateNames()
{
    tablesLoaded = false;
    tableCache.clear();
    translations.clear();
    criteriaTranslations.clear();
    shapes.clear();
    countPlans.clear();
    // Another connection, or other indexes: what was read before is not known.
    for (const auto &c : std::as_const(asciiColumns))
        c->pager = -1;
    // Others may still hold these shared objects after the map lets them go. The -1 just set
    // reaches them too, and makes learnAscii run the probe again.
    asciiColumns.clear();
    ++namesGeneration;
}

// Everyone asking with the same probe gets the same object, so what learnAscii finds for one
// serves the others.
std::shared_ptr<dataimpl::AsciiColumn> Database::Impl::asciiColumn(const QString &probe)
{
    if (probe.isEmpty())
        return nullptr;
    std::shared_ptr<dataimpl::AsciiColumn> &c = asciiColumns[probe];
    if (!c) {
        c = std::make_shared<dataimpl::AsciiColumn>();
        c->probe = probe;
    }
    return c;
}

// `none` is true when the probe returns no row. The answer is reused while both the pager's and
// the data's version are those noted with it.
void Database::Impl::learnAscii(dataimpl::AsciiColumn &c)
{
    if (c.pager >= 0 && c.pager == pagerVersion() && c.version == dataVersion())
        return;
    Stmt s(this, c.probe);
    c.none = !s.step();
    c.pager = pagerVersion();
    c.version = dataVersion();
}

// Const because the lookups that call it are; the cache is filled through `self`. tablesLoaded is
// set at the very end, so a load broken off by an exception starts over at the next call.
void Database::Impl::loadTables() const
{
    auto *self = const_cast<Database::Impl *>(this);
    if (tablesLoaded)
        return;
    self->tableCache.clear();
    QStringList names, kinds;
    QSet<QString> indexes; // folded
    {
        Stmt st(self, QStringLiteral(
                          "SELECT name, type FROM sqlite_master WHERE type IN ('table','view','index')"));
        while (st.step()) {
            const QString n = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const QString k = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            if (k == QLatin1String("index")) {
                indexes.insert(n.toCaseFolded());
                continue;
            }
            // SQLite's own tables, such as sqlite_sequence, are left out of the cache.
            if (n.startsWith(QLatin1String("sqlite_")))
                continue;
            names.append(n);
            kinds.append(k);
        }
    }
    for (int i = 0; i < names.size(); ++i) {
        auto info = std::make_shared<TableInfo>();
        const TableDef *def = Schema::table(name, names[i]);
        info->name = names[i];
        info->isView = kinds[i] == QLatin1String("view");
        Stmt st(self, QStringLiteral("PRAGMA table_info(%1)").arg(dataimpl::quoteIdent(names[i])));
        int pkCount = 0;
        while (st.step()) {
            ColumnInfo c;
            c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            const char *decl = reinterpret_cast<const char *>(sqlite3_column_text(st, 2));
            // Zero outside the primary key, otherwise the column's place in it, counted from 1.
            const int pk = sqlite3_column_int(st, 5);
            pkCount += pk > 0;
            const FieldDef *fd = def ? def->field(c.name) : nullptr;
            // A declared field's type wins over the SQL type in the file, but the column's name
            // stays as the file spells it.
            if (fd) {
                c.def = *fd;
                c.def.name = c.name;
                c.kind = dataconv::kindOf(fd->type);
            } else {
                c.kind = dataconv::kindOfDecl(decl);
                c.def.name = c.name;
                c.def.type = typeOfKind(c.kind);
            }
            if (pk == 1 && decl && QByteArray(decl).toUpper().startsWith("INTEGER"))
                c.rowidAlias = true;
            // Only an index's first field counts, as a search by this column alone cannot use it
            // further along. `indexed` comes from the declaration, while `collated` also needs the
            // index to be present in the file.
            if (def)
                for (const IndexDef &ix : def->indexes)
                    if (!ix.fields.isEmpty() && ix.fields[0].compare(c.name, Qt::CaseInsensitive) == 0) {
                        c.indexed = true;
                        c.collated =
                            c.collated ||
                            (c.kind == dataconv::Kind::Text &&
                             indexes.contains(dataimpl::collatedIndexName(names[i], ix.name).toCaseFolded()));
                    }
            c.ranged = c.kind == dataconv::Kind::Text &&
                       indexes.contains(dataimpl::nonAsciiIndexName(names[i], c.name).toCaseFolded()) &&
                       indexes.contains(dataimpl::accentedIndexName(names[i], c.name).toCaseFolded());
            c.trimRanged =
                c.ranged && indexes.contains(dataimpl::trimmedIndexName(names[i], c.name).toCaseFolded());
            info->byFolded.insert(c.name.toCaseFolded(), int(info->cols.size()));
            info->cols.push_back(std::move(c));
        }
        // Only a key of one INTEGER column is another name for the rowid. With a key of two, pk is
        // 1 and 2, pkCount is 2, and the mark given to the first is taken back.
        if (pkCount != 1)
            for (ColumnInfo &c : info->cols)
                c.rowidAlias = false;
        for (size_t k = 0; k < info->cols.size(); ++k)
            if (info->cols[k].rowidAlias) {
                info->rowidAliasCol = int(k);
                // SQLite numbers such a column by itself when no value is given, so it is treated
                // as a counter.
                if (info->cols[k].def.type == FieldType::Long)
                    info->cols[k].def.type = FieldType::Counter;
            }
        self->tableCache.insert(names[i].toCaseFolded(), info);
    }
    self->tablesLoaded = true;
}

std::shared_ptr<const TableInfo> Database::Impl::tableInfo(const QString &tableName) const
{
    loadTables();
    const auto it = tableCache.constFind(tableName.toCaseFolded());
    if (it == tableCache.constEnd())
        return nullptr;
    return *it;
}

QString Database::Impl::table(const QString &tableName) const
{
    const auto t = tableInfo(tableName);
    return t ? t->name : QString();
}

// The tables in scope are tried in order and the first with the field wins.
std::optional<SqlNames::Field> Database::Impl::field(const QStringList &scope, const QString &fieldName) const
{
    loadTables();
    for (const QString &t : scope) {
        const auto info = tableInfo(t);
        if (!info)
            continue;
        if (const ColumnInfo *c = info->column(fieldName))
            return Field{c->name, c->def.type, info->name, c->ranged, c->indexed, c->trimRanged, c->collated};
    }
    // If a table in scope is known but lacks the field, the answer is none. Only when no table in
    // scope is known is the field sought in the whole archive, where the first match in the
    // cache's order is taken.
    bool known = false;
    for (const QString &t : scope)
        known = known || tableInfo(t);
    if (known)
        return std::nullopt;
    for (const auto &info : tableCache)
        if (const ColumnInfo *c = info->column(fieldName))
            return Field{c->name, c->def.type, info->name, c->ranged, c->indexed, c->trimRanged, c->collated};
    return std::nullopt;
}

void Database::Impl::ensureSchema()
{
    // Marked before the work, so it is tried once even if it throws. The generation below is noted
    // only after upgrade returns: a failed upgrade is tried again at the next call.
    if (!collationChecked) {
        collationChecked = true;
        dataimpl::storeBuiltInCollations(this);
    }
    const quint64 gen = Schema::generation();
    if (gen == schemaGeneration)
        return;
    upgrade();
    schemaGeneration = gen;
}
