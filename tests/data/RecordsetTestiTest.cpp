// Texts read by a recordset over many rows come back as stored, whether a
// column's texts recur (towns, makes) or not (names, plates), accents,
// apostrophes, empty texts and Null included.
#include <sqlite3.h>

#include "DataTestUtil.h"

using datatest::DataTest;

namespace {

const QStringList kColonne = {QStringLiteral("Ragione Sociale"), QStringLiteral("Città"),
                              QStringLiteral("Codice"), QStringLiteral("Note")};

// Every row's texts of kColonne in table order, straight from the file:
// Null as an invalid value, an empty text as an empty one.
std::vector<QVariantList> salvati(Database &db)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        db.handle(),
        "SELECT \"Ragione Sociale\", \"Città\", \"Codice\", \"Note\" FROM Clienti ORDER BY rowid", -1, &st,
        nullptr);
    std::vector<QVariantList> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList riga;
        for (int c = 0; c < int(kColonne.size()); ++c)
            riga.append(
                sqlite3_column_type(st, c) == SQLITE_NULL
                    ? QVariant()
                    : QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                 sqlite3_column_bytes(st, c))));
        out.push_back(riga);
    }
    sqlite3_finalize(st);
    return out;
}

// The same texts as a grid reads them: a block of rows at a time, then
// each cell by position.
std::vector<QVariantList> letti(Recordset &rs, bool indietro)
{
    QList<int> campi;
    for (const QString &c : kColonne)
        campi.append(rs.fieldIndex(c));
    const int n = rs.recordCount();
    std::vector<QVariantList> out(size_t(std::max(0, n)));
    for (int b = 0; b < n; b += 64) {
        const int primo = indietro ? std::max(0, n - b - 64) : b;
        const int quanti = indietro ? n - b - primo : std::min(64, n - b);
        rs.prefetch(primo, quanti, campi);
        for (int p = primo; p < primo + quanti; ++p) {
            QVariantList riga;
            for (int f : campi)
                riga.append(rs.valueAt(p, f));
            out[size_t(p)] = riga;
        }
    }
    return out;
}

// Compares value by value, telling the row and column of the first that differs.
void confronta(const std::vector<QVariantList> &visti, const std::vector<QVariantList> &attesi,
               const char *come)
{
    ASSERT_EQ(visti.size(), attesi.size()) << come;
    for (size_t r = 0; r < attesi.size(); ++r)
        for (int c = 0; c < int(kColonne.size()); ++c) {
            const QVariant &v = visti[r][c], &a = attesi[r][c];
            ASSERT_EQ(v.isValid(), a.isValid()) << come << " riga " << r << " " << kColonne[c].toStdString();
            if (a.isValid()) {
                ASSERT_EQ(v.metaType().id(), QMetaType::QString) << come << " riga " << r;
                ASSERT_EQ(v.toString(), a.toString())
                    << come << " riga " << r << " " << kColonne[c].toStdString();
            }
        }
}

TEST_F(DataTest, TextsOfManyRowsReadBackAsStored)
{
    // 5000 rows: names that recur among few or many, or never; towns that
    // recur (one long, with accents, with apostrophes, empty, Null); a code
    // of each row; notes longer than a line that recur too.
    const char *riempi = R"(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
        INSERT INTO Clienti ("Ragione Sociale", "Città", "Codice", "Note", "Attivo")
        SELECT CASE i % 3 WHEN 0 THEN 'D''AMICO NICOLÒ ' || (i % 40) WHEN 1 THEN 'ROSSI ' || i
                          ELSE 'CITROËN ' || (i % 700) END,
               CASE i % 9 WHEN 0 THEN 'FORLÌ' WHEN 1 THEN 'CANTÙ' WHEN 2 THEN 'SANT''AGATA DE'' GOTI'
                          WHEN 3 THEN '' WHEN 4 THEN NULL WHEN 5 THEN 'REGGIO NELL''EMILIA'
                          WHEN 6 THEN 'San Giovanni in Fiore di Calabria'
                          WHEN 7 THEN 'forlì' ELSE 'FORLI' END,
               CASE WHEN i % 50 = 0 THEN NULL ELSE 'C' || i END,
               CASE i % 4 WHEN 0 THEN 'Vettura consegnata al cliente con il libretto, due chiavi e il tagliando'
                          WHEN 1 THEN 'Vettura consegnata al cliente con il libretto, due chiavi e il tagliandO'
                          WHEN 2 THEN 'Nota ' || i ELSE NULL END,
               0
        FROM n;)";
    ASSERT_EQ(sqlite3_exec(db->handle(), riempi, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db->handle());
    const std::vector<QVariantList> attesi = salvati(*db);
    ASSERT_EQ(attesi.size(), 5000u);

    auto rs = db->openRecordset(QStringLiteral("select * from [Clienti]"));
    confronta(letti(*rs, false), attesi, "avanti");
    confronta(letti(*rs, true), attesi, "indietro");

    // One town changed: the rows that held it before keep it, this one shows the new one.
    rs->setAbsolutePosition(2999); // 3000 % 9 == 3: the empty town
    rs->edit();
    rs->setValue(QStringLiteral("Città"), QStringLiteral("FORLÌ-CESENA"));
    rs->update();
    rs->setAbsolutePosition(2997); // 2998 % 9 == 1: CANTÙ
    rs->edit();
    rs->setValue(QStringLiteral("Città"), QStringLiteral("CANTU'"));
    rs->update();
    const std::vector<QVariantList> dopo = salvati(*db);
    EXPECT_EQ(dopo[2999][1], QVariant(QStringLiteral("FORLÌ-CESENA")));
    confronta(letti(*rs, false), dopo, "dopo la modifica");

    // The same texts in another order, read by key.
    auto ordinato =
        db->openRecordset(QStringLiteral("select * from [Clienti] order by [Città], [IdCliente]"));
    std::vector<QVariantList> perCitta = letti(*ordinato, false);
    std::vector<QVariantList> attesiPerCitta = dopo;
    // compared as sets of rows
    const auto chiave = [](const QVariantList &r) {
        QString k;
        for (const QVariant &v : r)
            k += (v.isValid() ? QStringLiteral("+") : QStringLiteral("-")) + v.toString() + QChar(0);
        return k;
    };
    const auto prima = [&](const QVariantList &a, const QVariantList &b) { return chiave(a) < chiave(b); };
    std::sort(perCitta.begin(), perCitta.end(), prima);
    std::sort(attesiPerCitta.begin(), attesiPerCitta.end(), prima);
    confronta(perCitta, attesiPerCitta, "per città");
}

} // namespace
