// "AGGIUNGI COME NUOVA PRATICA": the trade-in enters stock as a dossier of its own.
#include <QPlainTextEdit>

#include "Currency.h"
#include "MsgBox.h"
#include "PraticaTestUtil.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"

using namespace praticatest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

class PraticaPermuta : public PraticaTest
{
protected:
    // The dossier of the vehicle sold, its trade-in tab filled.
    frmPratica *conPermuta(const QVariant &id)
    {
        frmPratica *w = apri(id);
        const QHash<int, QString> testi = {{22, "FIAT"},       {9, "PANDA 1.2"},   {19, "AB123CD"},
                                           {85, "31/03/2022"}, {86, "10/01/2022"}, {11, "ROSSI MARIO"},
                                           {12, "VIA ROMA 1"}, {14, "TORINO"},     {16, "10100"},
                                           {17, "TO"},         {18, "011 1234"},   {49, "2.500,00"}};
        for (auto it = testi.cbegin(); it != testi.cend(); ++it)
            w->txtFields(it.key())->setText(it.value());
        w->memo("txtFields(89)")->setPlainText("note della pratica");
        return w;
    }
    void premi(frmPratica *w) { w->Command(19)->click(); }
};

} // namespace

TEST_F(PraticaPermuta, AddsTheTradeInAsANewDossier)
{
    const QVariant venduta = addPratica({{"NumRif", 7}, {"Targa", "XY000XY"}, {"Modello", "TIPO"}});
    addPratica({{"NumRif", 41}, {"Targa", "ZZ999ZZ"}});
    frmPratica *w = conPermuta(venduta);
    w->Text(7)->setText("non salvato");

    premi(w);
    ASSERT_EQ(messages().size(), 2) << messaggi();
    EXPECT_EQ(messages().at(0).text, "Vuoi aggiungere questi dati come nuova pratica ???");
    EXPECT_EQ(messages().at(0).title, "Nuova Pratica");
    EXPECT_EQ(messages().at(0).style, vb::YesNo | vb::Question);
    EXPECT_EQ(messages().at(1).text, "PRATICA AGGIUNTA !!!!!");

    const QVariantMap p = ultimaPratica(
        {"NumRif", "DataPratica", "Marca", "Modello", "Targa", "DataScadenzaBollo", "DataCarico", "Fornitore",
         "IndirizzoFornitore", "CittaFornitore", "CapFornitore", "ProvFornitore", "PrezzoAcquisto",
         "DataPratica1", "DataCarico1", "DataScadenzaBollo1", "NotePermuta", "TargaPermuta"});
    // The number follows the last record of the table, not the dossier on screen.
    EXPECT_EQ(p.value("NumRif").toInt(), 42);
    EXPECT_EQ(p.value("DataPratica"), QVariant(QDate::currentDate()));
    EXPECT_EQ(p.value("Marca").toString(), "FIAT");
    EXPECT_EQ(p.value("Modello").toString(), "PANDA 1.2");
    EXPECT_EQ(p.value("Targa").toString(), "AB123CD");
    EXPECT_EQ(p.value("DataScadenzaBollo"), QVariant(QDate(2022, 3, 31)));
    EXPECT_EQ(p.value("DataCarico"), QVariant(QDate(2022, 1, 10)));
    EXPECT_EQ(p.value("Fornitore").toString(), "ROSSI MARIO");
    EXPECT_EQ(p.value("IndirizzoFornitore").toString(), "VIA ROMA 1");
    EXPECT_EQ(p.value("CittaFornitore").toString(), "TORINO");
    EXPECT_EQ(p.value("CapFornitore").toString(), "10100");
    EXPECT_EQ(p.value("ProvFornitore").toString(), "TO");
    EXPECT_EQ(p.value("PrezzoAcquisto").value<Currency>(), Currency::fromCents(250000));
    for (const char *vuoto :
         {"DataPratica1", "DataCarico1", "DataScadenzaBollo1", "NotePermuta", "TargaPermuta"})
        EXPECT_FALSE(p.value(vuoto).isValid()) << vuoto;

    // The dossier on screen is neither moved nor saved.
    EXPECT_EQ(w->Text(1)->text(), "7");
    EXPECT_EQ(w->Text(7)->text(), "non salvato");
    EXPECT_EQ(campo(venduta, "Modello"), QVariant(QString("TIPO")));

    // Again: a second dossier with the next number and the same plate.
    premi(w);
    EXPECT_EQ(ultimaPratica({"NumRif"}).value("NumRif").toInt(), 43);
    EXPECT_EQ(ultimaPratica({"Targa"}).value("Targa").toString(), "AB123CD");
}

TEST_F(PraticaPermuta, EmptyTableGivesNumberOne)
{
    // The window shows a dossier that is not stored yet: only the new one lands in the table.
    frmPratica *w = form<frmPratica>();
    w->txtFields(19)->setText("AB123CD");
    premi(w);
    EXPECT_EQ(contaPratiche(), 1);
    EXPECT_EQ(ultimaPratica({"NumRif"}).value("NumRif").toInt(), 1);
}

TEST_F(PraticaPermuta, AnsweringNoAddsNothing)
{
    const QVariant id = addPratica({{"NumRif", 1}});
    frmPratica *w = conPermuta(id);
    answerNext({vb::No});
    premi(w);
    EXPECT_EQ(messages().size(), 1) << messaggi();
    EXPECT_EQ(contaPratiche(), 1);
}

// A trade-in value the new dossier could not hold is refused, naming its
// box as the dossier's own save does: nothing is added, nothing is left out
// silently, and every box keeps what was typed.
TEST_F(PraticaPermuta, UnreadableDatesAndValueAreRefusedNamingTheBox)
{
    const struct {
        int casella;
        const char *testo;
        const char *rifiuto;
    } casi[] = {
        {85, "31/02/2027",
         "Data non valida (gg/mm/aaaa) nella casella \"SCADENZA BOLLO PERMUTA\": 31/02/2027 !!!"},
        {86, "ieri", "Data non valida (gg/mm/aaaa) nella casella \"DATA CONSEGNA PERMUTA\": ieri !!!"},
        {49, "duemila", "Importo non valido nella casella \"IMPORTO PERMUTA\": duemila !!!"},
        {49, "2.500,00 più IVA",
         "Importo non valido nella casella \"IMPORTO PERMUTA\": 2.500,00 più IVA !!!"},
    };
    const QVariant id = addPratica({{"NumRif", 1}, {"Targa", "XY000XY"}});
    frmPratica *w = conPermuta(id);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        const QString giusto = w->txtFields(c.casella)->text();
        w->txtFields(c.casella)->setText(QString::fromUtf8(c.testo));
        messages().clear();
        premi(w);
        ASSERT_EQ(messages().size(), 1) << messaggi();
        EXPECT_EQ(messages().at(0).text,
                  QString::fromUtf8(c.rifiuto) + QStringLiteral("\nLa pratica NON è stata salvata !!!"));
        EXPECT_EQ(contaPratiche(), 1);
        EXPECT_EQ(w->focusWidget(), w->txtFields(c.casella));
        EXPECT_EQ(w->txtFields(c.casella)->text(), QString::fromUtf8(c.testo));
        EXPECT_EQ(w->txtFields(19)->text(), "AB123CD");
        w->txtFields(c.casella)->setText(giusto);
    }
    // Put right, the same press adds it whole.
    messages().clear();
    premi(w);
    EXPECT_EQ(messages().last().text, "PRATICA AGGIUNTA !!!!!");
    const QVariantMap p = ultimaPratica({"DataCarico", "DataScadenzaBollo", "PrezzoAcquisto"});
    EXPECT_EQ(p.value("DataCarico"), QVariant(QDate(2022, 1, 10)));
    EXPECT_EQ(p.value("DataScadenzaBollo"), QVariant(QDate(2022, 3, 31)));
    EXPECT_EQ(p.value("PrezzoAcquisto").value<Currency>(), Currency::fromCents(250000));
}

TEST_F(PraticaPermuta, ARefusedStoreIsNotReportedAsAdded)
{
    const QVariant id = addPratica({{"NumRif", 1}});
    frmPratica *w = conPermuta(id);
    refuseWrites(pratiche(), "Pratica");
    premi(w);
    ASSERT_EQ(messages().size(), 2) << messaggi();
    EXPECT_NE(messages().at(1).text, "PRATICA AGGIUNTA !!!!!");
    EXPECT_TRUE(messages().at(1).text.contains("NON è stata aggiunta"))
        << messages().at(1).text.toStdString();
    EXPECT_EQ(contaPratiche(), 1);
}

// The lists open behind the dossier show the new dossier at once, and each
// stays on the row it showed.
TEST_F(PraticaPermuta, TheListsBehindTheDossierShowTheNewOne)
{
    const QVariant venduta = addPratica({{"NumRif", 7}, {"Targa", "XY000XY"}, {"Modello", "TIPO"}});
    addPratica({{"NumRif", 8}, {"Targa", "ZZ999ZZ"}, {"Modello", "Ypsilon 1.0 Hybrid Gold"}});
    frmListInc *tutte = apriLista<frmListInc>();
    frmListIncGiac *giacenza = apriLista<frmListIncGiac>();
    const int primaTutte = tutte->DBGrid1->rowCountShown();
    const int primaGiacenza = giacenza->DBGrid1->rowCountShown();
    ASSERT_EQ(primaTutte, 2);
    const QVariant correnteTutte = tutte->DataList->recordset()->value("IdPratica");

    frmPratica *w = conPermuta(venduta);
    premi(w);
    ASSERT_EQ(messages().size(), 2) << messaggi();
    EXPECT_EQ(tutte->DBGrid1->rowCountShown(), primaTutte + 1);
    EXPECT_EQ(giacenza->DBGrid1->rowCountShown(), primaGiacenza + 1);
    QStringList targhe;
    for (int r = 0; r < tutte->DBGrid1->rowCountShown(); ++r)
        for (int c = 0; c < tutte->DBGrid1->columnCount(); ++c)
            targhe << tutte->DBGrid1->cellText(r, c);
    EXPECT_TRUE(targhe.contains("AB123CD"));
    EXPECT_EQ(tutte->DataList->recordset()->value("IdPratica"), correnteTutte);
}

// A trade-in's plate an earlier program stored as typed goes into the new
// dossier in the form of its TARGA, which every plate look-up finds.
TEST_F(PraticaPermuta, TheTradeInsPlateGoesInInTheFormOfTheDossiersPlate)
{
    const QVariant venduta = addPratica(
        {{"NumRif", 7}, {"Targa", "XY000XY"}, {"TargaPermuta", "ef 456 gh"}, {"MarcaPermuta", "FIAT"}});
    frmPratica *w = apri(venduta);
    EXPECT_EQ(w->txtFields(19)->text(), "EF456GH");
    messages().clear();
    premi(w);
    ASSERT_EQ(messages().size(), 2) << messaggi();
    EXPECT_EQ(ultimaPratica({"Targa"}).value("Targa").toString(), "EF456GH");
}
