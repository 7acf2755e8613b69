#pragma once
// Shared between Database.cpp and Recordset.cpp: the connection, its
// statement cache, what it knows of its tables, and error texts.
#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Convert.h"
#include "Database.h"
#include "Schema.h"
#include "SqlTranslate.h"

struct RecordsetShape;

namespace dataimpl {

// What a write stores, as far as a list open on the connection needs it:
// the tables it adds rows to or deletes rows from, and the columns it
// sets, its triggers' included. Read from the statement's text when first
// asked, kept by the connection per text; `any` when there is no text or
// the statement does more (a change of the schema).
struct WriteFootprint {
    bool any = true;
    QSet<QString> rowsOf;  // tables, case folded
    QSet<QString> columns; // "table.column", case folded
    quint64 generation = 0;
};
class WriteScope
{
public:
    WriteScope() = default;
    WriteScope(Database::Impl *d, const QString *sql, const QString *table = nullptr, qint64 row = 0)
        : d_(d), sql_(sql), table_(table), row_(row)
    {
    }
    // The one row the write updates, when it is a record of `table` saved
    // through a recordset: its rowid.
    std::optional<qint64> oneRow(const QString &table) const
    {
        if (!table_ || table_->compare(table, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return row_;
    }
    const WriteFootprint &footprint() const; // (RecordsetWrites.cpp)
    // The footprint as kept for the statement; null when not told apart.
    std::shared_ptr<const WriteFootprint> kept() const
    {
        footprint();
        return made_;
    }

private:
    Database::Impl *d_ = nullptr;
    const QString *sql_ = nullptr;
    const QString *table_ = nullptr;
    qint64 row_ = 0;
    mutable std::shared_ptr<const WriteFootprint> made_;
};

// Told before the connection stores anything (a recordset that has not yet
// fixed which rows it holds does it then, unless the write moves none).
class WriteListener
{
public:
    virtual void beforeWrite(const WriteScope &scope) = 0;

protected:
    ~WriteListener() = default;
};

struct ColumnInfo {
    QString name;
    FieldDef def;
    dataconv::Kind kind = dataconv::Kind::Auto;
    bool rowidAlias = false;
    bool ranged = false;     // see SqlNames::Field::ranged
    bool indexed = false;    // the first field of a declared index
    bool trimRanged = false; // see SqlNames::Field::trimRanged
    bool collated = false;   // see SqlNames::Field::collated
};

struct TableInfo {
    QString name;
    bool isView = false;
    std::vector<ColumnInfo> cols;
    QHash<QString, int> byFolded;
    int rowidAliasCol = -1;
    const ColumnInfo *column(const QString &columnName) const
    {
        const auto it = byFolded.constFind(columnName.toCaseFolded());
        return it == byFolded.constEnd() ? nullptr : &cols[size_t(*it)];
    }
};

QString quoteIdent(const QString &name);
// The index on the texts beyond ASCII of a searched column.
QString nonAsciiIndexName(const QString &table, const QString &column);
// The index of the texts beyond ASCII of an ordered column, by text (partial).
QString accentedIndexName(const QString &table, const QString &column);
QString trimmedIndexName(const QString &table, const QString &column);
// The twin of a declared index with its texts in the program's collation
// (IndiciItaliani.cpp), named with the collation's version.
QString collatedIndexName(const QString &table, const QString &index);
// The statements that make the twins `existing` (folded names) lacks.
QStringList collatedIndexStatements(const TableDef &t, const QString &tableName, QSet<QString> &existing);
// The index of a field's identifier form (IndexDef::identificativo).
QString identifierIndexName(const QString &table, const QString &column);
// The drops of the indexes (name, sql) on another version of the collation
// or of the identifier form.
QStringList staleCollationDrops(const QList<QPair<QString, QString>> &indexes, QSet<QString> &existing);

class Stmt;

// Whether a searched column holds a text beyond ASCII, as a read found it
// (SqlText::asciiProbe): while nothing was stored since, here or by another
// connection, a look-up of it need not read the index of those texts.
struct AsciiColumn {
    QString probe;
    bool none = false;   // it held none
    qint64 pager = -1;   // Database::Impl::pagerVersion() of that read; -1 unknown
    quint64 version = 0; // Database::Impl::dataVersion() then
};

} // namespace dataimpl

struct Database::Impl : public SqlNames {
    QString name; // Access name
    QString path;
    sqlite3 *db = nullptr;
    quint64 schemaGeneration = ~quint64(0);
    bool collationChecked = false;
    quint64 rollbacks = 0;
    int savepointDepth = 0;
    // writeSeq and the connection's changed rows as each open savepoint
    // began: one rolled back with neither moved undid nothing.
    std::vector<std::pair<quint64, qint64>> savepointMarks;
    // What runs when the transaction open at its depth ends (true: committed).
    std::vector<std::pair<int, std::function<void(bool)>>> allaFine;
    // The rows added or changed in the open transaction of a table the
    // rules of the stored data read (RegoleScritture.h), by table and rowid.
    std::vector<std::pair<QString, qint64>> scritteDaControllare;

    QHash<QString, std::vector<sqlite3_stmt *>> idle;
    int idleCount = 0;
    QHash<QString, SqlText> translations;
    QHash<QString, SqlText> criteriaTranslations;           // by criteria, table and first parameter
    QHash<QString, std::shared_ptr<RecordsetShape>> shapes; // by record source
    // What the names and indexes were when these were learnt: moved by invalidateNames().
    quint64 namesGeneration = 0;
    // How a count's plan reads a range of an index (Recordset::Impl::RangePlan), by statement.
    QHash<QString, int> countPlans;
    QHash<QString, std::shared_ptr<dataimpl::AsciiColumn>> asciiColumns; // by probe
    // The column of `probe`, made once per connection (null for no probe).
    std::shared_ptr<dataimpl::AsciiColumn> asciiColumn(const QString &probe);
    // Right after a read (its statement stepped): the column still held no
    // text beyond ASCII as of that read.
    bool stillAscii(const dataimpl::AsciiColumn &c) const
    {
        return c.none && c.version == dataVersion() && c.pager >= 0 && c.pager == pagerVersion();
    }
    // Reads again whether the column holds such a text, unless that is
    // known as of the last read already.
    void learnAscii(dataimpl::AsciiColumn &c);
    std::vector<dataimpl::WriteListener *> listeners;

    // (`sql`: the statement about to run, when one; `table` and `row`: the
    // one record it updates, when it is one)
    void beforeWrite(const QString *sql = nullptr, const QString *table = nullptr, qint64 row = 0)
    {
        reopenIfWritable();
        refuseIfFaulty();
        segnaSeServe();
        ++writeSeq;
        const auto waiting = listeners; // each one leaves the list
        const dataimpl::WriteScope scope(this, sql, table, row);
        for (dataimpl::WriteListener *l : waiting)
            l->beforeWrite(scope);
    }
    QHash<QString, std::shared_ptr<const dataimpl::WriteFootprint>> writeFootprints; // by statement
    void listen(dataimpl::WriteListener *l) { listeners.push_back(l); }
    void unlisten(dataimpl::WriteListener *l)
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }
    mutable bool tablesLoaded = false;

    ~Impl() override;
    // Closes the connection (once nothing of it is in use), its log written
    // back unless the file was found damaged, and records the archive's
    // identity; the object is then used no more.
    void closeConnection();
    // chiudiArchiviAllaFine(): every connection of the process closed so.
    static void closeAtExit();

    // SqlNames
    QString table(const QString &name) const override;
    std::optional<Field> field(const QStringList &tables, const QString &name) const override;

    void loadTables() const;
    std::shared_ptr<const dataimpl::TableInfo> tableInfo(const QString &name) const;
    void invalidateNames();

    // Brings the declared tables of this database up to date when needed.
    void ensureSchema();
    void upgrade();

    const SqlText &translate(const QString &sql);
    const SqlText &translateCriteria(const QString &criteria, const QString &table, int firstParam);
    // Parameters converted to the kind of the field each is compared with.
    // params[i] goes with t.paramTypes[i].
    QVariantList convertParams(const SqlText &t, const QVariantList &params) const;

    sqlite3_stmt *acquire(const QString &sql);
    void release(const QString &sql, sqlite3_stmt *st);
    int activeStatements = 0; // acquired and not yet released
    // Idle statements whose text is kept (on a source's shape, or a
    // literal) found by the address of the text, not by hashing it: a slot
    // holds a reference to its text, so the same address is the same text.
    // A text takes a slot at its second use; one made anew each time stays
    // with `idle`. A statement is in one place at a time, and out of both
    // while in use.
    struct KeptStmt {
        QString sql;
        sqlite3_stmt *st = nullptr;
    };
    static constexpr size_t kKeptStmts = 64;
    KeptStmt keptStmts[kKeptStmts];
    static size_t keptSlot(const QString &sql)
    {
        const quintptr a = quintptr(sql.constData());
        return size_t((a >> 4) ^ (a >> 10) ^ (a >> 16)) & (kKeptStmts - 1);
    }
    void finalizeIdle();
    // What the last recordset closed left for the next open (Recordset::Impl::Spare).
    std::shared_ptr<void> recordsetSpare;
    // The source opened last and its shape, found by the address of its
    // text (a window opens the same literal again and again), while the
    // names are those it was made with.
    struct LastShape {
        QString source;
        std::shared_ptr<RecordsetShape> shape;
        quint64 generation = 0;
    } lastShape;

    // A connection opened read-only because the file could not be written:
    // once the file can be written, and nothing of the connection is in
    // use, it is opened again for writing, so a save needs no restart.
    void reopenIfWritable();

    // Plain statement without result, throws DbError.
    void exec(const QString &sql);

    // The file the connection writes into, as it was opened (or last
    // checkpointed by it): a commit is reported only when the file is still
    // that archive, whole. Checked by a stat and a read of its header; a
    // header changed by someone else is read through once, unless another
    // connection committed since (its checkpoint wrote it).
    quint64 fileDevice = 0;
    quint64 fileInode = 0;
    qint64 fileSize = -1;
    int filePageSize = 0;
    QByteArray fileHeader;
    // PRAGMA data_version when the header was read: moved only by another
    // connection's commit. -1 unknown.
    qint64 fileOthersVersion = -1;
    qint64 othersVersion() const;
    // Why the file is no longer the archive opened, whole (it stays so for
    // the connection's life); empty while it is.
    QString fileFault;
    // The archive is another file now, or none: the log this connection
    // wrote belongs to no file that is there, and is put aside on close.
    bool fileGone = false;
    // The log as it was when the file was noted (0: none then). A log
    // removed or replaced since fails the next commit as the file would.
    quint64 walDevice = 0;
    quint64 walInode = 0;
    // 0 while the log is the one noted, ENOENT once it is gone, EEXIST when
    // another file took its name.
    int logState() const;
    // Set while a commit is checked after it was written into the log.
    bool inCommit = false;
    // Takes note of the file as it is now, and checks every commit against it.
    void watchFile();
    void markFile();
    // Begins the log with a mark of the file's content (identita::controllaLog).
    void segnaRegistro();
    // Before a write outside a transaction: the mark, when the log is to
    // begin anew (the archive opened with none, or all of it written back).
    void segnaSeServe();
    // Empty when the file is sound; else the fault, and the connection will
    // not write its log back into the file when it closes.
    QString checkFile();
    // Throws the fault once the file was found damaged, replaced or removed.
    void refuseIfFaulty() const;
    void putLogAside() const;

    // A value every recordset compares to know that stored rows changed.
    // Every store goes through beforeWrite(); a rollback counts too, and
    // another connection's commit once noticeOthers() has seen it.
    quint64 dataVersion() const { return writeSeq + rollbacks + othersSeen; }
    quint64 writeSeq = 0;
    quint64 othersSeen = 0; // commits of other connections noticed
    qint64 othersAt = -1;   // PRAGMA data_version when last asked; -1 never
    // Asks SQLite whether another connection (another program) committed
    // since the last time: then dataVersion() moves, and everything read
    // before is stale. One statement: once per read (a paint, a block of a
    // list), never per row.
    void noticeOthers();

    // The last count of each whole table, with what it was counted at: a
    // list sorted again, or opened again, on rows nobody changed since
    // (here or in another connection) needs no second pass over the table.
    struct TableCount {
        qint64 rows = 0;
        quint64 version = 0;
        qint64 changes = 0;
        qint64 fileVersion = 0;
        // The file's version inside the read that counted (pagerVersion()),
        // -1 when not known: a later read that finds the same knows that
        // nothing was committed since, by anyone, without a read of its own.
        qint64 pagerVersion = -1;
        // Nothing written since `o` was taken, here or by another connection.
        bool sameStamps(const TableCount &o) const
        {
            return version == o.version && changes == o.changes && fileVersion == o.fileVersion;
        }
    };
    QHash<QString, TableCount> tableCounts; // by Recordset::Impl::countKey()
    TableCount stamps();
    // Around a statement about to write (`sql`): an UPDATE that changed its
    // own rows alone (no trigger's row, no row put aside by REPLACE, nothing
    // of another connection) leaves every whole table's count as it was, and
    // every count under a condition that reads none of the columns it wrote.
    struct CountsAcross {
        bool update = false;
        TableCount before;
        quint64 names = 0;
        std::shared_ptr<const dataimpl::WriteFootprint> writes; // null: not told apart
    };
    CountsAcross countsBefore(const QString &sql);
    void countsAfter(const CountsAcross &c);
    // The rows an UPDATE changes, as they were before it (SQLite's
    // pre-update hook), taken while a count under a condition it reaches is
    // kept: the count then moves by the rows that leave or join it instead
    // of being taken again. `lost`: more rows than are taken, or a row
    // added, deleted or given another rowid.
    struct RowsBefore {
        struct Row {
            QString table; // case folded
            qint64 rowid = 0;
            std::vector<sqlite3_value *> values;
        };
        bool taking = false;
        bool lost = false;
        std::vector<Row> rows;
        RowsBefore() = default;
        RowsBefore(const RowsBefore &) = delete;
        RowsBefore &operator=(const RowsBefore &) = delete;
        ~RowsBefore() { clear(); }
        void clear();
    };
    RowsBefore rowsBefore;
    void takeRowsBefore(bool on);
    // A connection of its own in memory, each table of the file declared
    // there as it is: a condition is tried on a row as it was before a write.
    struct Twin {
        sqlite3 *db = nullptr;
        quint64 generation = 0;
        QHash<QString, QString> tables; // as declared, by their case-folded names
        Twin() = default;
        Twin(const Twin &) = delete;
        Twin &operator=(const Twin &) = delete;
        ~Twin();
    };
    Twin twin;
    // The tables and "table.column"s (case folded) a count's condition reads,
    // as SQLite's authorizer tells them, by the count's key; null when its
    // statement does not compile.
    struct ConditionReads {
        QSet<QString> reads;
        quint64 generation = 0;
    };
    QHash<QString, std::shared_ptr<const ConditionReads>> conditionReads;
    std::shared_ptr<const ConditionReads> readsOfCount(const QString &countKey); // (RecordsetWrites.cpp)
    // How many rows the UPDATE just made moved into the count of
    // `countKey`, less those it moved out; nothing when not told apart.
    std::optional<qint64> countMovedBy(const QString &countKey, const ConditionReads &reads);
    qint64 replaceSchema = -1; // PRAGMA schema_version when asked
    bool schemaReplaces = true;
    // The version of the file as of this connection's last read (moved by
    // every commit, its own or another's): taken while a read is under way,
    // it is that read's.
    qint64 pagerVersion() const
    {
        unsigned int v = 0;
        // (no name: the main file, without its name looked up among the attached)
        if (sqlite3_file_control(db, nullptr, SQLITE_FCNTL_DATA_VERSION, &v) != SQLITE_OK)
            return -1;
        return qint64(v);
    }

    DbError error(int rc, const QString &sql = QString()) const;
    [[noreturn]] void fail(int rc, const QString &sql = QString()) const { throw error(rc, sql); }

    mutable QHash<QString, std::shared_ptr<dataimpl::TableInfo>> tableCache; // by folded name
};

namespace dataimpl {

// A cached prepared statement, reset and returned to the cache when done.
class Stmt
{
public:
    Stmt(Database::Impl *d, const QString &sql) : m_d(d), m_sql(sql), m_st(d->acquire(sql)) {}
    ~Stmt()
    {
        if (m_st)
            m_d->release(m_sql, m_st);
    }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    sqlite3_stmt *get() const { return m_st; }
    operator sqlite3_stmt *() const { return m_st; }

    void bind(int index, const QVariant &v)
    {
        if (index > sqlite3_bind_parameter_count(m_st))
            return;
        const int rc = dataconv::bind(m_st, index, v);
        if (rc != SQLITE_OK)
            m_d->fail(rc, m_sql);
    }
    void bindInt(int index, qint64 v)
    {
        if (index > sqlite3_bind_parameter_count(m_st))
            return;
        const int rc = sqlite3_bind_int64(m_st, index, v);
        if (rc != SQLITE_OK)
            m_d->fail(rc, m_sql);
    }
    void bindAll(const QVariantList &values, int first = 1)
    {
        for (int i = 0; i < values.size(); ++i)
            bind(first + i, values[i]);
    }
    // The same for values bound again and again: each text's UTF-8 is made
    // once into `utf8` and bound without a copy. The caller keeps `utf8`
    // with the values, past this statement's use.
    void bindKept(const QVariantList &values, std::vector<QByteArray> &utf8, int first = 1)
    {
        if (utf8.size() != size_t(values.size()))
            keptUtf8(values, utf8);
        const int count = sqlite3_bind_parameter_count(m_st);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray &b = utf8[size_t(i)];
            if (b.isEmpty()) {
                bind(first + i, values[i]);
            } else if (first + i <= count && sqlite3_bind_parameter_name(m_st, first + i)) {
                // (a number the statement skips has no name: nothing to bind)
                const int rc =
                    sqlite3_bind_text(m_st, first + i, b.constData(), int(b.size()), SQLITE_STATIC);
                if (rc != SQLITE_OK)
                    m_d->fail(rc, m_sql);
            }
        }
    }
    // The texts of `values` in UTF-8 as bindKept binds them (none for the others).
    static void keptUtf8(const QVariantList &values, std::vector<QByteArray> &utf8)
    {
        utf8.assign(size_t(values.size()), QByteArray());
        for (size_t i = 0; i < utf8.size(); ++i) {
            const QVariant &v = values[qsizetype(i)];
            if (v.metaType().id() == QMetaType::QString && !v.toString().isEmpty())
                utf8[i] = v.toString().toUtf8();
        }
    }
    // True while there is a row.
    bool step()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        m_d->fail(rc, m_sql);
    }
    qint64 int64(int col) const { return sqlite3_column_int64(m_st, col); }

private:
    Database::Impl *m_d;
    QString m_sql;
    sqlite3_stmt *m_st;
};

// A savepoint: released by commit(), rolled back otherwise.
class Savepoint
{
public:
    explicit Savepoint(Database::Impl *d);
    ~Savepoint();
    void commit();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

private:
    Database::Impl *m_d;
    QString m_name;
    bool m_done = false;
};

// A file whose schema still names the program's own collation gets the
// built-in one instead, once, in one transaction, after a copy of the file
// is kept beside it ("<file>.bak-<yyyymmdd>"). Throws DbError.
void storeBuiltInCollations(Database::Impl *d);

// SQLite's update hook: notes a row written in a table the rules read.
void notaScrittura(void *impl, int op, const char *db, const char *table, sqlite3_int64 rowid);
// Before the outermost savepoint is released: the rules over the rows it
// wrote. Throws DbError to refuse them.
void controllaScritture(Database::Impl *d);

// Savepoint names by depth, so their statements are prepared once.
QString savepointBegin(Database::Impl *d);
// Returns what waited on the transaction, to run once its holder marked it done.
std::vector<std::function<void(bool)>> savepointRelease(Database::Impl *d, const QString &name);
void eseguiScritte(const std::vector<std::function<void(bool)>> &scritte);
void savepointRollback(Database::Impl *d, const QString &name);

} // namespace dataimpl
