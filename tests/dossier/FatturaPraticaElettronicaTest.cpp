// The invoice tab's "Crea Fattura Elettronica" on real registers: the file of
// the invoice the tab saved, with every described line, or a message that
// says what to do and no file.
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QXmlStreamReader>

#include "FatturaElettronica.h"
#include "FatturaPraticaTestUtil.h"
#include "MsgBox.h"
#include "Parse.h"
#include "frmFatturaVeicoli.h"

using namespace registrifatture;

using namespace fatturatest;
using testsupport::messages;

namespace {

class FatturaElettronicaPratica : public FatturaPraticaTest
{
protected:
    void SetUp() override
    {
        fatturaelettronica::declareEinvoiceTables();
        FatturaPraticaTest::SetUp();
        Database::open("Tabelle.mdb")
            ->execute("UPDATE [Parametri] SET [IdPaese] = 'IT', [CodiceTrasmittente] = '01234567897'");
        addRow("Tabelle.mdb", "Intestazione",
               {{"Ragione Sociale", "Autosalone Rossi S.r.l."},
                {"Partita iva", "01234567897"},
                {"Nazione", "IT - ITALIA"},
                {"RegimeFiscale", "RF01"},
                {"Indirizzo", "Via Emilia"},
                {"Civico", "12"},
                {"CAP", "47121"},
                {"Città", "Forlì"},
                {"Provincia", "FC"}});
        addRow("Clienti.mdb", "Clienti",
               {{"Nome", "Mario"},
                {"Cognome", "Rossi"},
                {"PIva", "12345678903"},
                {"Nazione", "IT - ITALIA"},
                {"CodiceDest", "ABC1234"},
                {"Indirizzo", "Via Roma"},
                {"Civico", "1"},
                {"CAP", "00100"},
                {"Città", "Roma"},
                {"Provincia", "RM - Roma"}});
    }

    // A saved invoice of two lines for customer 1, paid by bank transfer.
    frmPratica *salvata(bool margine)
    {
        frmPratica *w = apriVendita(10000, margine);
        scrivi(w, "Text26", "1");
        archivio1(w);
        crea(w);
        scrivi(w, "Text16", "Passaggio di proprietà");
        prezzo(w, 21, "500,00");
        w->Combo(7)->setCurrentIndex(1);
        w->Combo(6)->setCurrentIndex(4);
        salvaFattura(w);
        messages().clear();
        return w;
    }

    void creaElettronica(frmPratica *w) { w->findChild<QPushButton *>("Command24")->click(); }

    static QStringList inFatture()
    {
        return QDir(fatturaelettronica::cartellaFatture())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    static QStringList valori(const QByteArray &xml, const QString &name)
    {
        QStringList out;
        QXmlStreamReader r(xml);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name)
                out << r.readElementText(QXmlStreamReader::SkipChildElements);
        return out;
    }

    static bool accettato(const QString &path)
    {
        QProcess p;
        p.start("xmllint",
                {"--noout", "--nonet", "--schema",
                 QStringLiteral(RUK_SOURCE_DIR "/resources/xsd/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"),
                 path});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

} // namespace

TEST_F(FatturaElettronicaPratica, TheSavedInvoiceBecomesOneFileWithEveryDescribedLine)
{
    struct Caso {
        bool margine;
        QStringList aliquote, natura, imponibile, imposta, totale;
    };
    const Caso casi[] = {
        {false, {"22.00", "22.00", "22.00"}, {}, {"10500.00"}, {"2310.00"}, {"12810.00"}},
        {true, {"0.00", "0.00", "0.00"}, {"N5", "N5", "N5"}, {"10500.00"}, {"0.00"}, {"10500.00"}},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.margine);
        frmPratica *w = salvata(c.margine);
        creaElettronica(w);
        ASSERT_EQ(messages().size(), 1);
        const QString nome = QStringLiteral("IT01234567897_0000%1.xml").arg(++n);
        EXPECT_EQ(messages()[0].text, "Fattura Elettronica Creata !!!!\n" + nome);
        ASSERT_TRUE(inFatture().contains(nome)) << inFatture().join(' ').toStdString();
        const QString path = QDir(fatturaelettronica::cartellaFatture()).filePath(nome);
        EXPECT_TRUE(accettato(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        EXPECT_EQ(valori(xml, "NumeroLinea"), (QStringList{"1", "2"}));
        EXPECT_EQ(valori(xml, "PrezzoTotale"), (QStringList{"10000.00", "500.00"}));
        EXPECT_EQ(valori(xml, "AliquotaIVA"), c.aliquote);
        EXPECT_EQ(valori(xml, "Natura"), c.natura);
        EXPECT_EQ(valori(xml, "ImponibileImporto"), c.imponibile);
        EXPECT_EQ(valori(xml, "Imposta"), c.imposta);
        EXPECT_EQ(valori(xml, "ImportoTotaleDocumento"), c.totale);
        EXPECT_EQ(valori(xml, "ProgressivoInvio"), QStringList{nome.mid(14, 5)});
        EXPECT_EQ(valori(xml, "CondizioniPagamento"), QStringList{"TP02"});
        EXPECT_EQ(valori(xml, "ModalitaPagamento"), QStringList{"MP05"});
        EXPECT_EQ(valori(xml, "Cognome"), QStringList{"ROSSI"});
        w->close();
    }
}

// The vehicle's line is one text on the tab, on paper, in the register and in
// the electronic file, with the plate and the chassis each standing apart.
TEST_F(FatturaElettronicaPratica, TheVehicleLineIsOneTextOnTheTabOnPaperInTheRegisterAndInTheFile)
{
    frmPratica *w = apriVendita(10000);
    scrivi(w, "Text26", "1");
    scrivi(w, "Text7", "Panda 1.2 Lounge Easy 5 porte");
    scrivi(w, "txtFields(2)", "ZFA31200000123456");
    archivio1(w);
    crea(w);
    const QString riga =
        "Vendita veicolo:FIAT Panda 1.2 Lounge Easy 5 porte - Targa: AB123CD - Telaio n°: ZFA31200000123456";
    EXPECT_EQ(t(w, 15), riga);
    salvaFattura(w);
    ASSERT_EQ(fattureIva().size(), 1);
    EXPECT_EQ(fattureIva()[0].value("Descrizione1"), QVariant(riga));

    // On paper the line may wrap, word by word.
    ScopedPrintRecorder rec;
    w->Command(17)->click();
    QStringList stampate;
    for (const PrintItem &i : rec.items())
        if (i.kind == PrintItem::Text && i.xMm < 20 && i.yMm >= 135 && i.yMm < 152)
            stampate << i.text;
    EXPECT_EQ(stampate.join(' ').simplified(), riga);

    messages().clear();
    creaElettronica(w);
    ASSERT_EQ(inFatture().size(), 1) << messaggi();
    const QString path = QDir(fatturaelettronica::cartellaFatture()).filePath(inFatture().first());
    EXPECT_TRUE(accettato(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList descrizioni = valori(f.readAll(), "Descrizione");
    ASSERT_FALSE(descrizioni.isEmpty());
    // The file writes its texts in capitals.
    EXPECT_EQ(descrizioni.first(), riga.toUpper());
}

TEST_F(FatturaElettronicaPratica, BeforeSavingOrWithoutABuyerItSaysSoAndWritesNothing)
{
    frmPratica *w = apriVendita(10000);
    archivio1(w);
    crea(w);
    creaElettronica(w);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Salvare prima la fattura con Salva Fattura !!!");
    w->close();

    // Saved while the dossier had no buyer: the invoice names none.
    messages().clear();
    w = apriVendita(10000);
    archivio1(w);
    crea(w);
    salvaFattura(w);
    messages().clear();
    creaElettronica(w);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("non indica il cliente: fattura elettronica non creata"))
        << messages()[0].text.toStdString();
    EXPECT_TRUE(inFatture().isEmpty());
}

// An invoice dated after today (its date changed in the register) is
// written only on a deliberate Sì: the exchange system refuses it until then.
TEST_F(FatturaElettronicaPratica, AnInvoiceDatedAfterTodayIsWrittenOnlyWhenConfirmed)
{
    frmPratica *w = salvata(false);
    const QDate domani = QDate::currentDate().addDays(1);
    {
        auto fatt = Database::open("FattureIva.mdb")->openRecordset("FattureIva");
        fatt->edit();
        fatt->setValue("DataFattura", domani);
        fatt->update();
    }
    for (const int risposta : {int(vb::No), int(vb::Yes)}) {
        messages().clear();
        testsupport::answerNext({risposta, vb::OK});
        creaElettronica(w);
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_TRUE(messages()[0].text.startsWith(
            QStringLiteral("La fattura è datata %1, dopo oggi").arg(dataconv::formatDate(domani))))
            << messaggi();
        EXPECT_TRUE(messages()[0].style & vb::DefaultButton2);
        EXPECT_EQ(messages().size(), risposta == vb::Yes ? 2 : 1) << messaggi();
        EXPECT_EQ(inFatture().size(), risposta == vb::Yes ? 1 : 0);
    }
}

// The buyer is the one the invoice was saved for, and only this dossier's
// invoice is written from it.
TEST_F(FatturaElettronicaPratica, TheFileGoesToTheSavedBuyerAndOnlyForThisDossiersInvoice)
{
    addRow("Clienti.mdb", "Clienti",
           {{"Denominazione", "Bianchi S.p.A."},
            {"PIva", "01234567897"},
            {"Nazione", "IT - ITALIA"},
            {"CodiceDest", "XYZ9876"},
            {"Indirizzo", "Via Po"},
            {"CAP", "10100"},
            {"Città", "Torino"},
            {"Provincia", "TO - Torino"}}); // 2
    frmPratica *w = salvata(false);
    // The dossier's buyer changed after the invoice was saved.
    scrivi(w, "Text26", "2");
    creaElettronica(w);
    ASSERT_EQ(messages().size(), 1);
    ASSERT_TRUE(messages()[0].text.startsWith("Fattura Elettronica Creata !!!!")) << messaggi();
    const QString path = QDir(fatturaelettronica::cartellaFatture()).filePath(inFatture().value(0));
    EXPECT_TRUE(accettato(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_EQ(valori(xml, "Cognome"), QStringList{"ROSSI"});
    EXPECT_TRUE(valori(xml, "Denominazione").filter("BIANCHI").isEmpty());

    // Another dossier's invoice number typed into N° FATTURA.
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 50},
            {"TipoFattura", "2026"},
            {"DataFattura", QDate(2026, 3, 1)},
            {"FlagFattura", "2"},
            {"Riferimento Pratica", "999"},
            {"CodiceCliente", "2"},
            {"Descrizione1", "Altra vendita"},
            {"Costo", QVariant::fromValue(Currency::fromUnits(100))},
            {"Imponibile", "100,00"},
            {"Iva", "22,00"},
            {"Totale", "122,00"}});
    for (const char *altra : {"50/2026", " 50 / 2026 "}) {
        SCOPED_TRACE(altra);
        w->txtFields(26)->setText(altra);
        messages().clear();
        creaElettronica(w);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, "La fattura n. 50/2026 è della pratica n. 999, non di questa pratica: "
                                      "fattura elettronica non creata !!!");
        EXPECT_EQ(inFatture().size(), 1);
    }
}

// A dossier invoiced earlier and opened again: its invoice panel is locked,
// the electronic invoice is not.
TEST_F(FatturaElettronicaPratica, AnInvoicedDossierOpenedAgainStillWritesItsFile)
{
    frmPratica *w = salvata(false);
    ASSERT_TRUE(w->salva()) << messaggi();
    w->close();
    messages().clear();

    w = apri(m_id);
    pratica::collegaFatturaPratica(w);
    QPushButton *b = w->findChild<QPushButton *>("Command24");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
    b->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Fattura Elettronica Creata !!!!\nIT01234567897_00001.xml");
    // A resend takes the next number.
    messages().clear();
    b->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Fattura Elettronica Creata !!!!\nIT01234567897_00002.xml");
    EXPECT_EQ(inFatture(), (QStringList{"IT01234567897_00001.xml", "IT01234567897_00002.xml"}));

    // An invoice of the vehicle invoice window is written by that window.
    w->txtFields(26)->setText("12 2024");
    messages().clear();
    b->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("La fattura di questa pratica è stata fatta dalla finestra"));
    EXPECT_EQ(inFatture().size(), 2);
}

namespace {

// Every element of a file with its path and text, in file order, but the
// sending number, which each file takes anew.
QStringList contenuto(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<illeggibile>")};
    QStringList out, percorso;
    QXmlStreamReader r(&f);
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement)
            percorso << r.name().toString();
        else if (t == QXmlStreamReader::EndElement)
            percorso.removeLast();
        else if (t == QXmlStreamReader::Characters && !r.isWhitespace() &&
                 percorso.value(percorso.size() - 1) != QLatin1String("ProgressivoInvio"))
            out << percorso.join('/') + '=' + r.text().toString();
    }
    return out;
}

QString percorsoFile(const QString &nome)
{
    return QDir(fatturaelettronica::cartellaFatture()).filePath(nome);
}

} // namespace

// "Salva Fattura" stores what the file is made from: the payment and the
// document type. Sent again after the dossier was opened again, or from the
// vehicle invoice window, the invoice is the same document.
TEST_F(FatturaElettronicaPratica, EveryResendIsTheSameDocument)
{
    frmPratica *w = salvata(false);
    const QVariantMap fattura = fattureIva().value(0);
    EXPECT_EQ(fattura.value("TipoDocumento"), "TD01 - Fattura");
    EXPECT_EQ(fattura.value("CondizioniPagamento"), "TP02 - Pagamento completo");
    EXPECT_EQ(fattura.value("ModalitaPagamento"), "MP05 - Bonifico");
    EXPECT_EQ(fattura.value("ImportoPagamento"), "12.810,00");
    creaElettronica(w);
    ASSERT_TRUE(inFatture().contains("IT01234567897_00001.xml")) << messaggi();
    const QStringList prima = contenuto(percorsoFile("IT01234567897_00001.xml"));
    EXPECT_TRUE(
        prima.contains("FatturaElettronica/FatturaElettronicaBody/DatiPagamento/CondizioniPagamento=TP02"));
    ASSERT_TRUE(w->salva()) << messaggi();
    w->close();

    // Opened again, with other payment boxes on the tab.
    w = apri(m_id);
    pratica::collegaFatturaPratica(w);
    w->Combo(7)->setCurrentIndex(-1);
    w->Combo(6)->setCurrentIndex(-1);
    messages().clear();
    creaElettronica(w);
    ASSERT_TRUE(inFatture().contains("IT01234567897_00002.xml")) << messaggi();
    EXPECT_EQ(contenuto(percorsoFile("IT01234567897_00002.xml")), prima);

    // The vehicle invoice window's command writes the same invoice.
    const fatturaelettronica::EsitoFatturaElettronica e =
        fatturaelettronica::creaDaRegistro(RegistroFatture::FattureIva, "1", annoCorrente());
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    EXPECT_TRUE(accettato(e.percorso));
    EXPECT_EQ(contenuto(e.percorso), prima);
}

// "Modifica" in the vehicle invoice window on an invoice the dossier's tab
// made: the plate look-up leaves its lines alone, a save never leaves lines
// and totals apart, and an invoice with a file is edited only after a warning.
TEST_F(FatturaElettronicaPratica, ModificaKeepsTheLinesOfTheDossierInvoice)
{
    frmPratica *p = salvata(false);
    ASSERT_TRUE(p->salva()) << messaggi();
    const QVariantMap salvata = fattureIva().value(0);
    ASSERT_EQ(salvata.value("Imponibile"), "10.500,00");

    frmFatturaVeicoli *w = form<frmFatturaVeicoli>();
    w->vaiAllUltima();
    w->show();
    messages().clear();
    w->Command1->click();
    ASSERT_EQ(w->stato(), FormFattura::Stato::Modifica) << messaggi();
    lasciaCasella(w->txtFields(10));
    EXPECT_EQ(w->Text3->text(), "10.500,00");
    EXPECT_EQ(w->Text5->text(), "12.810,00");
    w->txtFields(6)->setText("ROSSI MARIO SRL");
    ASSERT_TRUE(w->salva()) << messaggi();
    QVariantMap dopo = fattureIva().value(0);
    for (const char *campo :
         {"Costo", "Costo1", "Descrizione1", "Descrizione2", "Imponibile", "Iva", "Totale"})
        EXPECT_EQ(dopo.value(campo), salvata.value(campo)) << campo;
    EXPECT_EQ(dopo.value("Cliente"), "ROSSI MARIO SRL");

    // Totals that no longer add up the lines are refused.
    w->Command1->click();
    w->Text3->setText("8.800,00");
    w->Text4->setText("1.936,00");
    w->Text5->setText("10.736,00");
    messages().clear();
    EXPECT_FALSE(w->salva());
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().text.contains("si cambiano nella pratica")) << messaggi();
    EXPECT_EQ(fattureIva().value(0).value("Imponibile"), "10.500,00");
    // "Salvare ???" No: the edit is dropped and the window closes.
    testsupport::answerNext({vb::No});
    w->cmdChiudi->click();
    testsupport::pump();

    // With its file made, Modifica warns first; No (the default) edits nothing.
    const fatturaelettronica::EsitoFatturaElettronica e =
        fatturaelettronica::creaDaRegistro(RegistroFatture::FattureIva, "1", annoCorrente());
    ASSERT_TRUE(e.ok) << e.messaggio.toStdString();
    w = form<frmFatturaVeicoli>();
    w->vaiAllUltima();
    w->show();
    messages().clear();
    testsupport::answerNext({vb::No});
    w->Command1->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains(e.nomeFile));
    EXPECT_EQ(messages()[0].style & vb::DefaultButton2, vb::DefaultButton2);
    EXPECT_EQ(w->stato(), FormFattura::Stato::Consultazione);
    w->unload();
}
