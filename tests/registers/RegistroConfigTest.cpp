// A register configured beyond name and address: its own database, a field
// table with an amount box, check boxes, boxes open while browsing, and the
// messages it gives when there is nothing to modify or delete.
#include <QCheckBox>

#include "DBGrid.h"
#include "MsgBox.h"
#include "RegisterTestUtil.h"
#include "Registro.h"
#include "Schema.h"

using namespace regtest;
using namespace registri;
using testsupport::messages;

namespace {

// The tests build a Registro from a hand-written RegistroConfig, act on it through its boxes and
// buttons, and check both what the window shows and what the table holds. The fixture declares the
// table before the base class sets up, and apri() then builds a window with a register on it.
// letto() and conta() query the database themselves, so a stored value is never judged by the box
// that displays it. Messages land in the shared messages() list, which has to be cleared before an
// action whose messages are counted.
const QString kDb = QStringLiteral("Mezzi.mdb");

// The numbers opening the entries of campi and spunte (0, 20 and 3) are the ones the tests pass to
// txtFields() and Check(), so renumbering here means renumbering there.
RegistroConfig configurazione(bool aperte)
{
    RegistroConfig c;
    c.database = kDb;
    c.tabella = QStringLiteral("Mezzi");
    // The statement stops after "order by" and becomes valid SQL only once a column is appended.
    c.ordinamento = QStringLiteral("select * from [Mezzi] order by  ");
    c.captionElimina = QStringLiteral("&Elimina");
    c.campi = {
        {0, QStringLiteral("Nome"), QStringLiteral("Nome:"), 20, QString(), QRect(240, 300, 3000, 400),
         QRect(240, 40, 3000, 255), Qt::AlignLeft, QString()},
        {20, QStringLiteral("Tariffa"), QStringLiteral("Tariffa:"), 11, QString(),
         QRect(240, 1000, 2000, 400), QRect(240, 740, 2000, 255), Qt::AlignRight, QStringLiteral("Tariffa")},
    };
    c.spunte = {{3, QStringLiteral("Clima"), QStringLiteral("Clima:"), QRect(2500, 1600, 400, 300),
                 QRect(240, 1600, 2200, 300)}};
    c.colonne = {{QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 3000}};
    // With false, the tests expect disabled boxes after a save; with true, open ones as soon as
    // there is a record.
    c.caselleInConsultazione = aperte;
    c.griglia = QRect(3600, 120, 4000, 3000);
    c.dati = QRect(240, 2200, 3000, 400);
    c.primoPulsante = QRect(240, 3300, 1300, 900);
    c.passoPulsanti = 1400;
    c.dimensione = QSize(7800, 4400);
    c.nessunoDaModificare = QStringLiteral("Nessun mezzo da modificare !!!");
    c.nessunoDaEliminare = QStringLiteral("Nessun mezzo da eliminare !!!");
    c.nomeRecord = QStringLiteral("mezzo");
    return c;
}

class RegistroConfigTest : public testsupport::DataFolderTest
{
protected:
    // The table is declared first so that the base SetUp already finds it in the schema.
    void SetUp() override
    {
        TableDef t;
        t.database = kDb;
        t.name = QStringLiteral("Mezzi");
        t.fields = {{QStringLiteral("IdMezzo"), FieldType::Counter},
                    {QStringLiteral("Nome"), FieldType::Text, 20},
                    {QStringLiteral("Tariffa"), FieldType::Currency},
                    {QStringLiteral("Clima"), FieldType::YesNo}};
        t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("IdMezzo")}, true, true}};
        Schema::add(t);
        DataFolderTest::SetUp();
    }
    void TearDown() override
    {
        // The register holds a raw pointer to the window, so it must go first.
        m_registro.reset();
        m_finestra.reset();
        setHourglass(false);
        DataFolderTest::TearDown();
    }

    // The fixture owns the returned register; a second call destroys it, so callers must take the
    // new pointer.
    Registro *apri(bool aperte)
    {
        m_registro.reset();
        m_finestra = std::make_unique<Form>();
        m_registro = std::make_unique<Registro>(m_finestra.get(), configurazione(aperte), m_finestra.get());
        m_finestra->show();
        return m_registro.get();
    }
    // The "<nessuno>" marker tells a missing row from a row whose field is null.
    static QVariant letto(const QString &nome, const QString &campo)
    {
        auto rs = Database::open(kDb)->openRecordset(QStringLiteral("select * from [Mezzi] where [Nome] = ?"),
                                                     RecordsetType::Snapshot, {nome});
        return rs->eof() ? QVariant(QStringLiteral("<nessuno>")) : rs->value(campo);
    }
    static int conta()
    {
        return Database::open(kDb)->scalar(QStringLiteral("select count(*) from [Mezzi]")).toInt();
    }

    std::unique_ptr<Form> m_finestra;
    std::unique_ptr<Registro> m_registro;
};

TEST_F(RegistroConfigTest, AmountBoxIsReadTheItalianWayAndShownFormatted)
{
    struct Caso {
        QString nome, tariffa;
        bool clima;
        QVariant memorizzata; // invalid: refused
        QString mostrata;
    };
    // "Tre" carries a null double, which is still a valid QVariant: the save must succeed and
    // leave the amount null. A default QVariant() is invalid and marks a refusal.
    const Caso casi[] = {
        {"Uno", "1500.50", true, 1500.5, "1.500,50"},
        {"Due", "1.234,5", false, 1234.5, "1.234,50"},
        {"Tre", "", true, QVariant(QMetaType::fromType<double>()), ""},
        {"Quattro", "tanto", false, QVariant(), ""},
        {"Cinque", "€€5", false, QVariant(), ""},
    };
    Registro *r = apri(false);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome.toStdString());
        messages().clear();
        r->cmdInserisci->click();
        r->txtFields(0)->setText(c.nome);
        r->txtFields(20)->setText(c.tariffa);
        r->Check(3)->setChecked(c.clima);
        const bool salvato = r->salva();
        EXPECT_EQ(salvato, c.memorizzata.isValid());
        if (!salvato) {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages().first().text,
                      "Importo non valido nella casella \"Tariffa\": " + c.tariffa + " !!!");
            EXPECT_EQ(r->txtFields(20)->text(), c.tariffa); // kept to be corrected
            EXPECT_TRUE(r->txtFields(20)->isEnabled());
            EXPECT_EQ(letto(c.nome, "Nome").toString(), "<nessuno>");
            // Without this the refused record would still be pending when the next case presses
            // cmdInserisci.
            r->elimina(); // drops the pending record
            continue;
        }
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(r->txtFields(20)->text(), c.mostrata);
        EXPECT_EQ(letto(c.nome, "Clima").toBool(), c.clima);
        if (c.tariffa.isEmpty()) {
            EXPECT_TRUE(letto(c.nome, "Tariffa").isNull());
        } else {
            EXPECT_DOUBLE_EQ(letto(c.nome, "Tariffa").toDouble(), c.memorizzata.toDouble());
        }
        // Browsing: boxes and check boxes closed.
        EXPECT_FALSE(r->txtFields(20)->isEnabled());
        EXPECT_FALSE(r->Check(3)->isEnabled());
    }
    // Three of the five cases are accepted; the two refused ones leave no row.
    EXPECT_EQ(conta(), 3);
    EXPECT_EQ(r->Check(3)->objectName(), "Check3");
}

TEST_F(RegistroConfigTest, BoxesOpenWhileBrowsingAndNothingToModifyOrDeleteIsSaid)
{
    Registro *r = apri(true);
    // An empty table: no record to type into.
    EXPECT_TRUE(r->txtFields(0)->isReadOnly());
    EXPECT_FALSE(r->Check(3)->isEnabled());
    r->modifica();
    r->elimina();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[0].text, "Nessun mezzo da modificare !!!");
    EXPECT_EQ(messages()[1].text, "Nessun mezzo da eliminare !!!");

    // Zeta goes in before Alfa, so the first record shows 10,00 until sorting by name brings Alfa
    // and its 20,00 to the top.
    addRow(kDb, QStringLiteral("Mezzi"), {{"Nome", "Zeta"}, {"Tariffa", 10}});
    addRow(kDb, QStringLiteral("Mezzi"), {{"Nome", "Alfa"}, {"Tariffa", 20}});
    r = apri(true);
    EXPECT_FALSE(r->txtFields(0)->isReadOnly());
    EXPECT_TRUE(r->Check(3)->isEnabled());
    // The record shown has its amount formatted, and the heading sorts.
    EXPECT_EQ(r->txtFields(20)->text(), "10,00");
    r->ordinaPerColonna(0);
    EXPECT_EQ(r->DBGrid1->cellText(0, 0), "Alfa");
    EXPECT_EQ(r->txtFields(20)->text(), "20,00");
    EXPECT_TRUE(r->salva());
    EXPECT_TRUE(r->txtFields(0)->isEnabled());
    messages().clear();
    // One of the two rows goes, and the empty message list shows that the deletion asked nothing.
    r->cmdCancella->click();
    EXPECT_EQ(conta(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace
