/*
 * Declares the tables of places, fills them from one tab-separated list and answers look-ups by
 * birth place. At a start, loadReferenceData compares the list's fingerprint with the stored one;
 * only when they differ, or `Comuni` is empty, does completeComuni parse the list and write what
 * the table lacks. The look-ups read `Comuni` alone: comuniPossibili turns typed text into names,
 * and luogoAllaData turns a name and a birth date into one place.
 */
#include "ReferenceTables.h"

#include "Database.h"
#include "Recordset.h"
#include "Schema.h"
#include "SqlTranslate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QList>
#include <QResource>
#include <QStringList>

namespace riferimenti {

namespace {

const QString kComuniDb = QStringLiteral("Comuni.mdb");
const QString kCapDb = QStringLiteral("Cap.mdb");

// The fingerprint of the shipped list the table was last completed from:
// a start whose list is the same reads neither the list nor the table.
const QString kElenco = QStringLiteral("ElencoComuni");
const QString kImpronta = QStringLiteral("Impronta");

const QString kDal = QStringLiteral("COMU_DAL");
const QString kAl = QStringLiteral("COMU_AL");

// `until` is the first day on which the code no longer holds: with 2014-01-01 there, a birth on
// 2013-12-31 still gets the code and one on 2014-01-01 does not.
struct Town {
    QString name;
    QString province;
    QString cadastral;
    QStringList postcodes;
    QDate from;  // invalid: since always
    QDate until; // invalid: still valid
};

// An open date is written as Null; the IS NULL tests in completeComuni and the validity tests in
// luogoAllaData rely on that.
QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// The shipped list as it is read.
QByteArray readList(const QString &source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Impossibile leggere l'elenco dei comuni \"%1\".").arg(source));
    return file.readAll();
}

// The list shipped inside the program is hashed as it is stored there, so
// that an unchanged list is never unpacked.
QString fingerprint(const QString &source)
{
    // fromRawData does not copy: `bytes` points into the program's own resource data and is only
    // hashed here. The result is the byte count, a colon and 64 hex digits, so the 80 characters
    // of `Impronta` leave 15 for the count.
    QByteArray bytes;
    const QResource shipped(source.startsWith(QLatin1Char(':')) ? source : QString());
    if (shipped.isValid() && shipped.data())
        bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(shipped.data()), int(shipped.size()));
    else
        bytes = readList(source);
    return QString::number(bytes.size()) + QLatin1Char(':') +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// One town a line: name, province, cadastral code, postcodes separated by
// commas, then optionally the first day the code was valid and the day it
// ceased (yyyy-mm-dd, empty when open); '#' starts a comment line. Names are
// stored in capitals, as the look-ups show them.
QList<Town> readTowns(const QByteArray &list)
{
    const QString text = QString::fromUtf8(list);
    QList<Town> towns;
    towns.reserve(8000);
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A line with fewer than four columns stops the whole load, and so does one that holds
        // only spaces. A carriage return at the end of a line is trimmed away with its last
        // column.
        const QList<QStringView> cols = line.split(u'\t');
        if (cols.size() < 4)
            throw DbError(QStringLiteral("Elenco dei comuni danneggiato: \"%1\".").arg(line.toString()));
        // The two date columns may be absent or blank, which gives an invalid date, meaning open.
        // Text that is no ISO date throws instead, so that a slip in the list does not pass for an
        // open period.
        auto date = [&cols, &line](int i) {
            if (cols.size() <= i || cols[i].trimmed().isEmpty())
                return QDate();
            const QDate d = QDate::fromString(cols[i].trimmed().toString(), Qt::ISODate);
            if (!d.isValid())
                throw DbError(QStringLiteral("Elenco dei comuni danneggiato: \"%1\".").arg(line.toString()));
            return d;
        };
        // An empty postcode column gives an empty list, and fillCodici then adds no row for that
        // town.
        towns.append({cols[0].trimmed().toString().toUpper(), cols[1].trimmed().toString(),
                      cols[2].trimmed().toString(),
                      cols[3].trimmed().toString().split(u',', Qt::SkipEmptyParts), date(4), date(5)});
    }
    return towns;
}

bool isEmpty(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toInt() == 0;
}

} // namespace

void declareReferenceTables()
{
    // Names repeat in both tables, through several codes or periods in `Comuni` and several
    // postcodes in `Codici`, so neither index on the name can be made unique.
    Schema::add(TableDef{kComuniDb,
                         QStringLiteral("Comuni"),
                         {{QStringLiteral("COMU_DESCR"), FieldType::Text, 50},
                          {QStringLiteral("COMU_PROV"), FieldType::Text, 2},
                          {QStringLiteral("COMU_COD"), FieldType::Text, 4},
                          {kDal, FieldType::DateTime},
                          {kAl, FieldType::DateTime}},
                         {{QStringLiteral("COMUNI2L"), {QStringLiteral("COMU_DESCR")}}}});
    Schema::add(TableDef{kComuniDb, kElenco, {{kImpronta, FieldType::Text, 80}}, {}});
    Schema::add(TableDef{kCapDb,
                         QStringLiteral("Codici"),
                         {{QStringLiteral("Località"), FieldType::Text, 50},
                          {QStringLiteral("Cap"), FieldType::Text, 5},
                          {QStringLiteral("Provincia"), FieldType::Text, 2}},
                         {{QStringLiteral("Luogo"), {QStringLiteral("Località")}}}});
}

namespace {

QString storedFingerprint(Database &comuni)
{
    return comuni.scalar(QStringLiteral("SELECT TOP 1 [%1] FROM [%2]").arg(kImpronta, kElenco)).toString();
}

// The shipped places whose code the table lacks are added; a code stored
// without dates gets the shipped ones. Nothing else is touched. The list's
// fingerprint is kept with them.
void completeComuni(Database &comuni, const QString &source, const QString &impronta)
{
    // The list is parsed before the transaction opens, so a damaged line throws before anything is
    // written.
    const QList<Town> towns = readTowns(readList(source));
    struct Stored {
        bool dated = false;
    };
    // One dated row marks its whole code as dated, and the shipped dates then leave every row of
    // that code alone.
    QHash<QString, Stored> stored;
    auto rs = comuni.openRecordset(QStringLiteral("SELECT [COMU_COD], [COMU_DAL], [COMU_AL] FROM [Comuni]"),
                                   RecordsetType::Snapshot);
    if (rs->recordCount() > 0)
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString code = rs->value(QStringLiteral("COMU_COD")).toString().trimmed().toUpper();
            Stored &s = stored[code];
            s.dated = s.dated || !rs->value(kDal).isNull() || !rs->value(kAl).isNull();
        }
    // The snapshot is released before the writes to the same table begin.
    rs.reset();

    // The rows and the fingerprint are committed together: a fingerprint kept without its rows
    // would make later starts skip the places still lacking.
    Database::Transaction tx(comuni);
    const QString insert = QStringLiteral("INSERT INTO [Comuni] ([COMU_DESCR], [COMU_PROV], [COMU_COD], "
                                          "[COMU_DAL], [COMU_AL]) VALUES (?, ?, ?, ?, ?)");
    // The Null tests protect dates already stored. When the list has two dated lines for an
    // undated code, the first fills its rows and the second finds nothing left to update.
    const QString date =
        QStringLiteral("UPDATE [Comuni] SET [COMU_DAL] = ?, [COMU_AL] = ? WHERE [COMU_COD] = ? "
                       "AND [COMU_DAL] IS NULL AND [COMU_AL] IS NULL");
    // The inserts do not extend `stored`, so a code that is new to the table and has two lines in
    // the list gets both rows.
    for (const Town &t : towns) {
        const auto it = stored.constFind(t.cadastral.toUpper());
        if (it == stored.cend())
            comuni.execute(insert,
                           {t.name, t.province, t.cadastral, dateOrNull(t.from), dateOrNull(t.until)});
        else if (!it->dated && (t.from.isValid() || t.until.isValid()))
            comuni.execute(date, {dateOrNull(t.from), dateOrNull(t.until), t.cadastral});
    }
    // Deleting first keeps the table at one row, the one storedFingerprint reads.
    comuni.execute(QStringLiteral("DELETE FROM [%1]").arg(kElenco));
    comuni.execute(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (?)").arg(kElenco, kImpronta), {impronta});
    tx.commit();
}

} // namespace

namespace {

// Does not look for rows already there: a second run over a filled table would double its places,
// so the caller must know that it is empty.
void fillCodici(Database &cap, const QList<Town> &towns)
{
    // A town with several postcodes is one place per postcode, so the
    // picker offers each of them.
    Database::Transaction tx(cap);
    const QString sql =
        QStringLiteral("INSERT INTO [Codici] ([Località], [Cap], [Provincia]) VALUES (?, ?, ?)");
    for (const Town &t : towns)
        for (const QString &postcode : t.postcodes)
            cap.execute(sql, {t.name, postcode, t.province});
    tx.commit();
}

} // namespace

void loadReferenceData(const QString &source)
{
    DatabasePtr comuni = Database::open(kComuniDb);
    DatabasePtr cap = Database::open(kCapDb);
    const bool fillCodici = isEmpty(*cap, QStringLiteral("Codici"));

    // An emptied table is filled again even from the same list.
    const QString impronta = fingerprint(source);
    // `Comuni` goes first. If completing it throws, `Codici` stays empty and the next start tries
    // to fill it again.
    if (storedFingerprint(*comuni) != impronta || isEmpty(*comuni, QStringLiteral("Comuni")))
        completeComuni(*comuni, source, impronta);
    // The local flag hides the function of the same name, hence the qualified call.
    if (fillCodici)
        riferimenti::fillCodici(*cap, readTowns(readList(source)));
}

bool fillReferenceArchive(Database &db, const QString &source)
{
    if (Schema::sameDatabase(db.name(), kComuniDb))
        completeComuni(db, source, fingerprint(source));
    else if (Schema::sameDatabase(db.name(), kCapDb))
        fillCodici(db, readTowns(readList(source)));
    else
        return false;
    return true;
}

std::optional<LuogoNascita> luogoAllaData(Database &comuni, const QString &nome, const QDate &nascita)
{
    auto rs = comuni.openRecordset(QStringLiteral("SELECT * FROM [Comuni] WHERE [COMU_DESCR] = ?"),
                                   RecordsetType::Snapshot, {nome.trimmed()});
    if (rs->recordCount() == 0)
        return std::nullopt;
    // One pass gathers all three candidates, as a valid row may come after others. Each row has an
    // end or has none, so it can set `ultimo` or `aperto`, and the result is never empty once a
    // row was found.
    std::optional<LuogoNascita> valido, aperto, ultimo;
    QDate fineUltimo;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QDate dal = rs->value(kDal).toDate();
        const QDate al = rs->value(kAl).toDate();
        const LuogoNascita luogo{rs->value(QStringLiteral("COMU_DESCR")).toString(),
                                 rs->value(QStringLiteral("COMU_PROV")).toString(),
                                 rs->value(QStringLiteral("COMU_COD")).toString()};
        // A missing first day counts as begun. Without a valid birth date both tests let every row
        // through, so the first row read wins, even one that has ended.
        const bool iniziato = !dal.isValid() || !nascita.isValid() || dal <= nascita;
        const bool finito = al.isValid() && nascita.isValid() && nascita >= al;
        if (iniziato && !finito && !valido)
            valido = luogo;
        if (!al.isValid() && !aperto)
            aperto = luogo;
        // The strict comparison keeps the row read first when two ended on the same day.
        if (al.isValid() && (!ultimo || al > fineUltimo)) {
            ultimo = luogo;
            fineUltimo = al;
        }
    }
    if (valido)
        return valido;
    return aperto ? aperto : ultimo;
}

QStringList comuniPossibili(Database &comuni, const QString &digitato)
{
    const QString t = digitato.trimmed();
    // An empty prefix would match every name in the table.
    if (t.isEmpty())
        return {};
    auto rs = comuni.openRecordset(
        QStringLiteral("SELECT [COMU_DESCR] FROM [Comuni] WHERE [COMU_DESCR] like ? ESCAPE '\\' "
                       "ORDER BY [COMU_DESCR]"),
        RecordsetType::Snapshot, {likePrefix(t)});
    QStringList nomi;
    if (rs->recordCount() == 0)
        return nomi;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QString nome = rs->value(QStringLiteral("COMU_DESCR")).toString();
        // An equal name discards those gathered so far: with ROMA and ROMAGNANO in the table,
        // "roma" gives ROMA alone.
        if (nome.compare(t, Qt::CaseInsensitive) == 0)
            return {nome};
        // The rows come sorted by name, so equal names are neighbours and comparing with the last
        // one is enough.
        if (nomi.isEmpty() || nomi.last() != nome)
            nomi << nome;
    }
    return nomi;
}

} // namespace riferimenti
