// Every declared rule of the stored data, from every table it reads, through
// every way the data layer writes a row: a row that breaks it is refused and
// the folder stays as it was; a row that keeps it is stored. A rule added to
// the table without its cases here fails the test.
#include <QDate>
#include <QStringList>
#include <functional>

#include "Database.h"
#include "Legami.h"
#include "LegamiSani.h"
#include "Recordset.h"
#include "RegistriFatture.h"
#include "RegoleDati.h"
#include "TestSupport.h"
#include "TutteLeTabelle.h"

using testsupport::addRow;
using testsupport::rowsOf;
using namespace registrifatture;

namespace {

// An invoice of `d`'s register (12 of 2026, total 2.440,00) and its two
// instalments of 1.220,00, numbered 4 and 5.
void fatturaConRate(const DatiRegistro &d)
{
    addRow(d.database, d.tabella,
           {{"NumeroFattura", 12},
            {"TipoFattura", "2026"},
            {"DataFattura", QDate(2026, 3, 4)},
            {"FlagFattura", "3"},
            {"Cliente", "ROSSI MARIO"},
            {"Totale", "2.440,00"}});
    for (int n : {4, 5})
        addRow("scadenze.mdb", "Crediti",
               {{"Numero Registrazione", n},
                {"IdFattura", numeroDocumento(d.registro, "12", "2026")},
                {"TipoFattura", "2026"},
                {"DataFattura", QDate(2026, 3, 4)},
                {"Debitore", "ROSSI MARIO"},
                {"Scadenza", QDate(2026, n, 30)},
                {"Importo", 1220}});
}

void scadenzaLibera(const char *tabella)
{
    addRow("scadenze.mdb", tabella,
           {{"Numero Registrazione", 4},
            {"Debitore", "VERDI ANNA"},
            {"Scadenza", QDate(2026, 6, 30)},
            {"Importo", 300}});
}

// A rule seen from one of the tables it reads: the folder, the row the
// writes start from, and the values that break the rule or keep it.
struct Caso {
    QString regola;
    QString archivio;
    QString tabella;
    std::function<void()> cartella;
    QString dove; // the row, as a condition on the table
    QList<QVariantMap> rotti;
    QVariantMap sano;
};

QList<Caso> casi()
{
    const QString rate = legami::tutteLeRegole().value(0).nome;
    const QString scadenza = legami::tutteLeRegole().value(1).nome;
    QList<Caso> out;
    for (const DatiRegistro &d : registriFatture()) {
        const auto cartella = [&d] { fatturaConRate(d); };
        out << Caso{
            rate,
            "scadenze.mdb",
            "Crediti",
            cartella,
            "[Numero Registrazione] = 4",
            {{{"Importo", 1300}}, {{"Debitore", "BIANCHI LUCA"}}, {{"DataFattura", QDate(2026, 3, 5)}}},
            {{"Importo", 1000}}};
        out << Caso{
            rate,
            d.database,
            d.tabella,
            cartella,
            "[NumeroFattura] = 12",
            // A total below its instalments; a customer or date the
            // instalments do not carry (no link carried it).
            {{{"Totale", "122,00"}}, {{"Cliente", "BIANCHI LUCA"}}, {{"DataFattura", QDate(2026, 3, 5)}}},
            {{"Totale", "2.440,00"}, {"Imponibile", "2.000,00"}}};
    }
    for (const char *tabella : {"Crediti", "Debiti"})
        out << Caso{scadenza,
                    "scadenze.mdb",
                    tabella,
                    [tabella] { scadenzaLibera(tabella); },
                    "[Numero Registrazione] = 4",
                    {{{"Scadenza", QVariant()}}, {{"Importo", QVariant()}}},
                    {{"Importo", 0}}};
    return out;
}

// The data layer's ways of writing a row: `riga` is the row the case
// starts from, `valori` what the write changes in it. A way that adds
// writes the whole row anew after the stored one was removed.
struct Scrittura {
    const char *nome;
    bool aggiunge;
    std::function<void(Database &db, const Caso &c, const QVariantMap &riga, const QVariantMap &valori)>
        scrivi;
};

QString colonna(const QString &nome)
{
    return QLatin1Char('[') + nome + QLatin1Char(']');
}

QList<Scrittura> scritture()
{
    return {
        {"Recordset, record nuovo", true,
         [](Database &db, const Caso &c, const QVariantMap &riga, const QVariantMap &valori) {
             auto rs = db.openRecordset(c.tabella);
             rs->addNew();
             for (auto it = riga.cbegin(); it != riga.cend(); ++it)
                 rs->setValue(it.key(), valori.contains(it.key()) ? valori.value(it.key()) : it.value());
             rs->update();
         }},
        {"Recordset, record cambiato", false,
         [](Database &db, const Caso &c, const QVariantMap &, const QVariantMap &valori) {
             auto rs = db.openRecordset(QStringLiteral("select * from [%1] where %2").arg(c.tabella, c.dove));
             rs->edit();
             for (auto it = valori.cbegin(); it != valori.cend(); ++it)
                 rs->setValue(it.key(), it.value());
             rs->update();
         }},
        {"istruzione insert", true,
         [](Database &db, const Caso &c, const QVariantMap &riga, const QVariantMap &valori) {
             QStringList nomi, segni;
             QVariantList dati;
             for (auto it = riga.cbegin(); it != riga.cend(); ++it) {
                 nomi << colonna(it.key());
                 segni << QStringLiteral("?");
                 dati << (valori.contains(it.key()) ? valori.value(it.key()) : it.value());
             }
             db.execute(
                 QStringLiteral("insert into [%1] (%2) values (%3)")
                     .arg(c.tabella, nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                 dati);
         }},
        {"istruzione update", false,
         [](Database &db, const Caso &c, const QVariantMap &, const QVariantMap &valori) {
             QStringList set;
             QVariantList dati;
             for (auto it = valori.cbegin(); it != valori.cend(); ++it) {
                 set << colonna(it.key()) + QStringLiteral(" = ?");
                 dati << it.value();
             }
             db.execute(QStringLiteral("update [%1] set %2 where %3")
                            .arg(c.tabella, set.join(QStringLiteral(", ")), c.dove),
                        dati);
         }},
        {"update in una transazione", false,
         [](Database &db, const Caso &c, const QVariantMap &, const QVariantMap &valori) {
             Database::Transaction t(db);
             for (auto it = valori.cbegin(); it != valori.cend(); ++it)
                 db.execute(QStringLiteral("update [%1] set %2 = ? where %3")
                                .arg(c.tabella, colonna(it.key()), c.dove),
                            {it.value()});
             t.commit();
         }},
    };
}

class OgniRegola : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        DataFolderTest::SetUp();
    }

    // The stored row the case starts from, without its rowid alias.
    static QVariantMap rigaDelCaso(const Caso &c)
    {
        return rowsOf(c.archivio, QStringLiteral("select * from [%1] where %2").arg(c.tabella, c.dove))
            .value(0);
    }

    // A fresh folder of `c`, the row the case starts from removed for a
    // write that adds it anew; returns the row as it was stored.
    QVariantMap prepara(const Caso &c, const Scrittura &w)
    {
        Database::closeAll();
        TearDown();
        DataFolderTest::SetUp();
        c.cartella();
        const QVariantMap riga = rigaDelCaso(c);
        if (w.aggiunge)
            Database::open(c.archivio)
                ->execute(QStringLiteral("delete from [%1] where %2").arg(c.tabella, c.dove));
        return riga;
    }

    // `w` with `valori`: the error it gave (empty when stored) and the
    // table before and after the write.
    static QString prova(const Caso &c, const Scrittura &w, const QVariantMap &riga,
                         const QVariantMap &valori, QList<QVariantMap> *prima, QList<QVariantMap> *dopo)
    {
        *prima = rowsOf(c.archivio, c.tabella);
        QString errore;
        try {
            w.scrivi(*Database::open(c.archivio), c, riga, valori);
        } catch (const DbError &e) {
            errore = e.message();
        }
        *dopo = rowsOf(c.archivio, c.tabella);
        return errore;
    }
};

TEST_F(OgniRegola, OgniTabellaCheLeggeOgniScritturaRifiutaOTiene)
{
    const QList<Caso> tutti = casi();
    ASSERT_FALSE(legami::tutteLeRegole().isEmpty());
    for (const legami::Regola &r : legami::tutteLeRegole())
        for (const legami::Lettura &l : r.letture) {
            SCOPED_TRACE(QString(r.nome + QStringLiteral(" / ") + l.tabella).toStdString());
            const auto caso = std::find_if(tutti.cbegin(), tutti.cend(), [&](const Caso &c) {
                return c.regola == r.nome && c.archivio.compare(l.archivio, Qt::CaseInsensitive) == 0 &&
                       c.tabella == l.tabella;
            });
            ASSERT_NE(caso, tutti.cend()) << "a rule read from a table without its cases";
            for (const Scrittura &w : scritture()) {
                SCOPED_TRACE(w.nome);
                // A refused write leaves the folder as it was: the next one
                // starts from the same.
                const QVariantMap riga = prepara(*caso, w);
                QList<QVariantMap> prima, dopo;
                for (const QVariantMap &rotto : caso->rotti) {
                    const QString errore = prova(*caso, w, riga, rotto, &prima, &dopo);
                    EXPECT_TRUE(errore.endsWith(QStringLiteral("!!!")))
                        << "stored: " << QStringList(rotto.keys()).join(',').toStdString() << " "
                        << errore.toStdString();
                    EXPECT_EQ(dopo, prima) << "the refused write left a trace";
                }
                const QString errore = prova(*caso, w, riga, caso->sano, &prima, &dopo);
                EXPECT_EQ(errore, QString());
                EXPECT_EQ(dopo.size(), prima.size() + (w.aggiunge ? 1 : 0));
                EXPECT_EQ(testsupport::regoleInfrante(), QString());
            }
        }
}

// What the rules bind and what they leave alone: a payable, a receivable of
// no invoice, one naming an invoice no register holds (an old Fatture.mdb
// number), and the messages that name the box and the other record.
TEST_F(OgniRegola, SoloLeRateDiUnaFatturaDeiRegistriSonoLegate)
{
    fatturaConRate(registriFatture().first());
    auto scadenze = Database::open("scadenze.mdb");
    try {
        Database::open("FattureIva.mdb")->execute("update FattureIva set Totale = '122,00'");
        ADD_FAILURE() << "a total below its instalments stored";
    } catch (const DbError &e) {
        for (const char *parte : {"TOTALE", "122,00", "12/2026", "2.440,00", "ROSSI MARIO"})
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(parte)))
                << parte << " " << e.message().toStdString();
    }
    try {
        scadenze->execute("update Crediti set Importo = 1300 where [Numero Registrazione] = 4");
        ADD_FAILURE() << "instalments above their invoice stored";
    } catch (const DbError &e) {
        for (const char *parte : {"IMPORTO PAGAMENTO", "12/2026", "2.440,00", "1.220,00"})
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(parte)))
                << parte << " " << e.message().toStdString();
    }
    EXPECT_EQ(rowsOf("FattureIva.mdb", "FattureIva").value(0).value("Totale").toString(), "2.440,00");

    // The customer and date changed as the windows change them: carried to
    // the instalments by the link table, both kept.
    auto registro = Database::open("FattureIva.mdb");
    const auto rs = registro->openRecordset("FattureIva");
    const legami::Riga vecchia = legami::rigaCorrente(*rs);
    legami::Riga nuova = vecchia;
    nuova.insert("Cliente", "BIANCHI LUCA");
    nuova.insert("DataFattura", QDate(2026, 3, 6));
    EXPECT_NO_THROW(legami::scriviConLegami(*registro, "FattureIva", vecchia, nuova, [&] {
        registro->execute("update FattureIva set Cliente = 'BIANCHI LUCA', DataFattura = ?",
                          {QDate(2026, 3, 6)});
    }));
    for (const QVariantMap &r : rowsOf("scadenze.mdb", "select * from Crediti where IdFattura = '12/2026'"))
        EXPECT_EQ(r.value("Debitore").toString(), "BIANCHI LUCA");
    EXPECT_EQ(testsupport::legamiRotti(), QString());

    // A payable, a receivable of no invoice, one naming an invoice no
    // register holds (an old number of Fatture.mdb) or a register of
    // another mark: not bound by the invoice's total.
    int numero = 10;
    for (const char *tabella : {"Crediti", "Debiti"})
        for (const char *fattura : {"", "77/2026", "12/X/2026"}) {
            QVariantMap r{{"Numero Registrazione", numero++},
                          {"Debitore", "NERI"},
                          {"IdFattura", fattura},
                          {"Scadenza", QDate(2026, 9, 30)},
                          {"Importo", 99999}};
            if (QString::fromLatin1(tabella) == "Crediti")
                r.insert("TipoFattura", "2026");
            EXPECT_NO_THROW(addRow("scadenze.mdb", tabella, r)) << tabella << " " << fattura;
        }
    EXPECT_EQ(testsupport::regoleInfrante(), QString());
}

} // namespace
