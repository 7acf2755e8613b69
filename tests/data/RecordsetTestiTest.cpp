// Texts read by a recordset over many rows come back as stored, whether a
// column's texts recur (towns, makes) or not (names, plates), accents,
// apostrophes, empty texts and Null included.
#include <QDate>
#include <QDateTime>
#include <iterator>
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

// Every kind of value a field holds, stored as the file holds it, read back
// over many rows as a grid reads them (forwards, backwards, by position and
// as the current record) and after another recordset changed one: each as
// the one row alone reads it. A blob column is read as its bytes.
TEST_F(DataTest, TypedValuesOfManyRowsReadBackAsAloneEvenAfterAChangeElsewhere)
{
    struct Caso {
        const char *campo, *salvato; // the field, and what the file holds (an SQL literal)
        QVariant atteso;
    };
    const QString lungo = QStringLiteral("Vettura consegnata a SANT'AGATA DE' GOTI con libretto, "
                                         "due chiavi e il tagliando di CITROËN già fatto");
    const Caso casi[] = {
        {"NumRif", "1500", 1500},
        {"NumRif", "5000000000", QVariant(qint64(5000000000))},
        {"NumRif", "-7", -7},
        {"NumRif", "NULL", QVariant()},
        {"Fido", "123671200", QVariant::fromValue(Currency::fromRaw(123671200))},
        {"Fido", "-2500000", QVariant::fromValue(Currency::fromRaw(-2500000))},
        {"Fido", "15005000.4", QVariant::fromValue(Currency::fromRaw(15005000))},
        {"Fido", "0", QVariant::fromValue(Currency::fromRaw(0))},
        {"Fido", "NULL", QVariant()},
        {"Sconto", "12.5", 12.5},
        {"Sconto", "3", 3.0},
        {"DataNascita", "'2010-12-05'", QDate(2010, 12, 5)},
        {"DataNascita", "'2000-02-29 00:00:00'", QDate(2000, 2, 29)},
        {"DataNascita", "'2021-03-05 09:30:00'", QDateTime(QDate(2021, 3, 5), QTime(9, 30))},
        {"DataNascita", "NULL", QVariant()},
        {"Attivo", "1", true},
        {"Attivo", "0", false},
        {"Attivo", "NULL", false},
        {"Città", "''", QString(QLatin1String(""))},
        {"Città", "'À'", QStringLiteral("À")},
        {"Città", "'Z'", QStringLiteral("Z")},
        {"Città", "'FORLÌ'", QStringLiteral("FORLÌ")},
        {"Città", "'REGGIO NELL''EMILIA'", QStringLiteral("REGGIO NELL'EMILIA")},
        {"Città", "NULL", QVariant()},
        {"Note",
         "'Vettura consegnata a SANT''AGATA DE'' GOTI con libretto, due chiavi e il tagliando di "
         "CITROËN già fatto'",
         lungo},
        {"Note", "x'44274149'", QStringLiteral("D'AI")}, // a blob in a text field: its bytes as text
    };
    constexpr int kRighe = 1500;
    const int nCasi = int(std::size(casi));
    // Row i holds case (i + k) % nCasi in its k-th field: every case meets
    // every other, in every place of a block of rows.
    QStringList campi;
    for (const Caso &c : casi)
        if (!campi.contains(QString::fromUtf8(c.campo)))
            campi.append(QString::fromUtf8(c.campo));
    const auto casoDi = [&](int riga, int campo) {
        for (int k = 0;; ++k) {
            const Caso &c = casi[(riga + campo + k) % nCasi];
            if (QString::fromUtf8(c.campo) == campi[campo])
                return &c;
        }
    };
    // written as the file holds them, past the program's conversions
    QString sql = QStringLiteral("BEGIN;");
    for (int i = 0; i < kRighe; ++i) {
        QStringList valori;
        for (int f = 0; f < campi.size(); ++f)
            valori.append(QString::fromUtf8(casoDi(i, f)->salvato));
        sql += QStringLiteral("INSERT INTO Clienti (\"Ragione Sociale\", \"%1\") VALUES ('ROSSI %2', %3);")
                   .arg(campi.join(QStringLiteral("\", \"")))
                   .arg(i)
                   .arg(valori.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral("COMMIT;");
    ASSERT_EQ(sqlite3_exec(db->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db->handle());
    auto rs = db->openRecordset(QStringLiteral("select * from [Clienti]"));
    QList<int> indici;
    for (const QString &c : campi)
        indici.append(rs->fieldIndex(c));
    const auto verifica = [&](int riga, int f, const QVariant &v, const char *come) {
        const QVariant &a = casoDi(riga, f)->atteso;
        ASSERT_EQ(v.metaType(), a.metaType()) << come << " riga " << riga << " " << campi[f].toStdString();
        if (a.metaType() == QMetaType::fromType<Currency>())
            ASSERT_EQ(v.value<Currency>(), a.value<Currency>()) << come << " riga " << riga;
        else
            ASSERT_EQ(v, a) << come << " riga " << riga << " " << campi[f].toStdString();
        if (a.metaType().id() == QMetaType::QString) {
            ASSERT_FALSE(v.toString().isNull()) << come << " riga " << riga;
        }
    };
    for (int indietro = 0; indietro < 2; ++indietro)
        for (int b = 0; b < kRighe; b += 64) {
            const int primo = indietro ? std::max(0, kRighe - b - 64) : b;
            const int quanti = indietro ? kRighe - b - primo : std::min(64, kRighe - b);
            rs->prefetch(primo, quanti, indici);
            for (int p = primo; p < primo + quanti; ++p)
                for (int f = 0; f < campi.size(); ++f) {
                    verifica(p, f, rs->valueAt(p, indici[f]), indietro ? "indietro" : "avanti");
                    verifica(p, f, rs->valueRefAt(p, indici[f]), "per riferimento");
                }
        }
    for (int p : {0, 63, 64, 777, kRighe - 1}) {
        rs->setAbsolutePosition(p);
        for (int f = 0; f < campi.size(); ++f)
            verifica(p, f, rs->value(indici[f]), "record corrente");
    }

    // Another window changes a row the grid has read: the grid reads the new values.
    const int cambiata = 700;
    auto altra = db->openRecordset(QStringLiteral("Clienti"));
    altra->setAbsolutePosition(cambiata);
    altra->edit();
    altra->setValue(QStringLiteral("Fido"), QVariant::fromValue(Currency::fromRaw(99999999990000)));
    altra->setValue(QStringLiteral("DataNascita"), QDate(1999, 12, 31));
    altra->setValue(QStringLiteral("Città"), QStringLiteral("CANTÙ"));
    altra->update();
    EXPECT_EQ(rs->valueAt(cambiata, rs->fieldIndex(QStringLiteral("Fido"))).value<Currency>(),
              Currency::fromRaw(99999999990000));
    EXPECT_EQ(rs->valueAt(cambiata, rs->fieldIndex(QStringLiteral("DataNascita"))),
              QVariant(QDate(1999, 12, 31)));
    EXPECT_EQ(rs->valueAt(cambiata, rs->fieldIndex(QStringLiteral("Città"))),
              QVariant(QStringLiteral("CANTÙ")));
    for (int p : {cambiata - 1, cambiata + 1})
        for (int f = 0; f < campi.size(); ++f)
            verifica(p, f, rs->valueAt(p, indici[f]), "accanto alla riga cambiata");
}

} // namespace
