/*
 * Declared tables and kept numbering fields live in one catalogue, made at first use and guarded
 * by its mutex. Databases, tables and fields are matched without regard to case, and databases
 * also without folder or extension. Changes to the tables go through add() or restore(), which
 * move the generation on; databases() compares that number with its own to know whether its list
 * still holds. Most readers get copies, while table() hands out a pointer into the catalogue.
 */
#include "Schema.h"

#include <QMutex>
#include <memory>
#include <vector>

namespace {

struct Catalogue {
    QMutex mutex;
    std::vector<std::unique_ptr<TableDef>> tables; // stable addresses for table()
    QList<NumeriTenuti> tenuti;
    quint64 generation = 0;
    // databases() as of `databasesAt`: a grid asks for it for every column.
    QStringList databases;
    // Starts at the highest value, which differs from generation 0, so the first databases() call
    // builds the list.
    quint64 databasesAt = ~quint64(0);
};

Catalogue &catalogue()
{
    // Built at the first call, so a table registered while another file's statics are being set up
    // finds it ready.
    static Catalogue c;
    return c;
}

// The file's name without its folder and its .mdb or .db, as a view of
// `database` (compared for every table of the catalogue: no copy made).
QStringView baseName(const QString &database)
{
    QStringView n(database);
    // With no slash lastIndexOf() gives -1 and the whole name is kept. "dati/Tabelle.mdb" becomes
    // "Tabelle". The view is good only as long as the string behind it.
    n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    if (n.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ||
        n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        n = n.left(n.lastIndexOf(QLatin1Char('.')));
    return n;
}

} // namespace

// The pointer reaches into `fields`: it lasts until that list changes, or until add() or restore()
// replaces the table.
const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

FieldDef identificativo(FieldDef campo, Identificativo forma, const QString &casella, const QString &nazione,
                        const QString &casellaNazione)
{
    campo.identificativo = forma;
    campo.casella = casella;
    campo.nazione = nazione;
    campo.casellaNazione = casellaNazione;
    return campo;
}

bool Schema::sameDatabase(const QString &a, const QString &b)
{
    return baseName(a).compare(baseName(b), Qt::CaseInsensitive) == 0;
}

void Schema::add(const TableDef &table)
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    for (auto &t : c.tables) {
        if (sameDatabase(t->database, table.database) &&
            t->name.compare(table.name, Qt::CaseInsensitive) == 0) {
            *t = table;
            ++c.generation;
            return;
        }
    }
    c.tables.push_back(std::make_unique<TableDef>(table));
    ++c.generation;
}

void Schema::tieniNumeri(const NumeriTenuti &numeri)
{
    {
        // This block ends before add() is called: add() takes the same mutex, which is not
        // recursive, and would wait for ever. The first declaration of a field stands; a later one
        // for the same field changes nothing, not even allaStampa.
        Catalogue &c = catalogue();
        QMutexLocker lock(&c.mutex);
        for (const NumeriTenuti &n : c.tenuti)
            if (sameDatabase(n.database, numeri.database) &&
                n.tabella.compare(numeri.tabella, Qt::CaseInsensitive) == 0 &&
                n.campo.compare(numeri.campo, Qt::CaseInsensitive) == 0)
                return;
        c.tenuti.append(numeri);
    }
    // A second field of the same database comes through here too, and add() then replaces the
    // table with an equal one.
    TableDef t;
    t.database = numeri.database;
    t.name = kTabellaNumeriTenuti;
    t.fields = {{QStringLiteral("Tabella"), FieldType::Text, 64},
                {QStringLiteral("Campo"), FieldType::Text, 64},
                {QStringLiteral("Numero"), FieldType::Long}};
    t.indexes = {{QStringLiteral("PrimaryKey"),
                  {QStringLiteral("Tabella"), QStringLiteral("Campo"), QStringLiteral("Numero")},
                  true,
                  true}};
    add(t);
}

QList<NumeriTenuti> Schema::numeriTenuti(const QString &database)
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    QList<NumeriTenuti> out;
    for (const NumeriTenuti &n : c.tenuti)
        if (sameDatabase(n.database, database))
            out.append(n);
    return out;
}

QList<TableDef> Schema::tables(const QString &database)
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    QList<TableDef> out;
    for (const auto &t : c.tables)
        if (sameDatabase(t->database, database))
            out.append(*t);
    return out;
}

const TableDef *Schema::table(const QString &database, const QString &name)
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    // Entries are replaced in place, so the pointer stays valid.
    for (const auto &t : c.tables)
        if (sameDatabase(t->database, database) && t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

QStringList Schema::databases()
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    if (c.databasesAt == c.generation)
        return c.databases;
    QStringList out;
    for (const auto &t : c.tables) {
        bool seen = false;
        for (const QString &d : out)
            seen = seen || sameDatabase(d, t->database);
        // The spelling met first is the one listed: "Tabelle.mdb" followed by "tabelle" gives one
        // entry, "Tabelle.mdb".
        if (!seen)
            out.append(t->database);
    }
    c.databases = out;
    c.databasesAt = c.generation;
    return out;
}

Schema::Snapshot Schema::snapshot()
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    Snapshot out;
    for (const auto &t : c.tables)
        out.tables.append(*t);
    out.tenuti = c.tenuti;
    return out;
}

void Schema::restore(const Snapshot &snapshot)
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    // A table kept keeps its address: table() may have handed it out.
    std::vector<std::unique_ptr<TableDef>> kept;
    for (const TableDef &def : snapshot.tables) {
        std::unique_ptr<TableDef> slot;
        // Slots already moved into `kept` are null by now, hence the test on `t` before reading
        // it.
        for (auto &t : c.tables)
            if (t && sameDatabase(t->database, def.database) &&
                t->name.compare(def.name, Qt::CaseInsensitive) == 0) {
                slot = std::move(t);
                break;
            }
        if (slot)
            *slot = def;
        else
            slot = std::make_unique<TableDef>(def);
        kept.push_back(std::move(slot));
    }
    // Tables declared since the snapshot are destroyed here, and pointers table() gave for them
    // end with them.
    c.tables = std::move(kept);
    c.tenuti = snapshot.tenuti;
    // The number goes forward even though the content goes back, so whoever remembers an earlier
    // generation sees a change.
    ++c.generation;
}

quint64 Schema::generation()
{
    Catalogue &c = catalogue();
    QMutexLocker lock(&c.mutex);
    return c.generation;
}

bool registerTable(const TableDef &table)
{
    Schema::add(table);
    return true;
}
