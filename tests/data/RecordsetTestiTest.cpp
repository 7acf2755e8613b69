// Texts read by a recordset over many rows come back as stored, whether a
// column's texts recur (towns, makes) or not (names, plates), accents,
// apostrophes, empty texts and Null included.
#include <QDate>
#include <QDateTime>
#include <algorithm>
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

// A loop reading the current record's fields by name, row after row, as a
// window's totals or a printout do: every row and value as stored, across
// the ends of the stretches read at once, when something changes the rows
// on the way (another recordset or this one), and back from the end.
TEST_F(DataTest, FieldsReadByNameRowAfterRowFollowEveryChange)
{
    const char *riempi = R"(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700)
        INSERT INTO Clienti ("Ragione Sociale", "Città", "NumRif", "Fido", "Note")
        SELECT CASE i % 4 WHEN 0 THEN 'D''AMICO NICOLÒ ' || (i % 30) WHEN 1 THEN 'MOLÈ ' || i
                          WHEN 2 THEN 'CITROËN ITALIA S.P.A.' ELSE NULL END,
               CASE i % 5 WHEN 0 THEN 'FORLÌ' WHEN 1 THEN 'SANT''AGATA DE'' GOTI' WHEN 2 THEN ''
                          WHEN 3 THEN NULL ELSE 'CANTÙ' END,
               CASE i % 3 WHEN 0 THEN 5000000000 + i WHEN 1 THEN -i ELSE NULL END,
               CASE i % 3 WHEN 0 THEN 99999999990000 WHEN 1 THEN i * 10000 ELSE NULL END,
               CASE i % 2 WHEN 0 THEN 'Vettura consegnata a REGGIO NELL''EMILIA con libretto, due chiavi e '
                                      || 'il tagliando già fatto, pratica ' || i
                          ELSE NULL END
        FROM n;)";
    ASSERT_EQ(sqlite3_exec(db->handle(), riempi, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db->handle());
    // the same texts each time, as a loop passes them
    const QStringList nomi = {QStringLiteral("Ragione Sociale"), QStringLiteral("Città"),
                              QStringLiteral("NumRif"), QStringLiteral("Fido"), QStringLiteral("Note")};
    const QString id = QStringLiteral("IdCliente");
    // What the file holds for a row, as the recordset gives it; empty when gone.
    const auto salvato = [&](qint64 riga) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db->handle(),
                           "SELECT \"Ragione Sociale\", \"Città\", NumRif, Fido, Note FROM Clienti "
                           "WHERE IdCliente = ?1",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, riga);
        QVariantList out;
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 5; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_NULL)
                    out.append(QVariant());
                else if (c == 2)
                    out.append(sqlite3_column_int64(st, c));
                else if (c == 3)
                    out.append(QVariant::fromValue(Currency::fromRaw(sqlite3_column_int64(st, c))));
                else
                    out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                 sqlite3_column_bytes(st, c)));
            }
        sqlite3_finalize(st);
        return out;
    };
    const auto idsSalvati = [&] {
        std::vector<qint64> out;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db->handle(), "SELECT IdCliente FROM Clienti ORDER BY rowid", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return out;
    };
    // The current record read twice by name (the second time from the row
    // read last) against the file; its id.
    const auto verifica = [&](Recordset &rs, const std::string &dove) -> qint64 {
        qint64 riga = 0;
        try {
            riga = rs.value(id).toLongLong();
        } catch (const DbError &) {
            for (const QString &n : nomi)
                EXPECT_THROW(rs.value(n), DbError) << dove;
            return 0; // met as deleted
        }
        const QVariantList attesi = salvato(riga);
        EXPECT_EQ(attesi.size(), 5) << dove << " riga " << riga << " non salvata";
        for (int volta = 0; volta < 2 && attesi.size() == 5; ++volta)
            for (int c = 0; c < 5; ++c) {
                const QVariant v = rs.value(nomi[c]);
                const QVariant &a = attesi[c];
                EXPECT_EQ(v.isValid(), a.isValid())
                    << dove << " riga " << riga << " " << nomi[c].toStdString();
                if (!a.isValid() || !v.isValid())
                    continue;
                if (c == 2)
                    EXPECT_EQ(v.toLongLong(), a.toLongLong()) << dove << " riga " << riga;
                else if (c == 3)
                    EXPECT_EQ(v.value<Currency>(), a.value<Currency>()) << dove << " riga " << riga;
                else
                    EXPECT_EQ(v.toString(), a.toString())
                        << dove << " riga " << riga << " " << nomi[c].toStdString();
            }
        return riga;
    };
    // Another window's recordset changing or deleting the row of an id.
    const auto altra = [&](qint64 riga, bool elimina) {
        auto rs = db->openRecordset(QStringLiteral("Clienti"));
        ASSERT_TRUE(rs->findFirst(QStringLiteral("IdCliente = ?"), {riga}));
        if (elimina) {
            rs->remove();
            return;
        }
        rs->edit();
        rs->setValue(QStringLiteral("Città"), QStringLiteral("L'AQUILA"));
        rs->setValue(QStringLiteral("Fido"), QVariant::fromValue(Currency::fromRaw(-99999999990000)));
        rs->setValue(QStringLiteral("Ragione Sociale"), QVariant());
        rs->update();
    };
    enum class Cosa {
        Niente,
        AltraCambiaQuesta,
        AltraCambiaLaProssima,
        AltraEliminaLaProssima,
        CambiaQuesta,
        Aggiunge,
        EliminaQuesta,
        Rilegge
    };
    struct Caso {
        const char *nome;
        int a; // the position it happens at: the stretches read end after 16, 80 and 336 rows
        Cosa cosa;
    };
    const Caso casi[] = {
        {"nessun cambiamento", 0, Cosa::Niente},
        {"un'altra cambia la riga corrente, a fine tratto", 15, Cosa::AltraCambiaQuesta},
        {"un'altra cambia la riga corrente, a metà tratto", 40, Cosa::AltraCambiaQuesta},
        {"un'altra cambia la prima del tratto dopo", 79, Cosa::AltraCambiaLaProssima},
        {"un'altra elimina la prima del tratto dopo", 335, Cosa::AltraEliminaLaProssima},
        {"un'altra elimina l'ultima del tratto", 78, Cosa::AltraEliminaLaProssima},
        {"questa cambia la riga corrente", 16, Cosa::CambiaQuesta},
        {"questa aggiunge una riga", 80, Cosa::Aggiunge},
        {"questa elimina la riga corrente, a fine tratto", 79, Cosa::EliminaQuesta},
        {"rilette a metà", 200, Cosa::Rilegge},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        auto rs = db->openRecordset(QStringLiteral("Clienti"));
        std::vector<qint64> avanti;
        bool fatto = false, ricomincia = false;
        qint64 dopo = 0; // the rows after this id are visited after the change
        for (int p = 0; !rs->eof(); ++p) {
            const qint64 riga = verifica(*rs, "avanti");
            if (fatto || ricomincia)
                avanti.push_back(riga);
            if (p == caso.a && !fatto) {
                fatto = true;
                dopo = riga;
                switch (caso.cosa) {
                case Cosa::Niente:
                    avanti.push_back(riga);
                    dopo = riga - 1;
                    break;
                case Cosa::AltraCambiaQuesta:
                    altra(riga, false);
                    verifica(*rs, "dopo il cambiamento");
                    break;
                case Cosa::AltraCambiaLaProssima:
                case Cosa::AltraEliminaLaProssima:
                    altra(riga + 1, caso.cosa == Cosa::AltraEliminaLaProssima);
                    verifica(*rs, "dopo il cambiamento");
                    break;
                case Cosa::CambiaQuesta:
                    rs->edit();
                    rs->setValue(QStringLiteral("Note"), QStringLiteral("Permuta con la CITROËN di D'Amico"));
                    EXPECT_EQ(rs->value(nomi[4]),
                              QVariant(QStringLiteral("Permuta con la CITROËN di D'Amico")));
                    rs->update();
                    verifica(*rs, "dopo Update");
                    break;
                case Cosa::Aggiunge:
                    rs->addNew();
                    rs->setValue(QStringLiteral("Città"), QStringLiteral("FORLÌ"));
                    EXPECT_EQ(rs->value(nomi[1]), QVariant(QStringLiteral("FORLÌ")));
                    EXPECT_FALSE(rs->value(nomi[3]).isValid());
                    rs->update();
                    EXPECT_EQ(verifica(*rs, "dopo AddNew"), riga);
                    break;
                case Cosa::EliminaQuesta:
                    rs->remove();
                    EXPECT_THROW(rs->value(nomi[0]), DbError);
                    break;
                case Cosa::Rilegge:
                    rs->requery();
                    ricomincia = true;
                    p = -1;
                    continue; // the first record is current again
                }
            }
            rs->moveNext();
        }
        std::vector<qint64> attesi;
        for (qint64 r : idsSalvati())
            if (ricomincia || r > dopo)
                attesi.push_back(r);
        // A row deleted elsewhere among the rows read already is met as
        // deleted, once; one not read yet is not met.
        const auto senzaEliminate = [&](std::vector<qint64> v) {
            const auto n = std::count(v.begin(), v.end(), 0);
            EXPECT_LE(n, caso.cosa == Cosa::AltraEliminaLaProssima ? 1 : 0);
            v.erase(std::remove(v.begin(), v.end(), 0), v.end());
            return v;
        };
        EXPECT_EQ(senzaEliminate(avanti), attesi);
        // back from the end, every row stored
        std::vector<qint64> indietro;
        rs->moveLast();
        for (; !rs->bof(); rs->movePrevious())
            indietro.push_back(verifica(*rs, "indietro"));
        std::reverse(indietro.begin(), indietro.end());
        EXPECT_EQ(senzaEliminate(indietro), idsSalvati());
    }
}

// Rows read with one field, then other fields asked for the first time:
// by name on the current record as it moves (across an edit here and a
// change made by another recordset) and by position as a grid reads them,
// each as the file holds it now.
TEST_F(DataTest, FieldsFirstAskedAfterTheirRowsWereReadComeAsStored)
{
    const char *riempi = R"(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
        INSERT INTO Clienti ("Ragione Sociale", "Città", "NumRif")
        SELECT 'ROSSI ' || i, CASE i % 3 WHEN 0 THEN 'FORLÌ' WHEN 1 THEN NULL ELSE 'CANTÙ ' || i END, i * 3
        FROM n;)";
    ASSERT_EQ(sqlite3_exec(db->handle(), riempi, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db->handle());
    const QString nome = QStringLiteral("Ragione Sociale"), citta = QStringLiteral("Città"),
                  numero = QStringLiteral("NumRif"), id = QStringLiteral("IdCliente");
    const auto salvato = [&](const QVariant &riga, const QString &campo) {
        const QVariant v =
            db->scalar(QStringLiteral("SELECT [%1] FROM Clienti WHERE IdCliente = ?").arg(campo), {riga});
        return campo == numero && v.isValid() ? QVariant(v.toInt()) : v;
    };

    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    for (int p = 0; p < 300; ++p, rs->moveNext())
        ASSERT_EQ(rs->value(nome), QVariant(QStringLiteral("ROSSI %1").arg(p + 1)));
    rs->moveFirst();
    for (int p = 0; !rs->eof(); ++p, rs->moveNext()) {
        const QVariant riga = rs->value(id);
        if (p == 150) { // changed here: the new value at once
            rs->edit();
            rs->setValue(citta, QStringLiteral("L'AQUILA"));
            rs->update();
            EXPECT_EQ(rs->value(citta), QVariant(QStringLiteral("L'AQUILA")));
        }
        if (p == 200) { // changed by another window
            auto altra = db->openRecordset(QStringLiteral("Clienti"));
            altra->setAbsolutePosition(p);
            altra->edit();
            altra->setValue(numero, -1);
            altra->setValue(citta, QStringLiteral("SANT'AGATA DE' GOTI"));
            altra->update();
        }
        for (const QString &campo : {citta, numero, nome})
            ASSERT_EQ(rs->value(campo), salvato(riga, campo))
                << "riga " << p << " " << campo.toStdString() << ": "
                << rs->value(campo).toString().toStdString();
    }
    EXPECT_EQ(salvato(201, numero), QVariant(-1));

    // A grid: one column over the first rows, then the others over every row.
    auto griglia = db->openRecordset(QStringLiteral("Clienti"));
    const int fNome = griglia->fieldIndex(nome), fCitta = griglia->fieldIndex(citta),
              fNumero = griglia->fieldIndex(numero), fId = griglia->fieldIndex(id);
    for (int p = 0; p < 300; ++p)
        ASSERT_EQ(griglia->valueAt(p, fNome), QVariant(QStringLiteral("ROSSI %1").arg(p + 1)));
    for (int p = 0; p < 400; ++p) {
        const QVariant riga = griglia->valueAt(p, fId);
        ASSERT_EQ(griglia->valueAt(p, fCitta), salvato(riga, citta)) << "riga " << p;
        ASSERT_EQ(griglia->valueAt(p, fNumero), salvato(riga, numero)) << "riga " << p;
        ASSERT_EQ(griglia->valueAt(p, fNome), salvato(riga, nome)) << "riga " << p;
    }
}

// Each text naming a field names it, however many texts a loop passes: the
// same names spelt in texts of their own, more of them than the names
// found are kept by, and in other cases.
// Short texts of every length a column shares among its rows, each unlike
// the others in one byte only (the first, one in the middle, the last, an
// accented letter for a plain one), recurring row after row: each row reads
// back its own text, not one that starts and ends as it does.
TEST_F(DataTest, ShortTextsUnlikeInOneByteReadBackAsStored)
{
    std::vector<QString> testi{QString()}; // the empty text among them
    for (int n = 1; n <= 34; ++n) {
        const QString base = QStringLiteral("AUTOSALONE DEL CENTRO S.R.L. - FILIALE").left(n);
        std::vector<QString> varianti{base};
        for (int at : {0, n / 2, n - 1})
            for (QChar c : {QChar(u'#'), QChar(u'\u00C0')}) { // one byte in UTF-8, or two
                QString t = base;
                t[at] = c;
                varianti.push_back(t);
            }
        for (const QString &t : varianti)
            if (std::find(testi.begin(), testi.end(), t) == testi.end())
                testi.push_back(t);
    }
    const int righe = int(testi.size()) * 30; // each text many times: the column's texts are shared
    sqlite3 *h = db->handle();
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_prepare_v2(h, "INSERT INTO Clienti (\"Città\", Attivo) VALUES (?1, 0)", -1, &st, nullptr),
        SQLITE_OK);
    for (int r = 0; r < righe; ++r) {
        const QByteArray b = testi[size_t(r) % testi.size()].toUtf8();
        sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    // by position, as a grid reads them, and row after row by name
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    const int citta = rs->fieldIndex(QStringLiteral("Città"));
    for (int r = 0; r < righe; ++r)
        ASSERT_EQ(rs->valueAt(r, citta).toString().toStdString(),
                  testi[size_t(r) % testi.size()].toStdString())
            << "riga " << r;
    auto righeDopoRighe = db->openRecordset(QStringLiteral("Clienti"));
    for (int r = 0; r < righe; ++r, righeDopoRighe->moveNext())
        ASSERT_EQ(righeDopoRighe->value(QStringLiteral("Città")).toString().toStdString(),
                  testi[size_t(r) % testi.size()].toStdString())
            << "riga " << r;
    EXPECT_TRUE(righeDopoRighe->eof());
}

TEST_F(DataTest, EveryTextOfAFieldNameReadsThatField)
{
    addCliente(QStringLiteral("D'AMICO NICOLÒ"), QStringLiteral("FORLÌ"), QStringLiteral("C1"));
    auto rs = db->openRecordset(QStringLiteral("Clienti"));
    std::vector<std::pair<QString, int>> testi; // each a text of its own
    for (int volta = 0; volta < 7; ++volta)
        for (const QString &n : rs->fieldNames()) {
            const QString t = volta % 2 ? n.toUpper() : n.toLower();
            testi.emplace_back(QString(t.constData(), t.size()), rs->fieldIndex(n));
        }
    ASSERT_GT(testi.size(), 64u);
    for (int giro = 0; giro < 2; ++giro)
        for (const auto &[testo, campo] : testi)
            ASSERT_EQ(rs->value(testo), rs->value(campo)) << testo.toStdString() << " giro " << giro;
    EXPECT_THROW(rs->value(QStringLiteral("Cittadina")), DbError);
}

} // namespace

namespace {

// A table of many columns whose texts lie past the first 64 fields.
class WideTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        QList<FieldDef> fields = {{QStringLiteral("N"), FieldType::Long}};
        for (int c = 1; c < 90; ++c)
            fields.push_back({QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0')), FieldType::Text, 40});
        Schema::add({QStringLiteral("Prova.mdb"), QStringLiteral("Larga"), fields, {}});
        db = Database::open(QStringLiteral("Prova.mdb"));
        // a make among a few (past the rows a pool waits for), a name of
        // each row, an accented one now and then, Null now and then
        const char *riempi = R"(
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700)
            INSERT INTO Larga (N, C03, C40, C70, C80, C89)
            SELECT i, 'T' || i, CASE i % 7 WHEN 0 THEN NULL ELSE 'MARCA ' || (i % 5) END,
                   'ROSSI ' || i, CASE i % 4 WHEN 0 THEN 'NICOLÒ' WHEN 1 THEN NULL ELSE 'FIAT ' || (i % 3) END,
                   CASE i % 2 WHEN 0 THEN 'CANTÙ ' || i ELSE '' END
            FROM n;)";
        ASSERT_EQ(sqlite3_exec(db->handle(), riempi, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db->handle());
    }
    // The texts of `cols` of the row N = n as stored (Null invalid).
    QVariantList stored(int n, const QStringList &cols)
    {
        QVariantList out;
        for (const QString &c : cols) {
            const QVariant v = db->scalar(QStringLiteral("SELECT %1 FROM Larga WHERE N = ?").arg(c), {n});
            out.append(v.isNull() ? QVariant() : v);
        }
        return out;
    }
};

} // namespace

// A look-up after a list of many rows, and lists after many look-ups, read
// each text as stored, whatever the field's place among a hundred: what a
// recordset closed leaves for the next one holds none of its texts.
TEST_F(WideTest, TextsPastTheFirstFieldsReadBackAsStoredFromOneRecordsetToTheNext)
{
    const QStringList cols = {QStringLiteral("C03"), QStringLiteral("C40"), QStringLiteral("C70"),
                              QStringLiteral("C80"), QStringLiteral("C89")};
    auto read = [&](Recordset &rs, int p) {
        QVariantList row;
        for (const QString &c : cols) {
            const QVariant v = rs.valueAt(p, rs.fieldIndex(c));
            row.append(v.isNull() ? QVariant() : v);
        }
        return row;
    };
    std::vector<QVariantList> all;
    for (int n = 1; n <= 700; ++n)
        all.push_back(stored(n, cols));
    auto lookUp = [&](int n) {
        auto rs = db->openRecordset(QStringLiteral("select * from Larga where N = ?"),
                                    RecordsetType::Snapshot, {n});
        ASSERT_FALSE(rs->eof()) << n;
        EXPECT_EQ(read(*rs, 0), all[size_t(n - 1)]) << n;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            auto list = db->openRecordset(QStringLiteral("select * from Larga"), RecordsetType::Snapshot);
            ASSERT_EQ(list->recordCount(), 700);
            for (int p = 0; p < 700; ++p)
                ASSERT_EQ(read(*list, p), all[size_t(p)]) << p;
            // look-ups while the list is open, and the list read again after them
            for (int n : {1, 350, 700})
                lookUp(n);
            for (int p = 699; p >= 0; p -= 7)
                ASSERT_EQ(read(*list, p), all[size_t(p)]) << p;
        }
        for (int n = 1 + round; n <= 700; n += 37)
            lookUp(n);
    }
}
