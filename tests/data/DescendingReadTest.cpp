// An order going down, read as a grid reads it (the cells of a position in
// turn, positions here and there) and as a loop reads it (MoveNext to the
// end and back): the rows of the whole order in their places, before and
// after writes by this recordset and by another, and after Requery.
#include <map>
#include <sqlite3.h>
#include <vector>

#include "DataTestUtil.h"

using datatest::DataTest;

namespace {

constexpr int kClienti = 1300;

struct Riga {
    qint64 id = 0;
    QVariant nome, giorno, codice;
};

// The order as plain SQLite gives it.
std::vector<Riga> attese(sqlite3 *h, const char *ordine)
{
    const QByteArray sql =
        QByteArray("SELECT IdCliente, \"Ragione Sociale\", DataNascita, Codice FROM Clienti "
                   "ORDER BY ") +
        ordine;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    std::vector<Riga> out;
    auto testo = [&](int c) {
        return sqlite3_column_type(st, c) == SQLITE_NULL
                   ? QVariant()
                   : QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                sqlite3_column_bytes(st, c)));
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        Riga r;
        r.id = sqlite3_column_int64(st, 0);
        r.nome = testo(1);
        r.giorno = sqlite3_column_type(st, 2) == SQLITE_NULL
                       ? QVariant()
                       : QVariant(QDate::fromString(testo(2).toString().left(10), Qt::ISODate));
        r.codice = testo(3);
        out.push_back(r);
    }
    sqlite3_finalize(st);
    return out;
}

class DescendingReadTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // Days shared by many customers and missing for some, names with
        // accents and apostrophes, codes for most.
        const char *riempi = R"(
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300)
            INSERT INTO Clienti ("Ragione Sociale", "Città", "Codice", "DataNascita")
            SELECT CASE i % 4 WHEN 0 THEN 'D''AMICO NICOLÒ ' || i WHEN 1 THEN 'MOLÈ ' || i
                              WHEN 2 THEN 'AUTO FORLÌ S.R.L. ' || i ELSE 'ESPOSITO ' || i END,
                   'SANT''AGATA DE'' GOTI',
                   CASE WHEN i % 9 = 0 THEN NULL ELSE printf('C%04d', (i * 37) % 9973) END,
                   CASE WHEN i % 7 = 0 THEN NULL
                        ELSE date('1950-01-01', '+' || ((i * 13) % 97) || ' days') END
            FROM n;)";
        ASSERT_EQ(sqlite3_exec(db->handle(), riempi, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db->handle());
    }

    // The row at position p as the recordset gives it, field by field.
    static Riga letta(Recordset &rs, int p, const std::vector<int> &campi)
    {
        Riga r;
        r.id = rs.valueAt(p, campi[0]).toLongLong();
        r.nome = rs.valueAt(p, campi[1]);
        r.giorno = rs.valueAt(p, campi[2]);
        r.codice = rs.valueAt(p, campi[3]);
        return r;
    }
    static void confronta(const Riga &v, const Riga &a, int p, const char *dove)
    {
        EXPECT_EQ(v.id, a.id) << dove << " alla posizione " << p;
        EXPECT_EQ(v.nome, a.nome) << dove << " alla posizione " << p;
        EXPECT_EQ(v.giorno.toDate(), a.giorno.toDate()) << dove << " alla posizione " << p;
        EXPECT_EQ(v.giorno.isNull(), a.giorno.isNull()) << dove << " alla posizione " << p;
        EXPECT_EQ(v.codice, a.codice) << dove << " alla posizione " << p;
    }

    // Every check of one order: a grid's reads, then a loop's. With `posti`
    // the rows stay where they were (written since the open): each place
    // holds the same row, as stored now.
    void verifica(Recordset &rs, const char *ordine, const char *dove,
                  const std::vector<Riga> *posti = nullptr)
    {
        SCOPED_TRACE(dove);
        std::vector<Riga> a = attese(db->handle(), ordine);
        if (posti) {
            std::map<qint64, Riga> ora;
            for (const Riga &r : a)
                ora[r.id] = r;
            a.clear();
            for (const Riga &r : *posti)
                a.push_back(ora.at(r.id));
        }
        const int n = int(a.size());
        ASSERT_EQ(rs.recordCount(), n);
        const std::vector<int> campi = {
            rs.fieldIndex(QStringLiteral("IdCliente")), rs.fieldIndex(QStringLiteral("Ragione Sociale")),
            rs.fieldIndex(QStringLiteral("DataNascita")), rs.fieldIndex(QStringLiteral("Codice"))};
        // The first screens, the ends of the first rows read, the middle, the last rows.
        for (int p : {0, 1, 2, 39, 40, 63, 64, 65, 127, 128, 129, n / 2, n / 2 + 1, n - 65, n - 2, n - 1})
            confronta(letta(rs, p, campi), a[size_t(p)], p, "cella per cella");
        // one column down a stretch, then the next: the row read last is never the one asked
        for (int c = 1; c < 4; ++c)
            for (int p = 60; p < 70; ++p) {
                const QVariant v = rs.valueAt(p, campi[size_t(c)]);
                const QVariant &x = c == 1   ? a[size_t(p)].nome
                                    : c == 2 ? a[size_t(p)].giorno
                                             : a[size_t(p)].codice;
                EXPECT_EQ(v.isNull(), x.isNull()) << "colonna " << c << " posizione " << p;
                if (!x.isNull()) {
                    EXPECT_EQ(c == 2 ? QVariant(v.toDate()) : v, x) << "colonna " << c << " posizione " << p;
                }
            }
        EXPECT_TRUE(rs.valueAt(n, campi[0]).isNull());
        // A loop to the end and back.
        rs.moveFirst();
        int p = 0;
        for (; !rs.eof(); rs.moveNext(), ++p) {
            ASSERT_LT(p, n);
            ASSERT_EQ(rs.value(QStringLiteral("IdCliente")).toLongLong(), a[size_t(p)].id) << "avanti " << p;
        }
        EXPECT_EQ(p, n);
        rs.moveNext();
        EXPECT_TRUE(rs.eof());
        for (rs.movePrevious(); !rs.bof(); rs.movePrevious()) {
            --p;
            ASSERT_GE(p, 0);
            ASSERT_EQ(rs.value(QStringLiteral("IdCliente")).toLongLong(), a[size_t(p)].id)
                << "indietro " << p;
        }
        EXPECT_EQ(p, 0);
    }
};

// The orders going down: with ties and Nulls on an unindexed date, on an
// indexed code with Nulls, on two terms.
TEST_F(DescendingReadTest, AnOrderGoingDownHasItsRowsWhereverAndHoweverRead)
{
    struct Caso {
        const char *nome;
        QString sorgente;
        const char *ordine; // the same order in plain SQLite
    };
    const Caso casi[] = {
        {"data", QStringLiteral("select * from [Clienti] order by [DataNascita] desc"),
         "DataNascita DESC, rowid DESC"},
        {"codice", QStringLiteral("select * from [Clienti] order by [Codice] desc"),
         "Codice DESC, rowid DESC"},
        {"data e codice",
         QStringLiteral("select * from [Clienti] order by [DataNascita] desc, [Codice] desc"),
         "DataNascita DESC, Codice DESC, rowid DESC"},
    };
    int volta = 0;
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        ++volta;
        auto rs = db->openRecordset(caso.sorgente);
        verifica(*rs, caso.ordine, "all'apertura");

        // Another window gives a row from the middle the latest day and the
        // highest code, and the first one neither: both stay where they were.
        const std::vector<Riga> prima = attese(db->handle(), caso.ordine);
        {
            auto altra = db->openRecordset(QStringLiteral("Clienti"));
            ASSERT_TRUE(altra->findFirst(QStringLiteral("IdCliente = ?"), {prima[kClienti / 2].id}));
            altra->edit();
            altra->setValue(QStringLiteral("DataNascita"), QDate(2099, 12, 31));
            altra->setValue(QStringLiteral("Codice"), QStringLiteral("Z999%1").arg(volta));
            altra->update();
            ASSERT_TRUE(altra->findFirst(QStringLiteral("IdCliente = ?"), {prima[0].id}));
            altra->edit();
            altra->setValue(QStringLiteral("DataNascita"), QVariant());
            altra->setValue(QStringLiteral("Codice"), QVariant());
            altra->update();
        }
        verifica(*rs, caso.ordine, "dopo le scritture di un'altra finestra", &prima);

        // This one adds a row, changes one, deletes one; then Requery.
        rs->addNew();
        rs->setValue(QStringLiteral("Ragione Sociale"), QStringLiteral("CITROËN ITALIA S.P.A."));
        rs->setValue(QStringLiteral("DataNascita"), QDate(1950, 2, 1));
        rs->setValue(QStringLiteral("Codice"), QStringLiteral("A000%1").arg(volta));
        rs->update();
        rs->moveFirst();
        rs->move(70);
        rs->edit();
        rs->setValue(QStringLiteral("DataNascita"), QDate(1950, 1, 1));
        rs->update();
        rs->moveFirst();
        rs->move(3);
        rs->remove();
        rs->requery();
        verifica(*rs, caso.ordine, "dopo le scritture sue e Requery");
    }
}

} // namespace
