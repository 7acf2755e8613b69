#pragma once
// One SQLite file per Access database, named after it: "Tabelle.mdb" is
// "Tabelle.db" in the data folder. Opening creates the declared tables and
// missing columns; it never drops data.
#include "Recordset.h"
#include "Schema.h"

#include <QString>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;

// A database error, with an Italian text fit for the operator.
class DbError : public std::runtime_error
{
public:
    DbError(const QString &message, int code = 0, const QString &file = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_file(file)
    {
    }
    QString message() const { return m_message; }
    int code() const { return m_code; }
    // The database file the error is about, when the error names one.
    QString file() const { return m_file; }
    // The file cannot be read at all: damaged, not a database, empty,
    // unreadable or denied. Nothing can be read from it or stored in it.
    bool unreadable() const
    {
        return !m_file.isEmpty() && (m_code == 3049 || m_code == 3043 || m_code == 3044 || m_code == 3051);
    }

private:
    QString m_message;
    int m_code;
    QString m_file;
};

class Database : public std::enable_shared_from_this<Database>
{
public:
    // The folder that holds every database file (the data folder).
    static void setFolder(const QString &dir);
    static QString folder();
    // "Tabelle.mdb", "tabelle.MDB", "Tabelle" or a full path → the .db file path.
    static QString filePath(const QString &accessName);

    // Opens (shared, cached per file for the process) and brings the schema
    // up to date. Only a missing file is created, readable by its owner
    // alone: it is made under a hidden temporary name, given its tables,
    // synced and only then renamed into place, so an archive exists whole
    // or not at all. Throws DbError naming the file when it cannot be opened
    // or is damaged: not a database, unreadable, or empty (0 bytes).
    static std::shared_ptr<Database> open(const QString &accessName);
    // Puts `file` aside beside itself as "<name>.non-salvato-<date and
    // time>", a name that never replaces another (a number follows when it
    // is taken). Returns the new path; empty when there was nothing to move
    // or it could not be moved.
    static QString putAside(const QString &file);
    // At a start, before the archive at `path` is opened: its log, when it
    // was not begun on the archive's content as the file holds it (an
    // older copy put back, a copy taken while the program ran), is put
    // aside and never read into it. The names the log and its index now
    // have; empty when nothing was put aside. Throws DbError when the log
    // is no plain file or cannot be moved.
    static QStringList mettiDaParteRegistroEstraneo(const QString &path);
    // Whether the archive at `path` (no connection of this process holding
    // it) has a record, the tables named in `escluse` left out: 1 or 0; -1
    // when it cannot be read.
    static int haRecord(const QString &path, const QStringList &escluse);
    // SQLite's quick check of the archive file at `path`, read whole on a
    // connection of its own; any thread may run it. Empty when sound, else
    // what is wrong, in Italian, naming the file and what to do. Once
    // `stop` is set it ends early, answering empty.
    static QString quickCheck(const QString &path, const std::atomic<bool> *stop = nullptr);
    // The archive at `path` was found damaged: for the rest of the run its
    // connections, open now or later, refuse every write with `message`,
    // and nothing of their log is written back into it.
    static void setDamaged(const QString &path, const QString &message);
    // Creates every declared database in the folder. `fill` is called with
    // each archive being made, before it is renamed into place (the seed
    // rows of a new archive belong to it from its first moment).
    using Fill = std::function<void(Database &)>;
    static void createAll(const Fill &fill = {});
    // Drops every cached connection (tests, and a change of data folder;
    // setFolder() does it). Recordsets still open keep theirs.
    static void closeAll();
    // True when `path` is a file of a database this process has open: the
    // database, its journal, -wal or -shm. Such a file is read only through
    // SQLite: closing any other descriptor of it drops the locks SQLite
    // holds on it, and another program may then remove a log still in use.
    static bool isOpenDatabaseFile(const QString &path);

    // Grows at every change stored through this connection, at every undo,
    // and at a commit of another connection once dataVersion() saw it:
    // what was read from it before is stale once this moved.
    quint64 changeCount() const;
    // changeCount() after asking SQLite whether another connection (another
    // program) committed since: one statement, once per read, not per row.
    quint64 dataVersion() const;

    QString name() const; // Access name, e.g. "Tabelle.mdb"
    QString path() const; // SQLite file
    // For reading only: stores made through it escape the recordsets' notice.
    sqlite3 *handle() const;

    // Opens a recordset on a table name or an SQL text as the windows write
    // it (see SqlTranslate.h); `params` bind the `?` placeholders, converted
    // to the kind of the field each is compared with. A source that is not a
    // plain select of one table (joins, DISTINCT, GROUP BY) is a read-only
    // snapshot; RecordsetType::Table needs a bare table name (else Dynaset).
    // Throws DbError (missing table, misspelt field, bad SQL).
    std::unique_ptr<Recordset> openRecordset(const QString &source,
                                             RecordsetType type = RecordsetType::Dynaset,
                                             const QVariantList &params = {});
    // Runs a statement (translated like a record source). Returns rows changed.
    int execute(const QString &sql, const QVariantList &params = {});
    // First column of the first row, Null when none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // Tables in the file, and the fields of one as the file has them
    // (declared kinds where declared). fields() throws DbError when missing.
    QStringList tableNames() const;
    QList<FieldDef> fields(const QString &table) const;

    // Runs `fatto` when the transaction open now ends: with true once its
    // work is committed to the file, with false when it is rolled back (an
    // inner savepoint rolled back tells only what was asked inside it).
    // With no transaction open, at once with true. A `fatto` run on a
    // rollback must not throw: what it leaves is finished at the next start.
    void allaFineDellaTransazione(std::function<void(bool scritta)> fatto);

    // RAII transaction: rolls back unless commit() was called. Nests by savepoints.
    class Transaction
    {
    public:
        explicit Transaction(Database &db);
        ~Transaction();
        void commit();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        Database &m_db;
        QString m_name;
        bool m_done = false;
    };

    ~Database();

    struct Impl; // opaque: the connection and what it knows of its tables
    // The connection's own state, for the data layer's files that include
    // DataInternal.h (its statements kept prepared, its counts).
    Impl &inner() const { return *d; }

private:
    Database();
    static void makeWhole(const QString &path, const QString &name, const Fill &fill);
    std::unique_ptr<Impl> d;
    friend class Recordset;
};

using DatabasePtr = std::shared_ptr<Database>;
