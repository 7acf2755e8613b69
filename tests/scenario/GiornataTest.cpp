// An operator's day across the whole program, in one process that links every
// area as the program does: what the area tests cannot see (two types of one
// name, printer state left by another printout, numbers shared between the
// registers, a dossier's sale that names another register's invoice).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include "AccountingTables.h"
#include "ArchivioConcessionario.h"
#include "Contabilita.h"
#include "ClientiTable.h"
#include "ContrattiTables.h"
#include "DataControl.h"
#include "DatiFatturaElettronica.h"
#include "Database.h"
#include "DossierTables.h"
#include "FatturaElettronica.h"
#include "FiltroElenchi.h"
#include "Form.h"
#include "FormsTables.h"
#include "Generale.h"
#include "InvoicingTables.h"
#include "LegamiSani.h"
#include "MDIForm1.h"
#include "MsgBox.h"
#include "PictureButton.h"
#include "Printer.h"
#include "Recordset.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "SalesTables.h"
#include "Scadenze.h"
#include "Settings.h"
#include "ShellTables.h"
#include "SuspensionTables.h"
#include "TestSupport.h"
#include "TutteLeTabelle.h"
#include "frmElenchi.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"
#include "frmFatturaVeicoli.h"
#include "frmPratica.h"
#include "frmPrimaNota.h"

using namespace registrifatture;

using testsupport::addRow;
using testsupport::answerNext;
using testsupport::messages;
using testsupport::rowsOf;

namespace {

// Delivers the focus-out event straight to the box, with Tab as the reason, so whatever the window
// does on leaving a field runs without the test window needing the real keyboard focus.
// sendEvent() is synchronous: that work is done when this returns.
void lascia(QWidget *box)
{
    QFocusEvent ev(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &ev);
}

// Runs an outside program to its end, at most 60 seconds, and returns what it wrote, standard
// output first and standard error after it. A caller that passes no codice can tell a failure only
// from the text.
QString esegui(const QString &programma, const QStringList &argomenti, int *codice = nullptr)
{
    QProcess p;
    p.start(programma, argomenti);
    const bool finito = p.waitForFinished(60000);
    // exitCode() means something only after a normal exit, so a program that could not start, ran
    // out of time or crashed gives -1, which no caller can mistake for the 0 of success.
    if (codice)
        *codice = finito && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// The schema the program ships, never a copy beside the repository.
QString schema()
{
    return QStringLiteral(RUK_SOURCE_DIR "/resources/xsd/Schema_del_file_xml_FatturaPA_v1.2.2.xsd");
}

// The text of every element with this name, at any depth and in document order; an empty list when
// there is none. The name is compared without its namespace prefix. A malformed file ends the loop
// too, as the reader reports atEnd() after an error, and what was read until then is returned.
QStringList valori(const QByteArray &xml, const QString &nome)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nome)
            out << r.readElementText(QXmlStreamReader::SkipChildElements);
    return out;
}

// The page size of a PDF ("595 x 842") and its text.
QString formato(const QString &pdf)
{
    // pdfinfo gives the size in points with decimals: A4 is about 595.28 x 841.89, which rounds to
    // "595 x 842". When the pattern is not found the raw output is returned instead, so a failed
    // comparison shows what pdfinfo said.
    const QString info = esegui(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+))")).match(info);
    return m.hasMatch() ? QStringLiteral("%1 x %2")
                              .arg(qRound(m.captured(1).toDouble()))
                              .arg(qRound(m.captured(2).toDouble()))
                        : info;
}
QString testoPdf(const QString &pdf)
{
    // The final "-" sends the text to standard output, where esegui() collects it; -layout keeps
    // words that stand side by side on the page on one line.
    return esegui(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// One customer, three dossiers already bought, and the static helpers that work the windows as an
// operator does. The helpers that return a value use EXPECT, since an ASSERT can only stand in a
// function returning void.
class Giornata : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        // Every area's tables, as the program declares them at start.
        programma::declareAllTables();
        DataFolderTest::SetUp();
        // The hooks between the areas, as the program's start sets them.
        scadenze::collegaContabilita();
        // Placed under the test's own data folder, hence after DataFolderTest::SetUp(), so the run
        // does not depend on a password file configured elsewhere.
        Settings::instance().setPasswordFile(QDir(dataDir()).filePath(QStringLiteral("config/Utpw.pd")));

        testsupport::parametriConcessionario();
        testsupport::intestazioneConcessionario();
        // The customer must exist before the dossiers below, which are given its code. Their
        // plates are the ones typed later: EE201EE in the vehicle window, EE202EE in the
        // commission window, MM203MM in the margin-scheme window. Only the last has IvaAcquisto
        // set to true.
        cliente = testsupport::clienteConcessionario();
        // Vehicles bought earlier: one with VAT, one under the margin scheme.
        for (const auto &[rif, targa, margine] :
             {std::tuple{201, "EE201EE", false}, std::tuple{202, "EE202EE", false},
              std::tuple{203, "MM203MM", true}})
            testsupport::praticaConcessionario(rif, QString::fromLatin1(targa), cliente,
                                               {{"Marca", "FIAT"},
                                                {"Modello", "PANDA 1.2 Lounge"},
                                                {"Telaio", QStringLiteral("ZFA%1").arg(rif)},
                                                {"IvaAcquisto", margine},
                                                {"PrezzoAcquisto", 6000},
                                                {"PrezzoVendita", 9000},
                                                {"DataCarico", QDate::currentDate()}});
    }

    // Presses a button of the main window by its name. A missing or disabled button ends only this
    // function, not the test that called it: the failure is recorded and the caller goes on to its
    // next line.
    static void premi(MDIForm1 *m, const char *nome)
    {
        PictureButton *b = m->pulsante(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        ASSERT_TRUE(b->isEnabled()) << nome;
        b->click();
    }

    template <class W> static W *aperta()
    {
        // Checked before form<W>(), which also serves to obtain windows that no button has opened:
        // asked the other way round, the check could no longer tell whether the button did its
        // work.
        EXPECT_TRUE(formLoaded<W>());
        W *w = form<W>();
        w->show();
        return w;
    }

    // The electronic invoice just written: its message shown and closed, the
    // file named in it.
    static QString fileCreato()
    {
        // Exactly one message is accepted, so callers must clear messages() just before the click
        // that writes the file; a text left from an earlier step would fail here.
        const QStringList t = testsupport::messageTexts();
        EXPECT_EQ(t.size(), 1) << t.join('|').toStdString();
        const QString primo = t.value(0);
        EXPECT_TRUE(primo.startsWith(QStringLiteral("Fattura Elettronica Creata !!!!")))
            << primo.toStdString();
        // Sorting by QDir::Time puts the newest file first, so the first entry is the one just
        // written. The name comes from the folder, not from the message, and is empty when the
        // folder holds no XML file.
        const QStringList inFatture = QDir(fatturaelettronica::cartellaFatture())
                                          .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Time);
        return inFatture.value(0);
    }

    // One invoice of a window: type, plate, save, then its electronic invoice.
    static QString fatturaInFinestra(FormFattura *w, int opzione, const QString &targa,
                                     const QString &imponibile = {})
    {
        messages().clear();
        // Zero leaves the window on the type it already has, as the margin-scheme invoice does;
        // the other callers name the option to click.
        if (opzione > 0)
            w->Option(opzione)->click();
        w->cmdInserisci->click();
        // The box has to be left after the typing, because setting or typing text alone sends no
        // focus-out event.
        QTest::keyClicks(w->txtFields(10), targa);
        lascia(w->txtFields(10));
        if (!imponibile.isEmpty()) {
            // Comes after the plate has been left, so that the amount given here stands over
            // anything the window filled in for that vehicle.
            w->Text3->setText(imponibile);
            lascia(w->Text3);
        }
        EXPECT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
        // Cleared a second time because fileCreato() counts the messages, and whatever the save
        // showed would be counted with them.
        messages().clear();
        w->Command5->click();
        return fileCreato();
    }

    // The code of the customer made in SetUp(), given to the bought dossiers and typed again in
    // the tests.
    QString cliente;
};

// The steps build on one another and cannot be reordered: each leaves records, numbers and printer
// state for the next. scritti collects the name of each electronic invoice as it is made, to be
// compared with the folder at the end. After the steps that change data, the two consistency
// checks must together give an empty text, so a failure names the step that broke the links or
// rules.
TEST_F(Giornata, UnaGiornataDiLavoroAttraversoIlProgramma)
{
    MDIForm1 *m = form<MDIForm1>();
    ASSERT_TRUE(m->avvia());
    m->show();
    // The later steps read real PDF files through lastPdfFile(), so no recorder may stand in for
    // the printer, and the day starts from default settings rather than those of an earlier test.
    Printer::instance().setRecorder(nullptr);
    Printer::instance().restoreDefaults();
    QStringList scritti;

    // Morning: a car bought, typed into a new dossier and saved.
    premi(m, "cmdInserimentoPratica");
    frmPratica *p = aperta<frmPratica>();
    casellapratica::scrivi(p, casellapratica::nome(casellapratica::Targa), QStringLiteral("GG123HH"));
    casellapratica::scrivi(p, casellapratica::Marca, QStringLiteral("LANCIA"));
    casellapratica::scrivi(p, casellapratica::Modello, QStringLiteral("YPSILON Gold"));
    casellapratica::scrivi(p, casellapratica::nome(casellapratica::Telaio), QStringLiteral("ZLA123"));
    // Amounts are typed the Italian way, with a dot for thousands and a comma for decimals:
    // "7.000,00" is seven thousand.
    casellapratica::scrivi(p, casellapratica::nome(casellapratica::PrezzoAcquisto),
                           QStringLiteral("7.000,00"));
    casellapratica::scrivi(p, casellapratica::nome(casellapratica::PrezzoVendita),
                           QStringLiteral("10.000,00"));
    ASSERT_TRUE(p->salva()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "after the new dossier";

    // Sold the same day to a customer of the register and invoiced from the
    // dossier's invoice tab, then its electronic invoice; the message closed.
    casellapratica::scrivi(p, casellapratica::CodIntestatario, cliente);
    // The apostrophe and the accented letter travel through the queries, the register and the XML
    // file, so a missing quote or a wrong encoding on that path shows up in the checks.
    casellapratica::scrivi(p, casellapratica::IntCognome, QStringLiteral("D'Annunzio"));
    casellapratica::scrivi(p, casellapratica::IntNome, QStringLiteral("Nicolò"));
    casellapratica::scrivi(p, casellapratica::CodFiscIntestatario, QStringLiteral("DNNNCL70A01L219V"));
    ASSERT_TRUE(p->salva()) << testsupport::messageTexts().join('|').toStdString();
    messages().clear();
    p->optArchivio(1)->setChecked(true);
    p->cmdCreaFattura()->click();
    p->Combo(7)->setCurrentIndex(1);
    p->Combo(6)->setCurrentIndex(4);
    p->cmdSalvaFattura()->click();
    // The save of the invoice may have shown messages of its own, and fileCreato() wants only the
    // one about the electronic invoice.
    messages().clear();
    p->cmdFatturaElettronica()->click();
    scritti << fileCreato();
    testsupport::pump();
    // Saved again once the invoice and its file exist, so that the consistency check below looks
    // at the dossier as stored with its sale.
    ASSERT_TRUE(p->salva()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "after the dossier's invoice";
    // Closing is completed only when pending events have run, so pump() comes before the next
    // window is opened.
    p->close();
    testsupport::pump();

    // One invoice in each of the three invoice windows, each with its file.
    premi(m, "Command13");
    frmFatturaVeicoli *veicoli = aperta<frmFatturaVeicoli>();
    veicoli->vaiAllUltima();
    scritti << fatturaInFinestra(veicoli, 2, QStringLiteral("EE201EE"));
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "after the vehicle invoice";
    premi(m, "Command16");
    frmFatturaIva1 *provvigioni = aperta<frmFatturaIva1>();
    provvigioni->vaiAllUltima();
    // The only one of the three windows whose taxable amount the test enters itself; for the other
    // two the imponibile argument stays empty and Text3 is not touched.
    scritti << fatturaInFinestra(provvigioni, 4, QStringLiteral("EE202EE"), QStringLiteral("1.000,00"));
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "after the commission invoice";
    // Its instalments, then a TOTALE below them refused, whatever writes it.
    const auto provvigione = scadenze::fatturaMemorizzata(
        RegistroFatture::FattureIva1, provvigioni->txtFields(0)->text(), provvigioni->txtFields(15)->text());
    // Both are needed: the invoice has to be found in the register, and its total has to be
    // present, since the instalment below is built from it.
    ASSERT_TRUE(provvigione && provvigione->totale);
    // A single instalment for the whole total, due in thirty days, so instalments and invoice
    // agree to the cent before the total is attacked from below.
    scadenze::salvaRate(*provvigione, {{1, QDate::currentDate().addDays(30), *provvigione->totale, {}}},
                        QDate::currentDate());
    // The statement goes straight to the table without passing through the window, so the refusal
    // must come from the database layer. With 1.000,00 taxable, a total of 1,00 lies well below
    // the instalment just stored, and the error must also leave the old total in place for the
    // check that follows.
    EXPECT_THROW(Database::open(databaseRegistro(RegistroFatture::FattureIva1))
                     ->execute(QStringLiteral("update [%1] set [Totale] = '1,00'")
                                   .arg(tabellaRegistro(RegistroFatture::FattureIva1))),
                 DbError);
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "after the commission invoice's instalments";
    premi(m, "Command14");
    frmFatturaSenza *margine = aperta<frmFatturaSenza>();
    margine->vaiAllUltima();
    scritti << fatturaInFinestra(margine, 0, QStringLiteral("MM203MM"));
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "after the margin-scheme invoice";

    // A mistake: the vehicle invoice deleted after its file was made (the
    // warning says so; the dossier's sale undone), then made again: it takes
    // a new number, never the one that had a file.
    veicoli->vaiAllUltima();
    // Read before the deletion, since afterwards the window no longer shows this invoice; it is
    // compared with the number given to the new one.
    const QString cancellato = veicoli->txtFields(0)->text();
    messages().clear();
    // The answers are queued before the click because the questions come up while the click is
    // being handled. The first text shown has to be the one that speaks of a credit note.
    testsupport::answerNext({vb::Yes, vb::Yes});
    veicoli->Command4->click();
    EXPECT_TRUE(testsupport::messageTexts().value(0).contains(QStringLiteral("nota di credito")))
        << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "after the invoice deleted";
    // The same plate can be sold again only because deleting the invoice undid the dossier's sale.
    // The file of the deleted invoice stays in the folder, so its name stays in scritti too.
    scritti << fatturaInFinestra(veicoli, 2, QStringLiteral("EE201EE"));
    EXPECT_NE(veicoli->txtFields(0)->text(), cancellato);
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "after the invoice made again";
    // The dossier's invoice sent again from the vehicle window: the same document.
    const fatturaelettronica::EsitoFatturaElettronica reinvio = fatturaelettronica::creaDaRegistro(
        RegistroFatture::FattureIva, QStringLiteral("1"), QDate::currentDate().toString("yyyy"));
    // Invoice 1 of FattureIva is the dossier's, the first one written to that register today.
    // Sending it again makes one more file but no new document, which the counts at the end rely
    // on.
    EXPECT_TRUE(reinvio.ok) << reinvio.messaggio.toStdString();
    scritti << reinvio.nomeFile;

    // Afternoon: the cash book (landscape) and a listing printed.
    addRow("PrimaNota.mdb", "PrimaNota",
           {{"DataMovimento", QDate::currentDate()},
            {"Nominativo", "D'Annunzio Nicolò"},
            {"Descrizione", "Acconto su vettura"},
            {"Dare", 1000}});
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "after the cash-book movement";
    premi(m, "Command15");
    frmPrimaNota *cassa = aperta<frmPrimaNota>();
    // From yesterday to tomorrow, so today's movement falls inside the range even if midnight
    // passes during the run.
    cassa->Text1->setText(QDate::currentDate().addDays(-1).toString("dd/MM/yyyy"));
    cassa->Text2->setText(QDate::currentDate().addDays(1).toString("dd/MM/yyyy"));
    cassa->stampa();
    const QString pdfCassa = Printer::instance().lastPdfFile();
    ASSERT_TRUE(QFile::exists(pdfCassa));
    EXPECT_TRUE(testoPdf(pdfCassa).contains(QStringLiteral("Acconto su vettura")));

    const QString annoCorrente = QDate::currentDate().toString("yyyy");
    const elenchi::EsitoFiltro filtro =
        elenchi::preparaFiltro(elenchi::modiElenco(), {QStringLiteral("2000"),
                                                       QStringLiteral("01/01/") + annoCorrente,
                                                       QStringLiteral("31/12/") + annoCorrente,
                                                       {}});
    // The filter yields either a selection or some other outcome; stopping here keeps the std::get
    // below from throwing on the latter.
    ASSERT_TRUE(std::holds_alternative<elenchi::SelezioneElenco>(filtro));
    frmElenchi *elenco = form<frmElenchi>();
    ASSERT_TRUE(elenco->apri(std::get<elenchi::SelezioneElenco>(filtro)));
    elenco->Command1->click();
    const QString pdfElenco = Printer::instance().lastPdfFile();
    // A name different from the cash book's proves that the listing made a printout of its own,
    // and that the existence check below is not looking at the earlier file.
    ASSERT_NE(pdfElenco, pdfCassa);
    ASSERT_TRUE(QFile::exists(pdfElenco));
    elenco->unload();

    // Evening: the vehicle invoice printed again, after the landscape
    // printouts: a portrait page with its totals.
    veicoli->vaiAllUltima();
    veicoli->Command2->click();
    const QString pdfFattura = Printer::instance().lastPdfFile();
    ASSERT_NE(pdfFattura, pdfElenco);
    // The order of the figures counts as much as their size: a portrait page is narrower than it
    // is tall, so a landscape setting left by the cash book would not give this text.
    EXPECT_EQ(formato(pdfFattura), QStringLiteral("595 x 842"));
    const QString fattura = testoPdf(pdfFattura);
    for (const char *totale : {"Totale Imponibile", "Totale Imposta", "Totale Fattura"})
        EXPECT_TRUE(fattura.contains(QString::fromLatin1(totale))) << totale << "\n" << fattura.toStdString();

    // Still running, the windows still there.
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(testsupport::legamiRotti() + testsupport::regoleInfrante(), QString())
        << "at the end of the day";

    // Every file: valid, recorded, one number per seller and year.
    const QDir fatture(fatturaelettronica::cartellaFatture());
    // Hidden files are listed as well, so a temporary file left beside the invoices would appear
    // as a name that nobody wrote.
    const QStringList inFatture = fatture.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // Compared as sets because the folder order has no meaning. A set would hide two writings that
    // returned the same name, but then the folder would hold fewer files and the count of six
    // below would fail.
    EXPECT_EQ(QSet<QString>(inFatture.begin(), inFatture.end()),
              QSet<QString>(scritti.begin(), scritti.end()))
        << inFatture.join(' ').toStdString();
    // One number, one document: files with one seller, year and number are
    // resends of the same invoice, equal but for their sending number.
    QHash<QString, QString> numeri;
    // Each file is first checked against the schema, then compared with any earlier file that has
    // the same number and year.
    for (const QString &nome : inFatture) {
        SCOPED_TRACE(nome.toStdString());
        int codice = -1;
        // --nonet keeps xmllint from fetching anything, and --noout drops the copy of the
        // document, so the output holds only its messages. Exit code 0 is the sole accepted
        // result.
        const QString esito =
            esegui(QStringLiteral("xmllint"),
                   {"--noout", "--nonet", "--schema", schema(), fatture.filePath(nome)}, &codice);
        EXPECT_EQ(codice, 0) << esito.toStdString();
        QFile f(fatture.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // The first Numero and Data in a FatturaPA file are those of the invoice itself;
        // references to other documents come after them. The date is in ISO form, so its first
        // four characters are the year.
        const QString numero = valori(xml, QStringLiteral("Numero")).value(0);
        const QString anno = valori(xml, QStringLiteral("Data")).value(0).left(4);
        // The register is left out of the key on purpose of the check: number 3 issued by two
        // registers in one year gives the same key twice, and the two files then differ.
        const QString chiave = numero + QLatin1Char('|') + anno;
        // The sending number is the one part that may change between two sendings of an invoice;
        // with it removed, the rest must match character for character.
        const QString documento = QString::fromUtf8(xml).remove(
            QRegularExpression(QStringLiteral("<ProgressivoInvio>[^<]*</ProgressivoInvio>")));
        if (numeri.contains(chiave)) {
            EXPECT_EQ(numeri.value(chiave), documento)
                << "two documents with the number " << numero.toStdString();
        }
        numeri.insert(chiave, documento);
    }
    // Six files: the dossier's invoice, one from each of the three windows, the vehicle invoice
    // made again, and the resend. The resend shares its key with the dossier's invoice, which
    // leaves five numbers.
    EXPECT_EQ(inFatture.size(), 6);
    EXPECT_EQ(numeri.size(), 5);

    // Every register numbers its own invoices once; every sold dossier names an
    // invoice that exists in the register its reference names.
    const RegistroFatture registri[] = {RegistroFatture::FattureIva, RegistroFatture::FattureIva1,
                                        RegistroFatture::FattureEsenti};
    // For each register, the "number/year" keys of its invoices. It is filled completely first,
    // because the dossiers below may name an invoice of any of the three registers.
    QHash<int, QSet<QString>> perRegistro;
    for (const RegistroFatture r : registri) {
        for (const QVariantMap &f : rowsOf(databaseRegistro(r), tabellaRegistro(r))) {
            // TipoFattura holds the year here, whatever its name says: the key is matched further
            // down with the number and year read from a dossier's reference.
            const QString chiave =
                f["NumeroFattura"].toString() + QLatin1Char('/') + f["TipoFattura"].toString();
            EXPECT_FALSE(perRegistro[int(r)].contains(chiave)) << chiave.toStdString();
            perRegistro[int(r)].insert(chiave);
        }
    }
    int vendute = 0;
    for (const QVariantMap &d : rowsOf("Pratiche.mdb", "Pratica")) {
        // A dossier with no sale has this field blank and is skipped; only references that hold
        // some text are followed.
        const QString testo = d["NumFatturaVendita"].toString().trimmed();
        if (testo.isEmpty())
            continue;
        ++vendute;
        SCOPED_TRACE(d["Targa"].toString().toStdString());
        // The stored text is parsed into register, number and year. Text that cannot be read as a
        // reference gives no value and stops the test, as there is no invoice to look for.
        const std::optional<RiferimentoFattura> rif = leggiRiferimento(testo);
        ASSERT_TRUE(rif.has_value()) << testo.toStdString();
        // value() returns an empty set for a register that has no invoices, so a reference to it
        // fails the check instead of adding an entry.
        EXPECT_TRUE(
            perRegistro.value(int(rif->registro)).contains(rif->numero + QLatin1Char('/') + rif->anno))
            << "sold with " << testo.toStdString();
    }
    // The car entered in the morning and the three bought earlier. EE201EE counts once although it
    // was invoiced twice, since its first sale was undone.
    EXPECT_EQ(vendute, 4);
}

} // namespace

// A free invoice with an amount in ESENTE, in the vehicle window (type 30)
// and the commission window (type 1): the amount outside VAT is excluded
// under art. 15 in the file as on paper, stamp duty above 77,47 on both, and
// the file, valid against the schema, carries the amounts the paper prints.
TEST_F(Giornata, LaFatturaLiberaConEsenteHaIlSuoFileComeLaCarta)
{
    // Each total is 1.000,00 taxable plus 220,00 VAT plus the ESENTE amount: with 100,00 it is
    // 1.320,00. The stamp duty is not in the typed total. 77,47 and 77,48 stand on either side of
    // the limit, one cent apart, and the amount in millions tries the thousands dots.
    const struct {
        int opzione;
        fatture::FinestraFattura finestra;
        const char *esente;
        const char *totale;
        bool bollo;
    } casi[] = {
        {13, fatture::FinestraFattura::Veicoli, "100,00", "1.320,00", true},
        {13, fatture::FinestraFattura::Veicoli, "77,47", "1.297,47", false},
        {13, fatture::FinestraFattura::Veicoli, "", "1.220,00", false},
        {1, fatture::FinestraFattura::Provvigioni, "12.345.678,90", "12.346.898,90", true},
        {1, fatture::FinestraFattura::Provvigioni, "77,48", "1.297,48", true},
    };
    // Turns "12.345.678,90" into "12345678.90", the form used in the file. The thousands dots must
    // go first: replacing the comma earlier would lose the new decimal point with them.
    const auto decimale = [](const QString &italiano) {
        return QString(italiano).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.esente) + " " + std::to_string(c.opzione));
        // The casts give both branches one type; pointers to two different derived classes have no
        // common type for the conditional operator.
        FormFattura *w = c.finestra == fatture::FinestraFattura::Veicoli
                             ? static_cast<FormFattura *>(form<frmFatturaVeicoli>())
                             : static_cast<FormFattura *>(form<frmFatturaIva1>());
        w->show();
        messages().clear();
        w->Option(c.opzione)->click();
        w->cmdInserisci->click();
        // The plate is left blank, as this invoice concerns no vehicle; customer, text and amounts
        // are therefore all entered by hand below.
        lascia(w->txtFields(10));
        w->txtFields(6)->setText(QStringLiteral("D'Annunzio Nicolò"));
        w->Text11->setText(cliente);
        w->txtFields(1)->setText(QStringLiteral("DNNNCL70A01L219V"));
        w->Text6->setPlainText(
            QStringLiteral("Consulenza sull'acquisto e spese anticipate per il passaggio"));
        w->Text3->setText(QStringLiteral("1.000,00"));
        w->Text4->setText(QStringLiteral("220,00"));
        w->Text1->setText(QString::fromUtf8(c.esente));
        w->Text5->setText(QString::fromUtf8(c.totale));
        ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
        // The figures the paper would print, taken from the saved invoice before its file is made;
        // everything read from the XML is compared with these rather than with the typed texts.
        const fatture::DatiStampaFattura carta = w->datiStampa();
        messages().clear();
        w->Command5->click();
        // Called for its checks on the message. The name is then taken from the window, which ties
        // the file to this invoice while the folder fills up with those of earlier cases.
        fileCreato();
        const QString nome = w->Text12->text();
        ASSERT_FALSE(nome.isEmpty());
        const QString percorso = QDir(fatturaelettronica::cartellaFatture()).filePath(nome);
        int codice = -1;
        const QString esito = esegui(QStringLiteral("xmllint"),
                                     {"--noout", "--nonet", "--schema", schema(), percorso}, &codice);
        EXPECT_EQ(codice, 0) << esito.toStdString();
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();

        // The paper's figures, in the file.
        EXPECT_EQ(valori(xml, QStringLiteral("ImportoTotaleDocumento")), QStringList{decimale(carta.totale)});
        // One taxable amount for the VAT part and, when ESENTE is filled in, a second for the
        // excluded part, in that order. An empty box must add no entry, not one of zero.
        QStringList imponibili = {decimale(carta.imponibile)};
        if (!carta.esente.isEmpty())
            imponibili << decimale(carta.esente);
        EXPECT_EQ(valori(xml, QStringLiteral("ImponibileImporto")), imponibili);
        // Only the first tax amount is compared, because the summary of the excluded part carries
        // an Imposta of its own.
        EXPECT_EQ(valori(xml, QStringLiteral("Imposta")).value(0), decimale(carta.iva));
        // N1 is expected twice, on the invoice line and again in the VAT summary; without an
        // ESENTE amount no Natura may appear at all.
        const QStringList nature = carta.esente.isEmpty() ? QStringList() : QStringList{"N1", "N1"};
        EXPECT_EQ(valori(xml, QStringLiteral("Natura")), nature);
        // The rule for the paper and the element in the file are each compared with the expected
        // case, so the two cannot drift apart. The file writes the duty as "2.00" and leaves the
        // element out when none is due.
        const std::optional<Currency> bollo = fatture::bolloFattura(carta, c.finestra);
        EXPECT_EQ(bollo.has_value(), c.bollo);
        const QStringList bolli = c.bollo ? QStringList{"2.00"} : QStringList();
        EXPECT_EQ(valori(xml, QStringLiteral("ImportoBollo")), bolli);
        // The window is unloaded and its events run, so the next case starts from a new one
        // instead of the boxes filled here.
        w->unload();
        testsupport::pump();
    }
}
