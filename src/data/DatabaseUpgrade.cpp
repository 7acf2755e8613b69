// Brings a database file up to the declared schema: the tables, columns and
// indexes it lacks are added in one transaction; nothing there is changed.
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "AvanzamentoLavoro.h"
#include "DataInternal.h"
#include "Database.h"
#include "SqlFunctions.h"

using dataimpl::Stmt;

namespace {

// `create` matters only to a Counter: SQLite refuses to add a PRIMARY KEY column to an existing
// table, so there it becomes a plain INTEGER. A Text with no size is declared VARCHAR(255).
QString columnType(const FieldDef &f, bool create)
{
    switch (f.type) {
    case FieldType::Text:
        return QStringLiteral("VARCHAR(%1) COLLATE %2")
            .arg(f.size > 0 ? f.size : 255)
            .arg(sqlfn::kStoredCollation);
    case FieldType::Memo:
        return QStringLiteral("LONGTEXT COLLATE %1").arg(sqlfn::kStoredCollation);
    case FieldType::Byte:
        return QStringLiteral("TINYINT");
    case FieldType::Integer:
        return QStringLiteral("SMALLINT");
    case FieldType::Long:
        return QStringLiteral("INTEGER");
    case FieldType::Counter:
        return create ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
    case FieldType::Single:
        return QStringLiteral("FLOAT");
    case FieldType::Double:
        return QStringLiteral("DOUBLE");
    case FieldType::Currency:
        return QStringLiteral("CURRENCY");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    case FieldType::YesNo:
        return QStringLiteral("BOOLEAN");
    }
    return QStringLiteral("TEXT");
}

// SQL literal of a declared default, in stored form.
QString defaultLiteral(const FieldDef &f)
{
    QVariant v;
    if (f.defaultValue.isValid()) {
        try {
            v = dataconv::toField(f, f.defaultValue, false);
        } catch (const DbError &) {
            // A default that does not convert to the field's type is left out: the column is made
            // without one.
            return QString();
        }
    } else if (f.type == FieldType::YesNo) {
        // A yes/no field with no declared default gets 0. Adding a column gives the rows already
        // there its default, so they read as No and not as null.
        v = false;
    }
    if (!v.isValid())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits bring back the same double: 0.1 is written
        // 0.10000000000000001 and read as 0.1 again.
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return QLatin1Char('\'') + QString::fromLatin1(dataconv::dateToStorage(v.toDate())) +
               QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + QString::fromLatin1(dataconv::dateTimeToStorage(v.toDateTime())) +
               QLatin1Char('\'');
    default:
        break;
    }
    // Currency is a type registered at run time, with no constant to name in the switch. Its raw
    // integer is written, without quotes.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QString::number(v.value<Currency>().raw());
    QString s = v.toString();
    // A quote inside the text is doubled: dell'anno becomes 'dell''anno'.
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString columnDecl(const FieldDef &f, bool create)
{
    QString decl = dataimpl::quoteIdent(f.name) + QLatin1Char(' ') + columnType(f, create);
    // A Counter takes its numbers from SQLite, so a default declared for it is ignored.
    if (f.type != FieldType::Counter) {
        const QString def = defaultLiteral(f);
        if (!def.isEmpty())
            decl += QStringLiteral(" DEFAULT ") + def;
    }
    return decl;
}

// Index names are shared by the whole database, so the table's name goes in front: two tables may
// each declare an index of the same name.
QString indexName(const TableDef &t, const IndexDef &ix)
{
    return t.name + QLatin1Char('.') + ix.name;
}

// What the start-up window says while an archive is brought up to date.
QString lavoroSullArchivio(const QString &name)
{
    // The folder goes, and so does the extension in either case: Archivio.MDB is shown as
    // Archivio.
    QString archivio = QFileInfo(name).fileName();
    if (archivio.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        archivio.chop(4);
    return QStringLiteral("Aggiornamento dell'archivio \"%1\": creazione degli indici e dei campi nuovi.")
        .arg(archivio);
}

// For names used as values, in single quotes; quoteIdent is for names used as identifiers. The
// copy is needed because replace works in place.
QString letterale(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The archive keeps the numbers its records gave up: a delete, or a change
// of the number, writes the old one into NumeriTenuti.
QStringList triggerNumeriTenuti(const QString &database, const QSet<QString> &existing)
{
    QStringList out;
    for (const NumeriTenuti &n : Schema::numeriTenuti(database)) {
        if (n.allaStampa)
            continue;
        const QString tabella = dataimpl::quoteIdent(n.tabella);
        // `old.` is the row as it was before the delete or the change, the only place where the
        // number given up can still be read.
        const QString vecchio = QStringLiteral("old.") + dataimpl::quoteIdent(n.campo);
        // OR IGNORE skips a row that would break a unique key, so a number already noted does not
        // make the user's delete or change fail.
        const QString inserisci =
            QStringLiteral(
                "INSERT OR IGNORE INTO %1 (\"Tabella\", \"Campo\", \"Numero\") VALUES (%2, %3, %4);")
                .arg(dataimpl::quoteIdent(kTabellaNumeriTenuti), letterale(n.tabella), letterale(n.campo),
                     vecchio);
        // The trigger's name carries table and field, so each pair has its own two triggers and
        // can be found among the existing ones at the next upgrade.
        const QString base = kTabellaNumeriTenuti + QLatin1Char('.') + n.tabella + QLatin1Char('.') + n.campo;
        const QString elimina = base + QStringLiteral(".cancella");
        const QString cambia = base + QStringLiteral(".cambia");
        if (!existing.contains(elimina.toCaseFolded()))
            out << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 WHEN %3 IS NOT NULL BEGIN %4 END")
                       .arg(dataimpl::quoteIdent(elimina), tabella, vecchio, inserisci);
        // UPDATE OF fires when the field is named in the SET, even if its value stays the same,
        // hence the comparison. IS NOT also copes with null: 5 changed to null is noted, 5 written
        // over 5 is not.
        if (!existing.contains(cambia.toCaseFolded()))
            out << QStringLiteral(
                       "CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 IS NOT NULL AND %4 IS NOT "
                       "new.%2 BEGIN %5 END")
                       .arg(dataimpl::quoteIdent(cambia), dataimpl::quoteIdent(n.campo), tabella, vecchio,
                            inserisci);
    }
    return out;
}

} // namespace

// Works in two steps: first it lists the statements for what is missing, without writing, then
// runs them in one transaction. The list's order is the order of execution, so each statement may
// rely only on those before it.
void Database::Impl::upgrade()
{
    const QList<TableDef> defs = Schema::tables(name);
    if (defs.isEmpty())
        return;
    // The comparison below must see the file as it is now, not names cached earlier.
    invalidateNames();
    loadTables();
    // What is missing?
    QStringList statements;
    QList<QPair<QString, QString>> uniqueFallback; // unique index → plain one if data has duplicates
    QSet<QString> existingIndexes;
    QSet<QString> existingTriggers;
    QList<QPair<QString, QString>> indexSql;
    {
        Stmt st(this, QStringLiteral(
                          "SELECT name, type, sql FROM sqlite_master WHERE type IN ('index', 'trigger')"));
        while (st.step()) {
            const QString n =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toCaseFolded();
            if (QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))) ==
                QLatin1String("trigger"))
                existingTriggers.insert(n);
            else
                existingIndexes.insert(n);
            // The indexes SQLite makes by itself for UNIQUE and PRIMARY KEY have a null sql, so
            // they are not passed on.
            if (sqlite3_column_type(st, 2) == SQLITE_TEXT)
                indexSql.append(
                    {QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                     QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)))});
        }
    }
    // Indexes on another version of the program's collation or identifier
    // form are made anew.
    statements += dataimpl::staleCollationDrops(indexSql, existingIndexes);
    // The drops are already in the list, ahead of whatever is created here. For each table its
    // CREATE TABLE or new columns come before the indexes that name them.
    for (const TableDef &t : defs) {
        const auto info = tableInfo(t.name);
        if (!info) {
            QStringList cols;
            bool counter = false;
            for (const FieldDef &f : t.fields) {
                // A table can have only one primary key, so only the first Counter becomes one; a
                // further Counter is created as a Long.
                const bool isCounter = f.type == FieldType::Counter && !counter;
                counter = counter || isCounter;
                FieldDef fd = f;
                if (f.type == FieldType::Counter && !isCounter)
                    fd.type = FieldType::Long;
                cols.append(columnDecl(fd, true));
            }
            statements.append(QStringLiteral("CREATE TABLE %1 (%2)")
                                  .arg(dataimpl::quoteIdent(t.name), cols.join(QStringLiteral(", "))));
        } else if (!info->isView) {
            // Only missing columns are added: one that exists under the name is kept, whatever its
            // type.
            for (const FieldDef &f : t.fields)
                if (!info->column(f.name))
                    statements.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                          .arg(dataimpl::quoteIdent(info->name), columnDecl(f, false)));
        } else {
            // A view stands under the declared name: SQLite can neither add columns to it nor
            // index it.
            continue;
        }
        // The spelling in the file, when the table already exists.
        const QString tableName = info ? info->name : t.name;
        for (const IndexDef &ix : t.indexes) {
            if (ix.fields.isEmpty())
                continue;
            // A primary key on a lone Counter is the rowid itself, already unique and ordered: an
            // index would only repeat it.
            if (ix.primary && ix.fields.size() == 1) {
                const FieldDef *f = t.field(ix.fields[0]);
                if (f && f->type == FieldType::Counter)
                    continue; // the row's own key
            }
            const QString n = indexName(t, ix);
            if (existingIndexes.contains(n.toCaseFolded()))
                continue;
            QStringList cols;
            for (const QString &c : ix.fields) {
                const FieldDef *f = t.field(c);
                cols.append(dataimpl::quoteIdent(f ? f->name : c));
            }
            // Apart from the Counter, no column is declared PRIMARY KEY: a primary key is kept by
            // a unique index like any other.
            const bool unique = ix.unique || ix.primary;
            const QString plain = QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                      .arg(dataimpl::quoteIdent(n), dataimpl::quoteIdent(tableName),
                                           cols.join(QStringLiteral(", ")));
            if (unique) {
                const QString u = QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                      .arg(dataimpl::quoteIdent(n), dataimpl::quoteIdent(tableName),
                                           cols.join(QStringLiteral(", ")));
                statements.append(u);
                // The statement's own text is the key by which its plain form is found if it
                // fails.
                uniqueFallback.append({u, plain});
            } else {
                statements.append(plain);
            }
        }
        // Searches by a text column become index ranges (SqlTranslate.h):
        // the texts beyond ASCII get an index of their own. An order of such
        // a column merges its accented rows into the walk of its index: they
        // and their texts, read without the table.
        for (const IndexDef &ix : t.indexes) {
            // Only the first field of each index is considered, and only if it holds text.
            const FieldDef *f = ix.fields.isEmpty() ? nullptr : t.field(ix.fields[0]);
            if (!f || (f->type != FieldType::Text && f->type != FieldType::Memo))
                continue;
            const QString c = dataimpl::quoteIdent(f->name);
            const QString perRicerca = dataimpl::nonAsciiIndexName(tableName, f->name);
            const QString perOrdine = dataimpl::accentedIndexName(tableName, f->name);
            const QList<QPair<QString, QString>> indici = {
                {perRicerca, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                 .arg(dataimpl::quoteIdent(perRicerca), dataimpl::quoteIdent(tableName),
                                      sqlfn::nonAsciiExpr(c))},
                {perOrdine, QStringLiteral("CREATE INDEX %1 ON %2 (%3) WHERE %4")
                                .arg(dataimpl::quoteIdent(perOrdine), dataimpl::quoteIdent(tableName), c,
                                     sqlfn::accentedCond(c))}};
            for (const auto &[nome, istruzione] : indici) {
                if (existingIndexes.contains(nome.toCaseFolded()))
                    continue;
                // Noted at once, because two indexes of a table may begin with the same field:
                // without this the second would repeat the CREATE INDEX, which would fail and undo
                // the whole upgrade.
                existingIndexes.insert(nome.toCaseFolded());
                statements.append(istruzione);
            }
        }
        statements += dataimpl::collatedIndexStatements(t, tableName, existingIndexes);
        // Look-ups of the text without its blanks read an index of the
        // trimmed text; those of an identifier, an index of its compare form.
        for (const IndexDef &ix : t.indexes) {
            const FieldDef *f = ix.fields.isEmpty() ? nullptr : t.field(ix.fields[0]);
            // Text only: a Memo gets neither of these two indexes.
            if (!f || f->type != FieldType::Text)
                continue;
            const QString c = dataimpl::quoteIdent(f->name);
            QList<QPair<QString, QString>> indici; // name, expression
            if (ix.trimmed)
                indici.append({dataimpl::trimmedIndexName(tableName, f->name), sqlfn::trimmedExpr(c)});
            // The index calls a function of the program. SQLite accepts there only one registered
            // as deterministic, and every connection that writes to the table must have it
            // registered.
            if (ix.identificativo)
                indici.append(
                    {dataimpl::identifierIndexName(tableName, f->name),
                     QLatin1String(sqlfn::kFunzioneChiave) + QLatin1Char('(') + c + QLatin1Char(')')});
            for (const auto &[n, espressione] : indici) {
                if (existingIndexes.contains(n.toCaseFolded()))
                    continue;
                existingIndexes.insert(n.toCaseFolded());
                statements.append(
                    QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                        .arg(dataimpl::quoteIdent(n), dataimpl::quoteIdent(tableName), espressione));
            }
        }
    }
    // After the tables, since a trigger can be created only on a table that exists.
    statements += triggerNumeriTenuti(name, existingTriggers);
    // An archive already up to date leaves here, before the checks below: a read-only file that
    // lacks nothing is accepted.
    if (statements.isEmpty())
        return;
    // An archive found damaged takes nothing more, its structure neither.
    refuseIfFaulty();
    if (sqlite3_db_readonly(db, "main") == 1)
        throw DbError(QStringLiteral("Il file %1 è di sola lettura: impossibile aggiornarne la struttura.")
                          .arg(QDir::toNativeSeparators(path)),
                      3027);
    // An index is made by sorting its keys: with temporary storage in memory
    // SQLite sorts them in one list, with a page cache as large as the
    // program's in lists as large, merged by walking records scattered
    // across memory. As SQLite sorts by default (files, 2 MB lists),
    // a large table's indexes cost less. Both set back once made.
    struct ComePrima {
        sqlite3 *db;
        QByteArray pragmi;
        // Declared outside the try, it runs after COMMIT or ROLLBACK, and also when an exception
        // leaves this function.
        ~ComePrima() { sqlite3_exec(db, pragmi.constData(), nullptr, nullptr, nullptr); }
    } comePrima{db, {}};
    for (const char *p : {"temp_store", "cache_size"}) {
        Stmt v(this, QStringLiteral("PRAGMA ") + QLatin1String(p));
        if (v.step())
            comePrima.pragmi += QByteArray("PRAGMA ") + p + '=' + QByteArray::number(v.int64(0)) + ';';
    }
    // Ahead of BEGIN, because SQLite does not let temp_store change inside a transaction.
    exec(QStringLiteral("PRAGMA temp_store=FILE"));
    // A negative size is in KiB, a positive one in pages: -2000 is about 2 MB whatever the page
    // size.
    exec(QStringLiteral("PRAGMA cache_size=-2000"));
    // Takes the write lock at once: if another connection is writing, this fails before any index
    // is built and not halfway.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // An index over a large table takes minutes: the start-up shows it.
        avanzamento::Lavoro lavoro(db, lavoroSullArchivio(name), int(statements.size()));
        int fatti = 0;
        for (const QString &s : statements) {
            // Passes the number already done: 0 before the first statement.
            lavoro.passo(fatti++);
            // A unique index that fails undoes only its own statement and leaves the transaction
            // open, so the plain one can still be made inside it.
            try {
                exec(s);
            } catch (const DbError &e) {
                // Existing rows break a unique index: keep them, index without uniqueness.
                QString fallback;
                for (const auto &p : uniqueFallback)
                    if (p.first == s)
                        fallback = p.second;
                // Only a duplicate, code 3022, on a unique index is put up with; any other error
                // goes to the outer catch and undoes everything.
                if (fallback.isEmpty() || e.code() != 3022)
                    throw;
                // The plain index bears the same name as the unique one, so the next upgrade finds
                // it and does not try uniqueness again.
                exec(fallback);
            }
        }
        // Inside the try, so that a COMMIT that fails is rolled back too.
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Called directly and its result dropped: an error here must not take the place of the one
        // being thrown.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        invalidateNames();
        throw;
    }
    // The names loaded at the start lack the new tables, columns and indexes: the next lookup
    // reads them again, and translations made meanwhile are dropped.
    invalidateNames();
}
