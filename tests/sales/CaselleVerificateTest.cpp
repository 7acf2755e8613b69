// Amounts, dates, times, card expiries and kilometres typed into the
// contract, rental and quote windows are checked when the record is saved:
// a wrong one is named, nothing is stored and every box keeps its text; a
// right one is stored in the one form the printouts read.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "ContrattiTables.h"
#include "PrintRecorder.h"
#include "Contratto.h"
#include "Desktop.h"
#include "SSTab.h"
#include "SalesTestUtil.h"
#include "VerificaCaselle.h"
#include "frmContratto.h"
#include "frmPraticaNolo.h"
#include "frmPreventivi.h"
#include "frmTrasporto.h"

using namespace salestest;
using namespace vendite::casellacontratto;
using testsupport::messages;
using verificacaselle::Tipo;

namespace {

// Typed text is followed from the checking functions up to the windows that use them. The first
// two tests call verificacaselle directly: normalizza() gives the stored form or no value,
// messaggio() words the refusal, and verifica() runs through a list of boxes. The others open real
// windows, put text into numbered boxes, save or print, and compare the messages, the boxes and
// the rows read back with leggi(). They share the recorded message list, cleared just before the
// action under test, and the replies prepared with answerNext(). Tests that replace the file
// opener must put a neutral one back before they end.
TEST(VerificaCaselle, EachKindTakesItsFormsAndRefusesTheRest)
{
    // Amounts, percentages, dates and times are rewritten into one form, while Peso and Chilometri
    // come back as typed: "1500.5" as an Importo becomes "1.500,50", but "45000" kilometres stay
    // "45000". A dot may group thousands or mark decimals: "45.000" passes as kilometres and
    // "45.5" does not. "29022027" is refused because 2027 is no leap year, and "2147483648"
    // because it is one more than a 32-bit signed integer holds.
    const struct {
        Tipo tipo;
        const char *testo;
        const char *atteso; // nullptr: refused
    } casi[] = {
        {Tipo::Importo, "1.234.567,891", "1.234.567,89"},
        {Tipo::Importo, "1500.5", "1.500,50"},
        {Tipo::Importo, "  ", ""},
        // Twelve whole digits, written with their dots and cents; no sign.
        {Tipo::Importo, "999.999.999.999,99", "999.999.999.999,99"},
        {Tipo::Importo, "1.000.000.000.000,00", nullptr},
        {Tipo::Importo, "99999999999999999999999", nullptr},
        {Tipo::Importo, "922.337.203.685.478", nullptr},
        {Tipo::Importo, "-500", nullptr},
        {Tipo::Importo, "0", "0,00"},
        {Tipo::ImportoConSegno, "-500", "-500,00"},
        {Tipo::ImportoConSegno, "-999.999.999.999,99", "-999.999.999.999,99"},
        {Tipo::ImportoConSegno, "-1.000.000.000.000", nullptr},
        {Tipo::Data, "05012027", "05/01/2027"},
        {Tipo::Data, "29022027", nullptr},
        {Tipo::Peso, "1.250", "1.250"},
        {Tipo::Peso, "1250,5", "1250,5"},
        {Tipo::Peso, "999.999,99", "999.999,99"},
        {Tipo::Peso, "-1250", nullptr},
        {Tipo::Peso, "12abc", nullptr},
        {Tipo::Peso, "123456789012", nullptr},
        {Tipo::Peso, "1.000.000", nullptr},
        {Tipo::Percentuale, "10", "10,00"},
        {Tipo::Percentuale, "100", "100,00"},
        {Tipo::Percentuale, "100,01", nullptr},
        {Tipo::Percentuale, "9.999.999,99", nullptr},
        {Tipo::Percentuale, "-5", nullptr},
        {Tipo::Importo, "abc", nullptr},
        {Tipo::Importo, "1e309", nullptr},
        {Tipo::Importo, "dieci", nullptr},
        {Tipo::Data, "5/3/26", "05/03/2026"},
        {Tipo::Data, "31/02/2026", nullptr},
        {Tipo::Data, "abc", nullptr},
        {Tipo::Data, "12:30", nullptr},
        {Tipo::Data, "05/03/2026 12:30", nullptr},
        {Tipo::Ora, "9.30", "09:30"},
        {Tipo::Ora, "23:59", "23:59"},
        {Tipo::Ora, "25:00", nullptr},
        {Tipo::Ora, "9", nullptr},
        {Tipo::MeseAnno, "5/27", "05/2027"},
        {Tipo::MeseAnno, "12/2030", "12/2030"},
        {Tipo::MeseAnno, "13/2027", nullptr},
        {Tipo::MeseAnno, "31/05/2027", nullptr},
        {Tipo::Chilometri, "45.000", "45.000"},
        {Tipo::Chilometri, "45000", "45000"},
        {Tipo::Chilometri, "12,5", nullptr},
        {Tipo::Chilometri, "-5", nullptr},
        {Tipo::Chilometri, "mille", nullptr},
        {Tipo::Chilometri, "€ 5", nullptr},
        {Tipo::Chilometri, "45.5", nullptr},
        {Tipo::Chilometri, "1.000.000", "1.000.000"},
        {Tipo::Chilometri, "2.147.483.647", "2.147.483.647"},
        {Tipo::Chilometri, "2147483648", nullptr},
        {Tipo::Quantita, "99999999999", nullptr},
        {Tipo::Numero, "007", "7"},
        {Tipo::Numero, "2147483647", "2147483647"},
        {Tipo::Numero, "2147483648", nullptr},
        {Tipo::Numero, "0", nullptr},
        {Tipo::Numero, "-5", nullptr},
        {Tipo::Numero, "1.000", nullptr},
        {Tipo::Numero, "12abc", nullptr},
        {Tipo::Anno, "2026", "2026"},
        {Tipo::Anno, "26", nullptr},
        {Tipo::Anno, "20266", nullptr},
        {Tipo::Anno, "-202", nullptr},
    };
    for (const auto &c : casi) {
        const std::optional<QString> t = verificacaselle::normalizza(c.tipo, QString::fromUtf8(c.testo));
        if (c.atteso) {
            // An assertion rather than an expectation, because the next line dereferences the
            // optional.
            ASSERT_TRUE(t.has_value()) << c.testo;
            EXPECT_EQ(*t, QString::fromUtf8(c.atteso)) << c.testo;
        } else {
            // The streamed text is evaluated only when the check fails, which is when t holds a
            // value, so the dereference never meets an empty optional.
            EXPECT_FALSE(t.has_value()) << c.testo << " gave " << t->toStdString();
        }
    }
    EXPECT_EQ(
        verificacaselle::messaggio(Tipo::Data, QStringLiteral("DATA CONTRATTO"),
                                   QStringLiteral("31/02/2026")),
        QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"DATA CONTRATTO\": 31/02/2026 !!!"));
    // A numbering's bound is the declaration's: the numbering's own words.
    const verificacaselle::Limiti fattura{0, 0, 99999999};
    // With the limit passed in, 99999999 is the last number taken and 100000000 the first refused,
    // although Numero without limits goes up to 2147483647.
    EXPECT_EQ(verificacaselle::normalizza(Tipo::Numero, QStringLiteral("99999999"), fattura), "99999999");
    EXPECT_FALSE(verificacaselle::normalizza(Tipo::Numero, QStringLiteral("100000000"), fattura));
    // The range in the message comes from the same limits given to the check, and the typed text
    // is quoted without its outer spaces.
    EXPECT_EQ(
        verificacaselle::messaggio(Tipo::Numero, QStringLiteral("N° FATTURA"), QStringLiteral(" 100000000 "),
                                   fattura),
        QStringLiteral("Numero non valido (un numero intero da 1 a 99999999) nella casella \"N° FATTURA\": "
                       "100000000 !!!"));
    // With no text to quote, the colon goes too and the message ends right after the box name.
    EXPECT_EQ(verificacaselle::messaggio(Tipo::Anno, QStringLiteral("anno"), QString()),
              QStringLiteral("Anno non valido (quattro cifre) nella casella \"anno\" !!!"));
}

TEST(VerificaCaselle, TheFirstWrongBoxStopsTheCheckAndIsNamed)
{
    const QList<verificacaselle::Controllo> controlli = {
        {3, QStringLiteral("DATA"), Tipo::Data},
        {7, QStringLiteral("IMPORTO"), Tipo::Importo},
        {9, QStringLiteral("ORA"), Tipo::Ora},
        {11, QStringLiteral("KM"), Tipo::Chilometri},
    };
    // Boxes 9 and 11 are both wrong, so the result shows that only the first in list order is
    // reported.
    QHash<int, QString> testi = {{3, "5/3/26"}, {7, "1500.5"}, {9, "25:00"}, {11, "mille"}};
    QList<int> letti;
    QList<std::pair<int, QString>> verificati;
    // The reader records each box it is asked for, which makes the order of reading and the
    // stopping point visible.
    const auto testo = [&](int n) {
        letti << n;
        return testi.value(n);
    };
    std::optional<verificacaselle::Errore> errore = verificacaselle::verifica(controlli, testo, &verificati);
    ASSERT_TRUE(errore.has_value());
    EXPECT_EQ(errore->casella, 9);
    EXPECT_EQ(errore->messaggio, QStringLiteral("Ora non valida (hh:mm) nella casella \"ORA\": 25:00 !!!"));
    EXPECT_EQ(letti, (QList<int>{3, 7, 9})); // nothing read after the wrong box
    // After a failure the list still holds the boxes that passed before the wrong one. A caller
    // must therefore look at the returned error before writing any of these values back.
    EXPECT_EQ(verificati, (QList<std::pair<int, QString>>{{3, "05/03/2026"}, {7, "1.500,50"}}));

    // Spaces around the time are dropped, and an empty kilometre box is right: it is handed back
    // as an empty text, not left out of the list.
    testi[9] = " 9.30 ";
    testi[11] = QString();
    verificati.clear();
    errore = verificacaselle::verifica(controlli, testo, &verificati);
    EXPECT_FALSE(errore.has_value());
    EXPECT_EQ(verificati,
              (QList<std::pair<int, QString>>{{3, "05/03/2026"}, {7, "1.500,50"}, {9, "09:30"}, {11, ""}}));
}

// Adds the contract tables to the common sales fixture, along with a filled-in window and a row
// count.
class ContrattoVerificato : public SalesTest
{
protected:
    // The contract tables are declared before the base SetUp so that it finds them in the schema.
    void SetUp() override
    {
        vendite::declareContrattiTables();
        SalesTest::SetUp();
    }
    // Gives a contract whose boxes are all acceptable, so a test that spoils one box knows that a
    // refusal comes from that box.
    static frmContratto *compilato()
    {
        frmContratto *w = form<frmContratto>();
        w->show();
        w->txtFields(Nominativo)->setText(QStringLiteral("D'Angelo Niccolò"));
        w->txtFields(DataContratto)->setText(QStringLiteral("14/12/2026"));
        w->txtFields(ImportoConcordato)->setText(QStringLiteral("20.000,00"));
        w->txtFields(TotalePassaggio)->setText(QStringLiteral("300"));
        return w;
    }
    static int contratti()
    {
        return leggi(QStringLiteral("Contratti.mdb"), QStringLiteral("select count(*) from [Contratti]"))
            .toInt();
    }
};

TEST_F(ContrattoVerificato, AWrongBoxIsNamedAndNothingIsStored)
{
    // Each row gives the box to spoil, the text to put there and the label the message must quote.
    // Some texts would pass a looser reading: "1e3" is a number to many parsers, "1970" is a year
    // but no full date, and "1,2,3" has one comma too many.
    const struct {
        int casella;
        const char *testo, *nome;
    } casi[] = {
        {ImportoConcordato, "abc", "IMPORTO CONCORDATO"},
        {Opzione1Costo, "1e309", "SPESE AGGIUNTIVE 1"},
        {Opzione2Costo, "dieci", "SPESE AGGIUNTIVE 2"},
        {Opzione3Costo, "1,2,3", "SPESE AGGIUNTIVE 3"},
        {TotalePassaggio, "trecento", "IMPORTO PASSAGGIO"},
        {ImportoPermuta, "5.000 circa", "IMPORTO PERMUTA"},
        {Acconto, "1e3", "ACCONTO"},
        {DataContratto, "31/02/2026", "DATA CONTRATTO"},
        {DataImmatricolazione, "abc", "IMMATRICOLAZIONE"},
        {Natoil, "1970", "DATA DI NASCITA"},
        {RilasciatoIl, "12:30", "DATA RILASCIO"},
        {KilometriPermuta, "12,5", "KILOMETRI"},
        // Beyond the twelve digits an amount box takes: refused on its box,
        // so the sum of the supply always fits.
        {Opzione3Costo, "922.337.203.685.000,00", "SPESE AGGIUNTIVE 3"},
        {ImportoConcordato, "-500,00", "IMPORTO CONCORDATO"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        frmContratto *w = compilato();
        w->txtFields(c.casella)->setText(QString::fromUtf8(c.testo));
        // Cleared after the window is filled, so that the count below covers the save alone.
        messages().clear();
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1);
        // The label is searched for with its quotation marks, so a longer or shorter label that
        // merely contains the same words does not match.
        EXPECT_TRUE(messages().first().text.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.nome))))
            << messages().first().text.toStdString();
        // No case ever stores a contract, so the count stays at zero through the whole loop.
        EXPECT_EQ(contratti(), 0);
        EXPECT_EQ(w->txtFields(c.casella)->text(), QString::fromUtf8(c.testo));
        EXPECT_EQ(w->txtFields(Nominativo)->text(), QStringLiteral("D'Angelo Niccolò"));
        // The update button has to stay enabled, or the user could not correct the box and save
        // again.
        EXPECT_TRUE(w->cmdUpdate->isEnabled());
        // What was typed is asked about on the way out: given up.
        testsupport::answerNext({vb::No});
        w->unload();
        // Events still queued by the closing window are run before the next case opens its own.
        testsupport::pump();
    }
}

TEST_F(ContrattoVerificato, RightBoxesAreStoredInTheirOneFormWithTheTotal)
{
    frmContratto *w = compilato();
    w->txtFields(ImportoConcordato)->setText(QStringLiteral("1.234.567,891")); // longer than 11 characters
    w->txtFields(DataContratto)->setText(QStringLiteral("5/3/26"));
    w->txtFields(Natoil)->setText(QStringLiteral("1.2.1970"));
    w->txtFields(Acconto)->setText(QStringLiteral("500"));
    w->txtFields(KilometriPermuta)->setText(QStringLiteral("45.000"));
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join("\n").toStdString();
    const auto rs =
        Database::open(QStringLiteral("Contratti.mdb"))->openRecordset(QStringLiteral("Contratti"));
    ASSERT_FALSE(rs->eof());
    // Amounts and dates are compared as text, dots, commas and slashes included, because the
    // written form is itself what must be stored.
    EXPECT_EQ(rs->value(QStringLiteral("ImportoConcordato")).toString(), QStringLiteral("1.234.567,89"));
    // The total is worked out from the normalized price: 1.234.567,89 plus the 300 of the transfer
    // that compilato() typed gives 1.234.867,89.
    EXPECT_EQ(rs->value(QStringLiteral("TotalePrezzo")).toString(), QStringLiteral("1.234.867,89"));
    EXPECT_EQ(rs->value(QStringLiteral("DataContratto")).toString(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(rs->value(QStringLiteral("Natoil")).toString(), QStringLiteral("01/02/1970"));
    EXPECT_EQ(rs->value(QStringLiteral("Acconto")).toString(), QStringLiteral("500,00"));
    EXPECT_EQ(rs->value(QStringLiteral("KilometriPermuta")).toString(), QStringLiteral("45.000"));
    // The window shows what was stored.
    EXPECT_EQ(w->txtFields(DataContratto)->text(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(w->txtFields(TotalePrezzo)->text(), QStringLiteral("1.234.867,89"));
}

// Needs nothing beyond the common sales fixture; the name groups the rental letter tests.
class PraticaNoloVerificata : public SalesTest
{
};

TEST_F(PraticaNoloVerificata, AWrongBoxIsNamedOnItsTabAndNothingIsStored)
{
    // The last column is the index of the tab that holds the box, which the failed save must bring
    // to the front.
    const struct {
        int casella;
        const char *testo, *nome;
        int tab;
    } casi[] = {
        {1, "32/01/2026", "Data Lettera", 0},
        {13, "abc", "Data di Nascita", 0},
        {21, "31/06/2027", "Scadenza Documento", 0},
        {27, "30/02/2000", "Data di Nascita (altre guide)", 1},
        {35, "domani", "Scadenza Documento (altre guide)", 1},
        {44, "mille", "Km Iniziali", 2},
        {45, "-5", "Km alla Consegna", 2},
        {49, "domani", "Data Ritiro", 2},
        {50, "25:00", "Ora Ritiro", 2},
        {52, "1/13/2026", "Data Consegna", 2},
        {53, "abc", "Ora Consegna", 2},
        {63, "13/2027", "Scadenza Carta", 2},
        {58, "abc", "Totale Costo Noleggio", 2},
        {64, "1e309", "Importo Autorizzato", 2},
    };
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->nuovaLettera());
    w->show();
    // The id is taken while the new letter is the current record; the queries below use it to read
    // that letter alone.
    const QVariant id = w->datPrimaryRS->recordset()->value(QStringLiteral("IdNoleggio"));
    // The surname is typed but not yet saved. As long as the table still gives null for Cognome,
    // no refused save has written anything.
    w->txtFields(10)->setText(QStringLiteral("Rossi"));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The earlier text is put back at the end of each case, so that the next one has a single
        // wrong box.
        const QString prima = w->testo(c.casella);
        // Starts from a tab other than the expected one: 2 when the box is on tab 0, otherwise 0.
        // The tab check below can then pass only if the save itself switched.
        w->SSTab1->setTab(c.tab == 0 ? 2 : 0);
        w->imposta(c.casella, QString::fromUtf8(c.testo));
        messages().clear();
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().text.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.nome))))
            << messages().first().text.toStdString();
        EXPECT_EQ(w->SSTab1->tab(), c.tab);
        EXPECT_EQ(w->testo(c.casella), QString::fromUtf8(c.testo));
        EXPECT_TRUE(leggi(QStringLiteral("Noleggio.mdb"),
                          QStringLiteral("select [Cognome] from [Noleggio] where [IdNoleggio] = ?"), {id})
                        .isNull());
        w->imposta(c.casella, prima);
    }
    // The right forms are stored as the printout reads them.
    w->imposta(49, QStringLiteral("1/3/26"));
    w->imposta(50, QStringLiteral("9.30"));
    w->imposta(63, QStringLiteral("5/27"));
    w->imposta(44, QStringLiteral("45.000"));
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join("\n").toStdString();
    // A column name cannot be bound as a parameter, so it is written into the statement, while the
    // id is bound.
    const auto campo = [&id](const char *nome) {
        return leggi(QStringLiteral("Noleggio.mdb"),
                     QStringLiteral("select [%1] from [Noleggio] where [IdNoleggio] = ?")
                         .arg(QString::fromUtf8(nome)),
                     {id})
            .toString();
    };
    EXPECT_EQ(campo("DataRitiro"), QStringLiteral("01/03/2026"));
    EXPECT_EQ(campo("OraRitiro"), QStringLiteral("09:30"));
    // Month and year are completed to two and four digits: "5/27" becomes "05/2027".
    EXPECT_EQ(campo("ScadenzaCarta"), QStringLiteral("05/2027"));
    EXPECT_EQ(campo("KmVeicoloIniziali"), QStringLiteral("45.000"));
    EXPECT_EQ(campo("Cognome"), QStringLiteral("Rossi"));
}

TEST_F(PraticaNoloVerificata, KilometresThatAreNoNumberNeverReachTheFleet)
{
    // The last argument names the key column whose value is returned; that value ties the letter
    // to this vehicle below.
    const QVariant veicolo = addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
                                    {{QStringLiteral("Targa"), QStringLiteral("AB123CD")},
                                     {QStringLiteral("Km"), QStringLiteral("1000")}},
                                    QStringLiteral("IdVeicolo"));
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->nuovaLettera());
    w->IdVeicolo->setText(veicolo.toString());
    w->imposta(45, QStringLiteral("duemila"));
    messages().clear();
    // Called without a save before it, so the kilometres have to be checked on this path as well,
    // not only in salva().
    w->aggiornaChilometri();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains(QStringLiteral("\"Km alla Consegna\"")));
    // No condition is needed, since this test adds a single vehicle. Its 1000 must survive the
    // refused update.
    EXPECT_EQ(leggi(QStringLiteral("Veicoli.mdb"), QStringLiteral("select [Km] from [Veicoli]")).toString(),
              QStringLiteral("1000"));
    // The accepted figure reaches the vehicle with its dot, as typed, and not as a bare number.
    w->imposta(45, QStringLiteral("2.000"));
    w->aggiornaChilometri();
    EXPECT_EQ(leggi(QStringLiteral("Veicoli.mdb"), QStringLiteral("select [Km] from [Veicoli]")).toString(),
              QStringLiteral("2.000"));
}

// Uses the common sales fixture as it is. In the quote window the seven prices sit in boxes 16 to
// 22 and their total in box 23.
class PreventivoVerificato : public SalesTest
{
};

TEST_F(PreventivoVerificato, AWrongPriceCountsZeroOnScreenAndIsRefusedOnSave)
{
    frmPreventivi *w = form<frmPreventivi>();
    w->show();
    w->aggiungi();
    w->txtFields(0)->setText(QStringLiteral("D'Angelo Niccolò"));
    w->txtFields(16)->setText(QStringLiteral("1000"));
    w->txtFields(17)->setText(QStringLiteral("abc"));
    w->txtFields(18)->setText(QStringLiteral("250,5"));
    w->calcolaTotale();
    // The wrong price counts as zero: 1000 + 0 + 250,5 gives 1.250,50. The text "abc" stays in its
    // box to be corrected.
    EXPECT_EQ(w->txtFields(23)->text(), QStringLiteral("1.250,50"));
    EXPECT_EQ(w->txtFields(17)->text(), QStringLiteral("abc"));

    // The document reads the total of the prices it shows, even one just typed.
    QStringList aperti;
    // Stands in for opening the finished document: the file is read on the spot and its content
    // kept. Returning true reports that it was opened.
    setFileOpener([&aperti](const QString &path) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            aperti << QString::fromLatin1(f.readAll());
        return true;
    });
    // The template is copied into the test's data folder before printing; without it the later
    // successful print could not be expected.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUK_SOURCE_DIR "/resources/templates/Preventivo.rtf"),
                            QDir(dataDir()).filePath(QStringLiteral("Preventivo.rtf"))));
    // Typed after the last calcolaTotale(), so the total on screen is out of date at this point
    // and printing has to work it out again.
    w->txtFields(19)->setText(QStringLiteral("100"));
    // Nor is the wrong price printed: the document waits for a right one.
    // Printed only once stored: asked first (Sì), then the save refuses it.
    messages().clear();
    EXPECT_FALSE(w->stampa());
    // The question and the refusal make two messages. Lines are counted from box 16, so box 17 is
    // "riga 2".
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().last().text.contains(QStringLiteral("riga 2")))
        << messages().last().text.toStdString();
    EXPECT_TRUE(aperti.isEmpty());
    EXPECT_EQ(w->txtFields(17)->text(), QStringLiteral("abc"));
    // An empty price is accepted and adds nothing, so the print goes through with 1000 + 250,5 +
    // 100 = 1.350,50.
    w->txtFields(17)->clear();
    EXPECT_TRUE(w->stampa());
    // The previous opener holds a reference to the local list, so it is replaced before that list
    // goes out of scope.
    setFileOpener([](const QString &) { return true; });
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_TRUE(aperti.first().contains(QStringLiteral("1.350,50")));
    EXPECT_EQ(w->txtFields(23)->text(), QStringLiteral("1.350,50"));

    w->txtFields(17)->setText(QStringLiteral("abc"));
    messages().clear();
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains(QStringLiteral("riga 2")))
        << messages().first().text.toStdString();
    // The quote stored when it was printed stays as it was stored.
    EXPECT_EQ(
        leggi(QStringLiteral("Preventivi.mdb"), QStringLiteral("select count(*) from [Preventivi]")).toInt(),
        1);
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("D'Angelo Niccolò"));
}

TEST_F(PreventivoVerificato, NeitherPrintoutPrintsAWrongValue)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUK_SOURCE_DIR "/resources/templates/Preventivo.rtf"),
                            QDir(dataDir()).filePath(QStringLiteral("Preventivo.rtf"))));
    QStringList aperti;
    setFileOpener([&aperti](const QString &path) {
        aperti << path;
        return true;
    });
    // Each button is tried with a wrong date and a wrong price. The last column is the part of the
    // message that shows which box was named: box 16 is "riga 1" and box 22 is "riga 7".
    const struct {
        const char *bottone;
        int casella;
        const char *testo;
        const char *nome;
    } casi[] = {
        {"cmdStampa", 8, "32/13/2026", "\"DATA PREVENTIVO\""},
        {"cmdStampa", 16, "mille", "riga 1"},
        {"cmdStampaPreventivo", 8, "31/02/2026", "\"DATA PREVENTIVO\""},
        {"cmdStampaPreventivo", 22, "1.500,5 euro", "riga 7"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.bottone) + " " + c.testo);
        frmPreventivi *w = form<frmPreventivi>();
        w->show();
        w->aggiungi();
        w->txtFields(0)->setText(QStringLiteral("Sant'Ambrogio Concessionaria di Nicolò D'Àvila"));
        w->txtFields(8)->setText(QStringLiteral("15/12/2026"));
        w->txtFields(9)->setText(QStringLiteral("Alfa Romeo Giulietta 1.6 JTDm, km 45.000"));
        w->txtFields(16)->setText(QStringLiteral("18.500,00"));
        // Overwrites one of the right values set just above, or fills a line left empty, so the
        // case has one wrong box.
        w->txtFields(c.casella)->setText(QString::fromUtf8(c.testo));
        messages().clear();
        aperti.clear();
        {
            // The recorder lives only around the click. Both ways out are watched, print jobs and
            // opened files, so the check holds whichever one the button uses.
            ScopedPrintRecorder rec;
            testsupport::child<QPushButton>(w, QString::fromLatin1(c.bottone))->click();
            EXPECT_TRUE(rec.jobs().isEmpty());
        }
        EXPECT_TRUE(aperti.isEmpty());
        // Asked to store it first (Sì), the save refuses it.
        ASSERT_EQ(messages().size(), 2);
        EXPECT_TRUE(messages().last().text.contains(QString::fromUtf8(c.nome)))
            << messages().last().text.toStdString();
        EXPECT_EQ(w->txtFields(c.casella)->text(), QString::fromUtf8(c.testo));
        EXPECT_EQ(leggi(QStringLiteral("Preventivi.mdb"), QStringLiteral("select count(*) from [Preventivi]"))
                      .toInt(),
                  0);
        // The unsaved quote is given up when its window closes. The empty list afterwards keeps an
        // unused reply from being taken by the next case.
        testsupport::answerNext({vb::No});
        testsupport::closeAllForms();
        testsupport::answerNext({});
    }
    // The opener that refers to the local list is replaced before the test returns.
    setFileOpener([](const QString &) { return true; });
}

TEST_F(PreventivoVerificato, ATotalBeyondWhatAnAmountHoldsOrABadDateIsRefused)
{
    frmPreventivi *w = form<frmPreventivi>();
    w->show();
    w->aggiungi();
    // A price beyond the fourteen whole digits its field keeps is refused
    // on its line, so the seven prices never add up past what the total holds.
    for (int n = 16; n <= 22; ++n)
        w->txtFields(n)->setText(QStringLiteral("500.000.000.000.000"));
    // Seven prices of 500.000.000.000.000 would add up to 3.500.000.000.000.000. This calculation
    // has to get through such values without spoiling the total shown.
    w->calcolaTotale(); // the screen keeps its last total
    messages().clear();
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains(QStringLiteral("\"IMPORTO riga 1\"")))
        << messages().first().text.toStdString();
    // A sum that wrapped around would show as a negative total, so a leading minus is what is
    // looked for.
    EXPECT_FALSE(w->txtFields(23)->text().startsWith(QLatin1Char('-')));

    // Fourteen nines are the largest whole price a quote line takes, more than the twelve digits
    // of a plain Importo. The other lines are emptied so that the total equals this price.
    w->txtFields(16)->setText(QStringLiteral("99.999.999.999.999"));
    for (int n = 17; n <= 22; ++n)
        w->txtFields(n)->clear();
    // With the price now right, the date is the only wrong box and must be the one named.
    w->txtFields(8)->setText(QStringLiteral("31/02/2026"));
    messages().clear();
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains(QStringLiteral("\"DATA PREVENTIVO\"")));
    EXPECT_EQ(
        leggi(QStringLiteral("Preventivi.mdb"), QStringLiteral("select count(*) from [Preventivi]")).toInt(),
        0);

    w->txtFields(8)->setText(QStringLiteral("1/12/26"));
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join("\n").toStdString();
    EXPECT_EQ(
        leggi(QStringLiteral("Preventivi.mdb"), QStringLiteral("select [DataPreventivo] from [Preventivi]"))
            .toString(),
        QStringLiteral("01/12/2026"));
    // Only one line carries a price, so the total is that price with its cents written out.
    EXPECT_EQ(w->txtFields(23)->text(), QStringLiteral("99.999.999.999.999,00"));
}

// Relies on the common sales fixture alone; the name groups the transport document check.
class TrasportoVerificato : public SalesTest
{
};

TEST_F(TrasportoVerificato, DateTimeAndCountsAreCheckedAndStoredInOneForm)
{
    // The two counts fail for different reasons: "due" is no number at all, while "1,5" is a
    // number but not a whole one.
    const struct {
        int casella;
        const char *testo, *nome;
    } casi[] = {
        {16, "31/02/2026", "DATA TRASPORTO"},
        {17, "25:00", "ORA TRASPORTO"},
        {14, "due", "COLLI"},
        {18, "1,5", "Q.TA'"},
    };
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    ASSERT_TRUE(w->aggiungi());
    w->txtFields(4)->setText(QStringLiteral("Dell'Orto Àngela"));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Kept so that the box can be restored after its case; otherwise an earlier wrong box
        // could be the one named in the next.
        const QString prima = w->txtFields(c.casella)->text();
        w->txtFields(c.casella)->setText(QString::fromUtf8(c.testo));
        messages().clear();
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().text.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.nome))))
            << messages().first().text.toStdString();
        EXPECT_EQ(w->txtFields(c.casella)->text(), QString::fromUtf8(c.testo));
        // The document begun with aggiungi() must not reach the table through a refused save, so
        // no row is there after any of the cases.
        EXPECT_EQ(leggi(QStringLiteral("Trasporto.mdb"), QStringLiteral("select count(*) from [Trasporto]"))
                      .toInt(),
                  0);
        w->txtFields(c.casella)->setText(prima);
    }
    // The same window is saved once its boxes are right, which shows that the refusals before did
    // not leave it unusable.
    w->txtFields(16)->setText(QStringLiteral("1/3/26"));
    w->txtFields(17)->setText(QStringLiteral("9.30"));
    w->txtFields(14)->setText(QStringLiteral("2"));
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join("\n").toStdString();
    EXPECT_EQ(
        leggi(QStringLiteral("Trasporto.mdb"), QStringLiteral("select [DataTrasporto] from [Trasporto]"))
            .toString(),
        QStringLiteral("01/03/2026"));
    // The time typed as "9.30" is stored with a colon and a leading zero. This column name
    // contains a space, so its brackets are required.
    EXPECT_EQ(
        leggi(QStringLiteral("Trasporto.mdb"), QStringLiteral("select [Ora Trasporto] from [Trasporto]"))
            .toString(),
        QStringLiteral("09:30"));
}

} // namespace
