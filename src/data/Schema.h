#pragma once
// Tables are declared in code by the area that owns them, with the field
// names, kinds and sizes the stored data has always had.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

enum class FieldType {
    Text, // size = max length
    Memo,
    Byte,
    Integer, // 16 bit
    Long,    // 32 bit
    Counter, // AutoNumber key, assigned by the database
    Single,
    Double,
    Currency, // exact, four decimals
    DateTime,
    YesNo
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;               // Text only
    QVariant defaultValue = {}; // applied on AddNew
};

struct IndexDef {
    QString name;       // e.g. "PrimaryKey", "COMUNI2L"
    QStringList fields; // in key order
    bool unique = false;
    bool primary = false;
    // A text field looked up without the blanks around it (UCase(Trim(...)) = ?):
    // a second index on the trimmed text serves those look-ups.
    bool trimmed = false;
    // A plate, fiscal code or VAT number: looked up in its compare form
    // (sqlfn::chiaveIdentificativo), which an index of its own holds.
    bool identificativo = false;
};

struct TableDef {
    QString database; // Access name, e.g. "Tabelle.mdb"
    QString name;     // e.g. "Parametri"
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    const FieldDef *field(const QString &fieldName) const; // case-insensitive
};

// A numbering field whose numbers, once a record held them, are never given
// again: a record deleted or renumbered leaves its number taken, for the
// invoice, the paper or the file that named it. The archive keeps those
// numbers in its table `NumeriTenuti` (Tabella, Campo, Numero), written by
// the archive itself on every delete and renumbering, whichever window, list
// or program makes it, in the same transaction.
struct NumeriTenuti {
    QString database;
    QString tabella;
    QString campo;
    // Kept only once they reached paper (tieniNumero(), NumeroSuccessivo.h),
    // not on every delete or renumbering: the fiscal documents.
    bool allaStampa = false;
};
inline const QString kTabellaNumeriTenuti = QStringLiteral("NumeriTenuti");

// Process-wide catalogue of declared tables.
class Schema
{
public:
    // Registers a table; re-registering the same database/table replaces it.
    static void add(const TableDef &table);
    static QList<TableDef> tables(const QString &database);
    static const TableDef *table(const QString &database, const QString &name);
    static QStringList databases();
    // Grows at every add(), so an open database knows to bring itself up to date.
    static quint64 generation();
    // Declares a numbering field whose numbers are kept (with the table
    // `NumeriTenuti` of its database).
    static void tieniNumeri(const NumeriTenuti &numeri);
    static QList<NumeriTenuti> numeriTenuti(const QString &database);
    // Case-insensitive comparison of Access database names, with or without ".mdb".
    static bool sameDatabase(const QString &a, const QString &b);

    // Everything declared at one moment, to put back with restore(): what was
    // declared since is forgotten, what was replaced is as it was.
    struct Snapshot {
        QList<TableDef> tables;
        QList<NumeriTenuti> tenuti;
    };
    static Snapshot snapshot();
    static void restore(const Snapshot &snapshot);
};

// Schema::add, returning true (kept for callers that like an expression).
bool registerTable(const TableDef &table);

// How an area declares its tables: one function, declare<Area>Tables() in
// the area's <Area>Tables.h, adds with Schema::add every table of the
// databases the area owns, and no other area's. The program runs each
// area's function once at start-up, before any database opens
// (declareAllTables in src/shell/TutteLeTabelle.cpp: a new area adds its
// call there); a test fixture runs those of the areas whose databases its
// windows open. Windows and logic do not declare: they open their databases
// by name.
