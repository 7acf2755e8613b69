#include "ReferenceTables.h"

#include "Database.h"
#include "Schema.h"

#include <QFile>
#include <QList>
#include <QStringList>

namespace {

const QString kComuniDb = QStringLiteral("Comuni.mdb");
const QString kCapDb = QStringLiteral("Cap.mdb");

struct Town {
    QString name;
    QString province;
    QString cadastral;
    QStringList postcodes;
};

// One town a line: name, province, cadastral code, postcodes separated by
// commas; '#' starts a comment line. Names are stored in capitals, as the
// look-ups show them.
QList<Town> readTowns(const QString &source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Impossibile leggere l'elenco dei comuni \"%1\".").arg(source));
    const QString text = QString::fromUtf8(file.readAll());
    QList<Town> towns;
    towns.reserve(8000);
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QList<QStringView> cols = line.split(u'\t');
        if (cols.size() < 4)
            throw DbError(QStringLiteral("Elenco dei comuni danneggiato: \"%1\".").arg(line.toString()));
        towns.append({cols[0].trimmed().toString().toUpper(), cols[1].trimmed().toString(),
                      cols[2].trimmed().toString(),
                      cols[3].trimmed().toString().split(u',', Qt::SkipEmptyParts)});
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
    Schema::add(TableDef{kComuniDb,
                         QStringLiteral("Comuni"),
                         {{QStringLiteral("COMU_DESCR"), FieldType::Text, 50},
                          {QStringLiteral("COMU_PROV"), FieldType::Text, 2},
                          {QStringLiteral("COMU_COD"), FieldType::Text, 4}},
                         {{QStringLiteral("COMUNI2L"), {QStringLiteral("COMU_DESCR")}}}});
    Schema::add(TableDef{kCapDb,
                         QStringLiteral("Codici"),
                         {{QStringLiteral("Località"), FieldType::Text, 50},
                          {QStringLiteral("Cap"), FieldType::Text, 5},
                          {QStringLiteral("Provincia"), FieldType::Text, 2}},
                         {{QStringLiteral("Luogo"), {QStringLiteral("Località")}}}});
}

void loadReferenceData(const QString &source)
{
    DatabasePtr comuni = Database::open(kComuniDb);
    DatabasePtr cap = Database::open(kCapDb);
    const bool fillComuni = isEmpty(*comuni, QStringLiteral("Comuni"));
    const bool fillCodici = isEmpty(*cap, QStringLiteral("Codici"));
    if (!fillComuni && !fillCodici)
        return;

    const QList<Town> towns = readTowns(source);
    if (fillComuni) {
        Database::Transaction tx(*comuni);
        const QString sql =
            QStringLiteral("INSERT INTO [Comuni] ([COMU_DESCR], [COMU_PROV], [COMU_COD]) VALUES (?, ?, ?)");
        for (const Town &t : towns)
            comuni->execute(sql, {t.name, t.province, t.cadastral});
        tx.commit();
    }
    if (fillCodici) {
        // A town with several postcodes is one place per postcode, so the
        // picker offers each of them.
        Database::Transaction tx(*cap);
        const QString sql =
            QStringLiteral("INSERT INTO [Codici] ([Località], [Cap], [Provincia]) VALUES (?, ?, ?)");
        for (const Town &t : towns)
            for (const QString &postcode : t.postcodes)
                cap->execute(sql, {t.name, postcode, t.province});
        tx.commit();
    }
}
