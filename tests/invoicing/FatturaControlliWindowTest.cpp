// What the operator types into the invoice windows: checked at save with a
// message naming the box, kept when a save fails, never lost to a look-up
// that moves the focus; deleting touches only the invoice's own dossier;
// the windows show their headings and lists whole.
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <optional>

#include "ControlloFattura.h"
#include "DBGrid.h"
#include "FinestraFattura.h"
#include "FatturaVeicoliTestUtil.h"
#include "MsgBox.h"
#include "PrintRecorder.h"
#include "StorageFaults.h"
#include "TabellaTipi.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"

using namespace fatturetest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// Everything an operator sees of an invoice in the window.
QStringList schermo(FormFattura *w)
{
    QStringList s;
    const auto c = w->caselle();
    s << c.numero << c.anno << w->MaskEdBox1->text() << c.targa << c.riferimento << c.tipoDocumento
      << c.cliente << c.indirizzo << c.citta << c.cap << c.provincia << c.partitaIva << c.codiceFiscale
      << c.descrizione << c.finanziaria << c.tipoPagamento << w->Combo2->currentText()
      << w->Combo3->currentText() << w->Text14->text() << c.totali.imponibile << c.totali.esente
      << c.totali.iva << c.totali.ritenuta << c.totali.totale << w->Tipo->text() << c.marca << c.modello
      << c.telaio;
    return s;
}

struct Guasto;

class FatturaControlliTest : public FatturaVeicoliTest
{
protected:
    void salvaConGuasto(const Guasto &g);

    template <class W> W *apriFinestra()
    {
        W *w = form<W>();
        w->vaiAllUltima();
        w->show();
        return w;
    }

    // A free invoice with every amount filled, ready to save.
    void libera(frmFatturaVeicoli *w)
    {
        nuova(w, 13, "");
        w->txtFields(6)->setText("Bianchi Anna");
        w->Text6->setPlainText("Consulenza");
        w->Text3->setText("100,00");
        w->Text4->setText("22,00");
        w->Text5->setText("122,00");
    }

    static void attiva(QWidget *w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
};

} // namespace

TEST(ControlloFattura, AmountsAreKeptAsTheRegisterWritesThem)
{
    const struct {
        const char *digitato;
        std::optional<QString> registrato;
    } casi[] = {
        {"", QString()},
        {"0", QStringLiteral("0,00")},
        {"0,00", QStringLiteral("0,00")},
        {"1000", QStringLiteral("1.000,00")},
        {"1.234,56", QStringLiteral("1.234,56")},
        {"1234,565", QStringLiteral("1.234,57")},
        {"-0,005", QStringLiteral("-0,01")},
        {"999999999999,99", QStringLiteral("999.999.999.999,99")},
        {"1000000000000", std::nullopt},
        {"abc", std::nullopt},
        {"1e309", std::nullopt},
        {"dieci", std::nullopt},
        {"12,3,4", std::nullopt},
    };
    for (const auto &c : casi)
        EXPECT_EQ(fatture::importoDaRegistrare(QString::fromUtf8(c.digitato)), c.registrato) << c.digitato;
    EXPECT_EQ(fatture::importoAlCentesimo("1234,565"), "1.234,57");
    EXPECT_EQ(fatture::importoAlCentesimo("1234,5"), "1234,5");
    EXPECT_EQ(fatture::importoAlCentesimo("abc"), "abc");
}

// A free invoice prints its taxable amount at the parameters' rate: its VAT
// is refused on IVA when the electronic invoice would refuse it.
TEST(ControlloFattura, AFreeInvoicesVatIsItsTaxableAmountAtThePrintedRate)
{
    const struct {
        const char *aliquota, *imponibile, *iva, *totale;
        bool accettata;
    } casi[] = {
        {"22", "100", "22", "122", true},
        {"22", "100", "22,99", "122,99", true}, // within the euro the exchange system allows
        {"22", "100", "4", "104", false},
        {"22", "100", "0", "100", false},
        {"22", "", "", "0", false},    // no amount at all: refused on TOTALE before
        {"", "100", "4", "104", true}, // not a free invoice: no rate to check against
        {"22", "99.999.999.999,99", "21.999.999.999,99", "121.999.999.999,98", true},
    };
    for (const auto &c : casi) {
        fatture::TestiFattura t;
        t.tipo = QStringLiteral("30");
        t.numero = QStringLiteral("1");
        t.anno = QStringLiteral("2026");
        t.data = QStringLiteral("05/03/2026");
        t.totali.imponibile = QString::fromUtf8(c.imponibile);
        t.totali.iva = QString::fromUtf8(c.iva);
        t.totali.totale = QString::fromUtf8(c.totale);
        t.aliquotaIva = QString::fromUtf8(c.aliquota);
        const fatture::EsitoControllo e = fatture::controllaFattura(t);
        SCOPED_TRACE(std::string(c.imponibile) + " / " + c.iva);
        EXPECT_EQ(!e.rifiuto, c.accettata) << (e.rifiuto ? e.rifiuto->messaggio.toStdString() : "");
        if (e.rifiuto && QString::fromUtf8(c.imponibile) == QLatin1String("100")) {
            EXPECT_EQ(e.rifiuto->casella, fatture::CasellaFattura::Iva) << e.rifiuto->messaggio.toStdString();
        }
    }
}

TEST_F(FatturaControlliTest, BadValuesAreRefusedNamingTheBoxAndNothingIsStored)
{
    const QString importo = QStringLiteral("Importo non valido nella casella \"%2\": %1 !!!");
    const struct {
        const char *casella;
        const char *digitato;
        QString messaggio;
    } casi[] = {
        {"txtFields(0)", "abc",
         "Numero non valido (un numero intero da 1 a 99999999) nella casella \"N° FATTURA\": abc !!!"},
        {"txtFields(0)", "0",
         "Numero non valido (un numero intero da 1 a 99999999) nella casella \"N° FATTURA\": 0 !!!"},
        {"txtFields(15)", "abc",
         "Anno non valido (quattro cifre) nella casella \"anno (accanto a N° FATTURA)\": abc !!!"},
        {"txtFields(15)", "",
         "Anno non valido (quattro cifre) nella casella \"anno (accanto a N° FATTURA)\" !!!"},
        {"MaskEdBox1", "31/02/2026", "Data non valida (gg/mm/aaaa) nella casella \"DATA\": 31/02/2026 !!!"},
        {"MaskEdBox1", "12/03", "Data non valida (gg/mm/aaaa) nella casella \"DATA\": 12/03/ !!!"},
        {"MaskEdBox1", "",
         "La casella DATA è vuota: una fattura deve avere la sua data, scrivere una data gg/mm/aaaa !!!"},
        {"Text3", "abc", importo.arg("abc", "IMPONIBILE")},
        {"Text4", "1e309", importo.arg("1e309", "IVA")},
        {"Text5", "dieci", importo.arg("dieci", "TOTALE")},
        {"Text1", "1,2,3", importo.arg("1,2,3", "ESENTE")},
        {"Text7", "€ XYZ", importo.arg("€ XYZ", "RITENUTA")},
        {"Text14", "tanto", importo.arg("tanto", "IMPORTO PAGAMENTO")},
        {"Text5", "99999999999999",
         "Importo troppo grande (al massimo 999.999.999.999,99) nella casella \"TOTALE\": 99999999999999 "
         "!!!"},
    };
    frmFatturaVeicoli *w = apri();
    int salvate = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.casella + std::string(" ") + c.digitato);
        libera(w);
        auto *box = w->findChild<QLineEdit *>(QString::fromLatin1(c.casella));
        ASSERT_NE(box, nullptr);
        const QString buono = box->text();
        box->setText(QString::fromUtf8(c.digitato));
        messages().clear();
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, c.messaggio);
        EXPECT_EQ(registro().size(), salvate);
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        EXPECT_EQ(w->caselle().cliente, "Bianchi Anna");

        // Put right, the invoice is stored with nothing lost.
        box->setText(buono);
        ASSERT_TRUE(w->salva());
        ++salvate;
        ASSERT_EQ(registro().size(), salvate);
        EXPECT_EQ(registro().last()["Descrizione1"].toString(), "Consulenza");
        EXPECT_EQ(registro().last()["Totale"].toString(), "122,00");
    }
    // The year stays a year: the next invoice follows it.
    w->Option(13)->click();
    w->cmdInserisci->click();
    EXPECT_EQ(w->txtFields(15)->text(), anno());
    EXPECT_EQ(w->txtFields(0)->text(), QString::number(salvate + 1));
}

// Text copied from a spreadsheet or a PDF, pasted into the customer's and
// the plate's boxes: a TAB or a line break is one blank, a VAT number and a
// fiscal code are stored in their one form, and a paste longer than the box
// (or the column it is stored in) is refused whole, the box as it was, named
// with what it holds. The invoice is stored as the boxes show it.
TEST_F(FatturaControlliTest, APasteIsStoredAsTheBoxShowsItOrRefusedWhole)
{
    const struct {
        const char *casella;
        const char *campo;
        QString incollato;
        std::optional<QString> mostrato; // nullopt: refused whole
        QString nome = {};               // the box as the refusal names it
        int tiene = 0;
    } casi[] = {
        {"txtFields(6)", "Cliente", "Autosalone\tPaglia S.r.l.", QStringLiteral("Autosalone Paglia S.r.l.")},
        {"txtFields(6)", "Cliente", QString(101, QLatin1Char('W')), std::nullopt,
         "NOMINATIVO / RAGIONE SOCIALE", 100},
        {"txtFields(25)", "IndirizzoCliente", "Via dell'Artigianato, 12\r\nZona industriale",
         QStringLiteral("Via dell'Artigianato, 12 Zona industriale")},
        {"txtFields(29)", "CittaCliente", QStringLiteral("Sant'Agata dè Goti ").repeated(6), std::nullopt,
         "CITTA'", 100},
        {"txtFields(28)", "CapCliente", "00187\n", QStringLiteral("00187")},
        // The column holds ten characters.
        {"txtFields(28)", "CapCliente", "I-00187 ROMA", std::nullopt, "CAP", 10},
        {"txtFields(30)", "ProvCliente", "AG - Agrigento", QStringLiteral("AG - Agrigento")},
        {"txtFields(17)", "PIvaCliente", "01234 567 897", QStringLiteral("01234567897")},
        {"txtFields(17)", "PIvaCliente", "\t01234\t567\t897\t", QStringLiteral("01234567897")},
        {"txtFields(17)", "PIvaCliente", "DE 123456789", QStringLiteral("DE 123456789")},
        {"txtFields(17)", "PIvaCliente", "0123 4567 8901 2345 6", std::nullopt, "P.IVA", 16},
        {"txtFields(1)", "CodFiscCliente", "rss mra 80a01 h501u", QStringLiteral("RSSMRA80A01H501U")},
        {"txtFields(1)", "CodFiscCliente", "RSSMRA80A01H501UX", std::nullopt, "COD.FISC.", 16},
        {"txtFields(10)", "Targa", "ab\t123 cd", QStringLiteral("ab 123 cd")},
        {"txtFields(10)", "Targa", "AB 123 CD 45", std::nullopt, "TARGA / LET.", 10},
    };
    frmFatturaVeicoli *w = apri();
    int salvate = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.casella) + " " + c.incollato.toStdString());
        libera(w);
        auto *box = w->findChild<QLineEdit *>(QString::fromLatin1(c.casella));
        ASSERT_NE(box, nullptr);
        const QString prima = box->text();
        messages().clear();
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        QApplication::clipboard()->setText(c.incollato);
        box->paste();
        testsupport::pump();
        if (c.mostrato) {
            EXPECT_EQ(box->text(), *c.mostrato);
            EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
        } else {
            EXPECT_EQ(box->text(), prima);
            ASSERT_EQ(messages().size(), 1);
            EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("\"%1\"").arg(c.nome)))
                << messages()[0].text.toStdString();
            EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("al massimo %1 caratteri").arg(c.tiene)))
                << messages()[0].text.toStdString();
            EXPECT_TRUE(box->hasFocus());
        }
        // Stored as shown.
        const QString mostrato = box->text();
        ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
        ASSERT_EQ(registro().size(), ++salvate);
        EXPECT_EQ(registro().last()[QString::fromLatin1(c.campo)].toString(), mostrato);
        EXPECT_EQ(box->text(), mostrato);
    }
}

// A text the program writes into a customer's box (a picker, a look-up)
// longer than the box or its column: Salva refuses it naming the box, the
// focus in it and the text kept, before the register would.
TEST_F(FatturaControlliTest, ATextLongerThanItsBoxIsRefusedAtSalvaNamingIt)
{
    const struct {
        const char *casella;
        QString testo;
        const char *messaggio;
    } casi[] = {
        {"txtFields(25)", QString(120, QLatin1Char('x')),
         "Testo troppo lungo (al massimo 100 caratteri, scritti 120) nella casella \"INDIRIZZO\" !!!"},
        {"txtFields(28)", QStringLiteral("00187 ROMA RM"),
         "Testo troppo lungo (al massimo 10 caratteri, scritti 13) nella casella \"CAP\" !!!"},
        {"txtFields(1)", QStringLiteral("rss mra 80a01 h501u x"),
         "Testo troppo lungo (al massimo 16 caratteri, scritti 17) nella casella \"COD.FISC.\" !!!"},
    };
    frmFatturaVeicoli *w = apri();
    attiva(w);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.casella);
        libera(w);
        auto *box = w->findChild<QLineEdit *>(QString::fromLatin1(c.casella));
        ASSERT_NE(box, nullptr);
        box->setText(c.testo);
        messages().clear();
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.messaggio));
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text(), c.testo);
        EXPECT_TRUE(registro().isEmpty());
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        // The next invoice drops this one.
        answerNext({vb::No});
    }
}

// A date typed key by key is read once every place holds a digit: on the way
// to 29/02/2027 (which does not exist) "29/02/20" is not read as a date of
// 2020, and the proposed number stays this year's.
TEST_F(FatturaControlliTest, AHalfTypedDateIsNoDate)
{
    frmFatturaVeicoli *w = apri();
    w->Option(13)->click();
    w->cmdInserisci->click();
    const QString numero = w->txtFields(0)->text();
    for (const char *digitato : {"29022027", "0101202"}) {
        SCOPED_TRACE(digitato);
        w->MaskEdBox1->setFocus();
        w->MaskEdBox1->selectAll();
        QTest::keyClick(w->MaskEdBox1, Qt::Key_Delete);
        QTest::keyClicks(w->MaskEdBox1, QString::fromLatin1(digitato));
        EXPECT_EQ(w->txtFields(15)->text(), anno());
        EXPECT_EQ(w->txtFields(0)->text(), numero);
    }
}

TEST_F(FatturaControlliTest, AmountsAndDateAreStoredAsRead)
{
    frmFatturaVeicoli *w = apri();
    libera(w);
    w->Text3->setText("1000");
    w->Text4->setText("220");
    w->Text5->setText("1.220");
    w->Text14->setText("0");
    w->Combo2->setCurrentIndex(1);
    w->Combo3->setCurrentIndex(4);
    w->MaskEdBox1->setText("05/03/2026");
    ASSERT_TRUE(w->salva());
    const QVariantMap f = registro().value(0);
    EXPECT_EQ(f["Imponibile"].toString(), "1.000,00");
    EXPECT_EQ(f["Iva"].toString(), "220,00");
    EXPECT_EQ(f["Totale"].toString(), "1.220,00");
    EXPECT_EQ(f["ImportoPagamento"].toString(), "0,00");
    EXPECT_TRUE(f["Esente"].isNull() || f["Esente"].toString().isEmpty());
    EXPECT_EQ(f["DataFattura"].toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(w->Text3->text(), "1.000,00");
}

// Letters typed into the masked DATA box leave it blank: none of the three
// windows stores an invoice without its date, and the refusal names the box.
TEST_F(FatturaControlliTest, EveryInvoiceWindowRefusesABlankDate)
{
    const QList<FormFattura *> finestre = {apri(), apriFinestra<frmFatturaIva1>(),
                                           apriFinestra<frmFatturaSenza>()};
    const QString vuota =
        "La casella DATA è vuota: una fattura deve avere la sua data, scrivere una data gg/mm/aaaa !!!";
    for (FormFattura *w : finestre) {
        SCOPED_TRACE(w->objectName().toStdString());
        const auto contaFatture = [w] {
            return testsupport::rowsOf(w->config().database(), w->config().tabella()).size();
        };
        const auto prima = contaFatture();
        // The margin window needs no type.
        if (w != finestre[2])
            w->Option(w == finestre[0] ? 13 : 4)->click();
        w->cmdInserisci->click();
        w->MaskEdBox1->selectAll();
        QTest::keyClicks(w->MaskEdBox1, "abcd");
        EXPECT_TRUE(w->MaskEdBox1->isBlank()) << w->MaskEdBox1->text().toStdString();
        messages().clear();
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, vuota);
        EXPECT_EQ(contaFatture(), prima);
    }
}

// A numbered fiscal document names its buyer: every invoice window refuses
// a blank NOMINATIVO at Salva, takes no number and keeps what was typed;
// the same invoice with a buyer is stored.
TEST_F(FatturaControlliTest, EveryInvoiceWindowRefusesAnInvoiceWithoutABuyer)
{
    const QList<FormFattura *> finestre = {apri(), apriFinestra<frmFatturaIva1>(),
                                           apriFinestra<frmFatturaSenza>()};
    const QString senza =
        regolefatture::clienteMancante(QString(), QStringLiteral("il NOMINATIVO / RAGIONE SOCIALE"));
    ASSERT_FALSE(senza.isEmpty());
    for (FormFattura *w : finestre) {
        SCOPED_TRACE(w->objectName().toStdString());
        const auto contaFatture = [w] {
            return testsupport::rowsOf(w->config().database(), w->config().tabella()).size();
        };
        const auto prima = contaFatture();
        if (w != finestre[2])
            w->Option(w == finestre[0] ? 13 : 4)->click();
        w->cmdInserisci->click();
        w->Text6->setPlainText("Consulenza per l'immatricolazione");
        importi(w);
        for (const char *cliente : {"", "   "}) {
            w->txtFields(fatture::casellafattura::Cliente)->setText(QString::fromUtf8(cliente));
            messages().clear();
            EXPECT_FALSE(w->salva());
            EXPECT_EQ(testsupport::messageTexts(), QStringList{senza});
            EXPECT_EQ(contaFatture(), prima);
            EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
            EXPECT_EQ(w->Text6->toPlainText(), "Consulenza per l'immatricolazione");
        }
        w->txtFields(fatture::casellafattura::Cliente)->setText("Société Générale d'Équipement S.A.");
        messages().clear();
        EXPECT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
        EXPECT_EQ(contaFatture(), prima + 1);
    }
}

// The commission totals start from the amount as it is stored: the screen,
// the register and what the electronic invoice reads are one set of figures.
TEST_F(FatturaControlliTest, TotalsStartFromTheTypedAmountRoundedAsStored)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 4, "AB123CD");
    digita(w->Text3, "1234,565");
    lascia(w->Text3);
    EXPECT_EQ(w->Text3->text(), "1.234,57");
    EXPECT_EQ(w->Text4->text(), "271,61");
    const QStringList mostrate = {w->Text3->text(), w->Text4->text(), w->Text7->text(), w->Text5->text()};
    ASSERT_TRUE(w->salva());
    const QVariantMap f = registro().value(0);
    EXPECT_EQ((QStringList{f["Imponibile"].toString(), f["Iva"].toString(), f["Ritenuta"].toString(),
                           f["Totale"].toString()}),
              mostrate);
}

// Totals that do not add up by the type's own formula are not stored: the
// message names the boxes and the figure they make. A VAT typed by hand in a
// commission invoice goes into the total as soon as the box is left.
TEST_F(FatturaControlliTest, TotalsThatDoNotAddUpAreRefusedNamingTheBoxes)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 4, "AB123CD");
    digita(w->Text3, "1000");
    lascia(w->Text3);
    EXPECT_EQ(w->Text5->text(), "1.105,00");
    digita(w->Text4, "200,00");
    lascia(w->Text4);
    EXPECT_EQ(w->Text4->text(), "200,00");
    EXPECT_EQ(w->Text5->text(), "1.085,00"); // not the stale 1.105,00

    const struct {
        const char *imponibile, *iva, *ritenuta, *totale;
        const char *messaggio; // nullptr: stored
    } casi[] = {
        {"1.234,57", "271,61", "141,98", "14.640,00",
         "Il TOTALE 14.640,00 non torna: IMPONIBILE + IVA - RITENUTA fa 1.364,20 !!! Correggere gli "
         "importi."},
        {"1.000,00", "220,00", "115,00", "1.105,01",
         "Il TOTALE 1.105,01 non torna: IMPONIBILE + IVA - RITENUTA fa 1.105,00 !!! Correggere gli importi."},
        // A VAT the file would refuse at the type's rate is refused too.
        {"1.000,00", "200,00", "115,00", "1.085,00",
         "L'IVA 200,00 non corrisponde all'IMPONIBILE 1.000,00 all'aliquota del 22,00 %: dovrebbe essere "
         "220,00 !!! Correggere gli importi."},
        {"1.000,00", "220,00", "115,00", "1.105,004", nullptr}, // the cent the register keeps
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.totale);
        w->Text3->setText(QString::fromUtf8(c.imponibile));
        w->Text4->setText(QString::fromUtf8(c.iva));
        w->Text7->setText(QString::fromUtf8(c.ritenuta));
        w->Text5->setText(QString::fromUtf8(c.totale));
        messages().clear();
        EXPECT_EQ(w->salva(), c.messaggio == nullptr);
        if (c.messaggio) {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.messaggio));
            EXPECT_TRUE(registro().isEmpty());
        }
    }
    const QVariantMap f = registro().value(0);
    EXPECT_EQ(f["Totale"].toString(), "1.105,00");
}

// Every way out of an invoice being added asks "Salvare ???": Sì runs
// Salva's checks (a refusal keeps the window on the invoice as typed, the
// focus on the box), Annulla stays, No drops it; an untouched new invoice
// goes without a question.
TEST_F(FatturaControlliTest, EveryWayOutOfATouchedInvoiceAsksAndChecks)
{
    const QString dataErrata =
        QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"DATA\": 32/13/2026 !!!");
    using S = FormFattura::Stato;
    const struct {
        const char *via;
        std::function<void(frmFatturaVeicoli *)> esci;
        bool chiude;
        S dopo; // after the invoice was stored or dropped
    } vie[] = {
        {"a move", [](frmFatturaVeicoli *w) { w->datPrimaryRS->moveFirst(); }, false, S::Consultazione},
        {"a grid click",
         [](frmFatturaVeicoli *w) { w->DBGrid1->selectRow(w->DBGrid1->currentIndex().row() == 0 ? 1 : 0); },
         false, S::Consultazione},
        {"a click on the row current before Aggiungi",
         [](frmFatturaVeicoli *w) {
             ASSERT_TRUE(w->DBGrid1->currentIndex().isValid());
             QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                               w->DBGrid1->visualRect(w->DBGrid1->currentIndex()).center());
         },
         false, S::Consultazione},
        {"Aggiungi", [](frmFatturaVeicoli *w) { w->cmdInserisci->click(); }, false, S::Aggiunta},
        {"Modifica", [](frmFatturaVeicoli *w) { w->Command1->click(); }, false, S::Modifica},
        {"Chiudi", [](frmFatturaVeicoli *w) { w->cmdChiudi->click(); }, true, S::Consultazione},
        {"the close box", [](frmFatturaVeicoli *w) { w->close(); }, true, S::Consultazione},
    };
    QPointer<frmFatturaVeicoli> w = apri();
    libera(w);
    ASSERT_TRUE(w->salva());
    int salvate = 1;
    for (const auto &v : vie) {
        SCOPED_TRACE(v.via);
        if (!w)
            w = apri();
        libera(w);
        w->MaskEdBox1->setText("32/13/2026");

        messages().clear();
        answerNext({vb::Yes});
        v.esci(w);
        testsupport::pump();
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_EQ(testsupport::messageTexts(), (QStringList{"Salvare ???", dataErrata}));
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        EXPECT_EQ(w->MaskEdBox1->text(), "32/13/2026");
        EXPECT_EQ(w->caselle().cliente, "Bianchi Anna");
        EXPECT_EQ(w->focusWidget(), w->MaskEdBox1);
        EXPECT_EQ(registro().size(), salvate);

        messages().clear();
        answerNext({vb::Cancel});
        v.esci(w);
        testsupport::pump();
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_EQ(testsupport::messageTexts(), QStringList{"Salvare ???"});
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        EXPECT_EQ(w->MaskEdBox1->text(), "32/13/2026");

        // Mended, Sì stores it as Salva does.
        w->MaskEdBox1->setText("15/03/2026");
        messages().clear();
        answerNext({vb::Yes});
        v.esci(w);
        testsupport::pump();
        EXPECT_EQ(testsupport::messageTexts(), QStringList{"Salvare ???"});
        ASSERT_EQ(registro().size(), ++salvate);
        EXPECT_EQ(registro().last()["DataFattura"].toDate(), QDate(2026, 3, 15));
        EXPECT_EQ(registro().last()["Totale"].toString(), "122,00");
        EXPECT_EQ(!w || !w->isVisible(), v.chiude);
        if (w && w->isVisible()) {
            EXPECT_EQ(w->stato(), v.dopo);
            EXPECT_FALSE(w->datPrimaryRS->touched());
        }

        // No drops what was typed.
        if (!w || !w->isVisible())
            w = apri();
        libera(w);
        messages().clear();
        answerNext({vb::No});
        v.esci(w);
        testsupport::pump();
        EXPECT_EQ(testsupport::messageTexts(), QStringList{"Salvare ???"});
        EXPECT_EQ(registro().size(), salvate);
        EXPECT_EQ(!w || !w->isVisible(), v.chiude);
        if (w && w->isVisible()) {
            EXPECT_EQ(w->stato(), v.dopo);
            EXPECT_EQ(w->Picture2->isEnabled(), v.dopo != S::Consultazione);
            EXPECT_FALSE(w->datPrimaryRS->touched());
        }
    }

    // Untouched after Aggiungi (the empty plate box left puts only the
    // type's defaults): no question, nothing stored.
    if (!w || !w->isVisible())
        w = apri();
    w->Option(13)->click();
    w->cmdInserisci->click();
    lascia(w->txtFields(10));
    messages().clear();
    EXPECT_TRUE(w->unload());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(registro().size(), salvate);
}

// A full disk while the register is written, and a commit refused after the
// invoice was written: the window keeps the invoice as typed, in adding and
// in editing, and the next Salva stores it.
namespace {

struct Guasto {
    bool discoPieno; // else the commit is refused
    const char *messaggio;
};

const Guasto kDiscoPieno = {true, "Spazio su disco esaurito"};
const Guasto kCommitRifiutato = {false, "Impossibile salvare"};

} // namespace

void FatturaControlliTest::salvaConGuasto(const Guasto &g)
{
    // Long enough to need new pages in the register's file: the payment notes, a memo
    // (the description is bound by what the invoice carries).
    const QString lunga = QStringLiteral("Riga di descrizione lunga. ").repeated(4000);
    // The full disk is under the register before the window opens it.
    std::optional<testsupport::DiscoPieno> disco;
    if (g.discoPieno)
        disco.emplace("FattureIva.mdb");
    std::optional<testsupport::CommitRifiutato> rifiuto;
    const auto guasta = [&] { g.discoPieno ? disco->pieno(true) : void(rifiuto.emplace("FattureIva.mdb")); };
    const auto ripara = [&] { g.discoPieno ? disco->pieno(false) : rifiuto.reset(); };
    frmFatturaVeicoli *w = apri();

    // Adding.
    nuova(w, 2, "AB123CD");
    w->txtNote->setPlainText(lunga);
    w->txtFields(6)->setText("ROSSI MARIO (erede)");
    w->Combo2->setCurrentIndex(1);
    w->Combo3->setCurrentIndex(4);
    w->Text14->setText(w->Text5->text());
    w->MaskEdBox1->setText("15/03/2026");
    const QStringList digitato = schermo(w);
    // Boxes the operator does not see, filled by Aggiungi and the look-up.
    const QString tipo = w->Tipo->text(), marca = w->txtFields(2)->text();
    ASSERT_FALSE(marca.isEmpty());
    guasta();
    messages().clear();
    EXPECT_FALSE(w->salva());
    ripara();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("La fattura NON è stata salvata"))
        << messages()[0].text.toStdString();
    EXPECT_TRUE(messages()[0].text.contains(g.messaggio)) << messages()[0].text.toStdString();
    EXPECT_EQ(schermo(w), digitato);
    EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
    EXPECT_TRUE(w->Picture2->isEnabled());
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 0);
    EXPECT_TRUE(campoPratica(idIva, "NumFatturaVendita").isNull());

    ASSERT_TRUE(w->salva());
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 1);
    ASSERT_EQ(registro().size(), 1);
    EXPECT_EQ(registro()[0]["TipoPagamento"].toString(), lunga);
    EXPECT_EQ(registro()[0]["Cliente"].toString(), "ROSSI MARIO (erede)");
    EXPECT_EQ(registro()[0]["ModalitaPagamento"].toString(), "MP05 - Bonifico");
    EXPECT_EQ(registro()[0]["DataFattura"].toDate(), QDate(2026, 3, 15));
    EXPECT_EQ(registro()[0]["FlagFattura"].toString(), tipo);
    EXPECT_EQ(registro()[0]["Marca"].toString(), marca);
    EXPECT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 " + anno());

    // Editing the first of two invoices: the window stays on it.
    nuova(w, 3, "MG456HH");
    ASSERT_TRUE(w->salva());
    w->DBGrid1->selectRow(0);
    ASSERT_EQ(w->txtFields(0)->text(), "1");
    w->Command1->click();
    w->txtFields(6)->setText("ROSSI MARIA");
    w->txtNote->setPlainText(lunga + lunga);
    const QStringList modificato = schermo(w);
    guasta();
    EXPECT_FALSE(w->salva());
    ripara();
    EXPECT_EQ(schermo(w), modificato);
    EXPECT_EQ(w->stato(), FormFattura::Stato::Modifica);
    EXPECT_EQ(registro()[0]["Cliente"].toString(), "ROSSI MARIO (erede)");
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 2);
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 0);

    ASSERT_TRUE(w->salva());
    ASSERT_EQ(registro().size(), 2);
    EXPECT_EQ(registro()[0]["Cliente"].toString(), "ROSSI MARIA");
    EXPECT_EQ(registro()[0]["TipoPagamento"].toString(), lunga + lunga);
    EXPECT_EQ(registro()[1]["NumeroFattura"].toInt(), 2);
    EXPECT_EQ(w->txtFields(0)->text(), "1");
}

TEST_F(FatturaControlliTest, AFullDiskKeepsWhatWasTypedAndTheNextSaveStoresIt)
{
    salvaConGuasto(kDiscoPieno);
}

TEST_F(FatturaControlliTest, ARefusedCommitKeepsWhatWasTypedAndTheNextSaveStoresIt)
{
    salvaConGuasto(kCommitRifiutato);
}

// After Modifica a click into DESCRIZIONE runs the plate look-up, and the
// focus stays where the operator clicked: what is typed goes there.
TEST_F(FatturaControlliTest, ALookUpLeavesTheFocusWhereTheOperatorClicked)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 4, "AB123CD");
    digita(w->Text3, "1.000,00");
    lascia(w->Text3);
    ASSERT_TRUE(w->salva());
    attiva(w);

    w->Command1->click();
    ASSERT_TRUE(w->txtFields(10)->hasFocus());
    w->Text6->clear();
    QTest::mouseClick(w->Text6->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    // The look-up ran: the commission description is back.
    EXPECT_TRUE(w->Text6->toPlainText().startsWith("PROVVIGIONI SU VENDITA VEICOLO "));
    EXPECT_EQ(QApplication::focusWidget(), w->Text6);
    EXPECT_FALSE(w->Text3->hasSelectedText());
    QTest::keyClicks(QApplication::focusWidget(), " ritirato");
    EXPECT_EQ(w->Text3->text(), "1.000,00");
    EXPECT_TRUE(w->Text6->toPlainText().contains("ritirato"));

    // Left by Tab, the look-up still leads on to IMPONIBILE.
    w->txtFields(10)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->txtFields(10), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->Text3);
}

// Leaving TARGA / LET. sends the focus on to IMPONIBILE once for each plate
// looked up: Tab then goes on round the page, passes TARGA again without
// jumping, and so reaches every box between; a new plate jumps again, and
// Shift+Tab out of TARGA goes back, never on.
TEST_F(FatturaControlliTest, AfterTheJumpToImponibileTabReachesEveryBox)
{
    struct Caso {
        int opzione;
        const char *targa;
        const char *altra; // a plate that fills the boxes anew
    };
    const Caso casi[] = {
        {13, "", "FT 999 ZZ"}, // FATTURA LIBERA, no plate at all
        {5, "", "ZZ000ZZ"},    // PROVVIGIONI FINANZIARIA: nothing is looked up
        {4, "AB123CD", "MG456HH"},
    };
    const auto nome = [](const QWidget *x) {
        return x ? x->objectName().toStdString() : std::string("(none)");
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.opzione);
        QPointer<frmFatturaVeicoli> w = apri();
        attiva(w);
        QLineEdit *targa = w->txtFields(10);
        w->Option(c.opzione)->click();
        w->cmdInserisci->click();
        ASSERT_TRUE(targa->hasFocus());
        QTest::keyClicks(targa, QString::fromLatin1(c.targa));
        QTest::keyClick(targa, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w->Text3) << nome(QApplication::focusWidget());
        // Round the page from IMPONIBILE: every stop of the window, TARGA once.
        const QList<QWidget *> fermate = ordineTab(w);
        QSet<QWidget *> visti;
        QWidget *dopoTarga = nullptr;
        for (int i = 0; i < 2 * fermate.size(); ++i) {
            QWidget *da = QApplication::focusWidget();
            ASSERT_NE(da, nullptr);
            QTest::keyClick(da, Qt::Key_Tab);
            QWidget *ora = QApplication::focusWidget();
            if (da == targa)
                dopoTarga = ora;
            for (QWidget *p = ora; p && p != w; p = p->parentWidget())
                if (fermate.contains(p)) {
                    visti.insert(p);
                    break;
                }
            if (ora == w->Text3)
                break;
        }
        EXPECT_EQ(dopoTarga, fermataDopo(targa, true)) << nome(dopoTarga);
        QStringList mancano;
        for (QWidget *f : fermate)
            if (!visti.contains(f))
                mancano << f->objectName();
        EXPECT_TRUE(mancano.isEmpty()) << "Tab never reaches: " << mancano.join(", ").toStdString();
        // Shift+Tab out of TARGA with a plate typed anew goes back.
        targa->setFocus(Qt::OtherFocusReason);
        targa->selectAll();
        QTest::keyClicks(targa, QString::fromLatin1(c.altra));
        QTest::keyClick(targa, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), fermataDopo(targa, false))
            << nome(QApplication::focusWidget());
        // Left forward with that plate, the look-up leads on to IMPONIBILE again.
        targa->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(targa, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w->Text3) << nome(QApplication::focusWidget());
        answerNext({vb::No});
        w->close();
        testsupport::pump();
        ASSERT_TRUE(!w || !w->isVisible());
    }
}

TEST_F(FatturaControlliTest, TabFollowsTheHeaderAsLaidOut)
{
    frmFatturaVeicoli *w = apri();
    attiva(w);
    w->Option(2)->click();
    w->cmdInserisci->click();
    w->txtFields(0)->setFocus(Qt::OtherFocusReason);
    QStringList ordine{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ordine << QApplication::focusWidget()->objectName();
    }
    // The read-only dossier reference is passed over; the customer follows.
    EXPECT_EQ(ordine, (QStringList{"txtFields(0)", "txtFields(15)", "MaskEdBox1", "txtFields(10)", "Combo1",
                                   "txtFields(6)"}));
}

// On an empty drop-down the first Down takes the first entry, the next the second.
TEST_F(FatturaControlliTest, TheFirstDownOnAnEmptyDropDownTakesTheFirstEntry)
{
    frmFatturaVeicoli *w = apri();
    attiva(w);
    w->Option(2)->click();
    w->cmdInserisci->click();
    for (QComboBox *c : {w->Combo1, w->Combo2, w->Combo3}) {
        SCOPED_TRACE(c->objectName().toStdString());
        ASSERT_EQ(c->currentIndex(), -1);
        c->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c, Qt::Key_Down);
        EXPECT_EQ(c->currentText(), c->itemText(0));
        QTest::keyClick(c, Qt::Key_Down);
        EXPECT_EQ(c->currentText(), c->itemText(1));
    }
}

// Two registers number alike: deleting an invoice offers to clear only the
// dossier its own record names, and only while it still names this invoice.
TEST_F(FatturaControlliTest, DeleteTouchesOnlyTheDossierItsOwnRecordNames)
{
    // Dossier 101 sold by commission invoice 1; dossier 55 by commission invoice 2.
    const QVariant id55 = fatturetest::pratica({{"NumRif", 55},
                                                {"Targa", "CC555CC"},
                                                {"IvaAcquisto", false},
                                                {"IntCognome", "DE LUCA"},
                                                {"IntNome", "ROSARIA"}});
    frmFatturaIva1 *p = apriFinestra<frmFatturaIva1>();
    for (const char *targa : {"AB123CD", "CC555CC"}) {
        p->Option(4)->click();
        p->cmdInserisci->click();
        QTest::keyClicks(p->txtFields(10), targa);
        lascia(p->txtFields(10));
        digita(p->Text3, "500,00");
        lascia(p->Text3);
        ASSERT_TRUE(p->salva());
    }
    ASSERT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 P " + anno());
    ASSERT_EQ(campoPratica(id55, "NumFatturaVendita").toString(), "2 P " + anno());

    // The vehicle register's invoices 1 (free) and 2 (rental letter 55).
    frmFatturaVeicoli *w = apri();
    libera(w);
    ASSERT_TRUE(w->salva());
    nuova(w, 1, "55");
    ASSERT_EQ(w->txtFields(3)->text(), "55");
    ASSERT_TRUE(w->salva());
    ASSERT_EQ(registro().size(), 2);

    for (int riga : {1, 0}) {
        messages().clear();
        w->DBGrid1->selectRow(riga);
        w->Command4->click();
        EXPECT_EQ(messages().size(), 1) << messages().value(1).text.toStdString();
    }
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 P " + anno());
    EXPECT_EQ(campoPratica(id55, "NumFatturaVendita").toString(), "2 P " + anno());
    EXPECT_TRUE(campoPratica(idIva, "Venduta").toBool());

    // Invoiced again by the vehicle register, dossier 101 then names vehicle invoice 1.
    nuova(w, 2, "AB123CD");
    ASSERT_EQ(w->txtFields(0)->text(), "1");
    ASSERT_TRUE(w->salva());
    // Commission invoice 1 no longer is the dossier's sale: nothing is offered.
    messages().clear();
    p->DBGrid1->selectRow(0);
    p->Command4->click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 " + anno());
    // Its own dossier is offered for the vehicle invoice.
    messages().clear();
    answerNext({vb::Yes, vb::Yes});
    w->Command4->click();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].text.startsWith("La pratica n° 101 (targa AB123CD) risulta venduta"));
    EXPECT_TRUE(campoPratica(idIva, "NumFatturaVendita").isNull());
    EXPECT_EQ(campoPratica(id55, "NumFatturaVendita").toString(), "2 P " + anno());
}

// A delete the register refuses at its commit leaves the invoice and its
// dossier's sold marks as they were: the two files go together.
TEST_F(FatturaControlliTest, ARefusedDeleteKeepsTheInvoiceAndTheDossiersMarks)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");
    ASSERT_TRUE(w->salva());
    ASSERT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 " + anno());

    {
        testsupport::CommitRifiutato rifiuto("FattureIva.mdb");
        messages().clear();
        answerNext({vb::Yes, vb::Yes});
        w->Command4->click();
    }
    ASSERT_EQ(messages().size(), 3);
    EXPECT_TRUE(messages()[2].text.startsWith("Cancellazione non riuscita:"))
        << messages()[2].text.toStdString();
    EXPECT_EQ(registro().size(), 1);
    EXPECT_EQ(campoPratica(idIva, "NumFatturaVendita").toString(), "1 " + anno());
    EXPECT_TRUE(campoPratica(idIva, "Venduta").toBool());
    EXPECT_EQ(Database::open("Pratiche.mdb")->scalar("select count(*) from [VenditeInSospeso]").toInt(), 0);

    // Deleted once the register takes it: both go.
    messages().clear();
    answerNext({vb::Yes, vb::Yes});
    w->Command4->click();
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_TRUE(campoPratica(idIva, "NumFatturaVendita").isNull());
    EXPECT_FALSE(campoPratica(idIva, "Venduta").toBool());
}

// The dossier's own invoice tab names an invoice of the register with
// slashes: it is still this invoice, for the plate look-up and for its deletion.
TEST_F(FatturaControlliTest, TheDossierTabsReferenceNamesTheSameInvoice)
{
    const auto nominaConBarre = [this] {
        Database::open("Pratiche.mdb")
            ->execute("update [Pratica] set [NumFatturaVendita] = ? where [IdPratica] = ?",
                      {QString("1/" + anno()), idIva});
    };
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");
    ASSERT_TRUE(w->salva());
    nominaConBarre();

    messages().clear();
    w->Command1->click();
    lascia(w->txtFields(10));
    for (const auto &m : messages())
        EXPECT_FALSE(m.text.contains("risulta già venduta")) << m.text.toStdString();
    ASSERT_TRUE(w->salva());
    nominaConBarre();

    messages().clear();
    answerNext({vb::Yes, vb::Yes});
    w->Command4->click();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].text.startsWith("La pratica n° 101 (targa AB123CD) risulta venduta"));
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_TRUE(campoPratica(idIva, "NumFatturaVendita").isNull());
    EXPECT_FALSE(campoPratica(idIva, "Venduta").toBool());
}

// The question comes only when the dossier already names a sale invoice.
TEST_F(FatturaControlliTest, OnlyADossierNamingASaleInvoiceAsksBeforeInvoicingAgain)
{
    // Sold by its own save (a buyer entered), never invoiced.
    const QVariant idNuova = fatturetest::pratica({{"NumRif", 106},
                                                   {"Targa", "NV106AA"},
                                                   {"IvaAcquisto", false},
                                                   {"PrezzoVendita", 6100},
                                                   {"Venduta", true},
                                                   {"IntCognome", "VERDI"}});
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "NV106AA");
    EXPECT_TRUE(messages().isEmpty()) << messages().value(0).text.toStdString();
    EXPECT_EQ(w->txtFields(3)->text(), "106");
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(campoPratica(idNuova, "NumFatturaVendita").toString(), "1 " + anno());

    // A commission invoice for a sold dossier without a sale invoice asks nothing either.
    frmFatturaIva1 *p = apriFinestra<frmFatturaIva1>();
    p->Option(4)->click();
    p->cmdInserisci->click();
    QTest::keyClicks(p->txtFields(10), "NV106AA");
    lascia(p->txtFields(10));
    ASSERT_EQ(messages().size(), 1); // the vehicle invoice 1 is named
    EXPECT_TRUE(messages()[0].text.startsWith(
        "La pratica n° 106 (targa NV106AA) risulta già venduta con la fattura n° 1 " + anno() +
        ".\nFatturarla di nuovo ???\n"))
        << messages()[0].text.toStdString();
    EXPECT_TRUE(messages()[0].text.contains("No: la fattura resta com'è e la pratica non viene toccata."));
}

// At the window's own size and at 1280x800 every heading of the grid and
// every payment term show whole, in each of the three windows.
TEST_F(FatturaControlliTest, GridHeadingsAndPaymentTermsShowWhole)
{
    // Enough invoices for the grids to scroll.
    for (int n = 1; n <= 40; ++n)
        for (const auto &[db, tabella] : {std::pair{"FattureIva.mdb", "FattureIva"},
                                          {"FattureIva1.mdb", "FattureIva"},
                                          {"FattureEsenti.mdb", "FattureEsenti"}})
            addRow(db, tabella,
                   {{"NumeroFattura", n},
                    {"TipoFattura", anno()},
                    {"Cliente", "Bianchi Anna"},
                    {"Totale", "1.000.000,00"}});
    const QList<FormFattura *> finestre = {apri(), apriFinestra<frmFatturaIva1>(),
                                           apriFinestra<frmFatturaSenza>()};
    for (FormFattura *w : finestre) {
        for (const QSize misura : {w->size(), QSize(1280, 800)}) {
            SCOPED_TRACE(w->objectName().toStdString() + " " + std::to_string(misura.width()));
            w->resize(misura);
            testsupport::pump();
            QHeaderView *h = w->DBGrid1->horizontalHeader();
            for (int i = 0; i < h->count(); ++i) {
                EXPECT_GE(w->DBGrid1->columnWidth(i), h->sectionSizeHint(i)) << "column " << i;
                EXPECT_LE(w->DBGrid1->columnViewportPosition(i) + w->DBGrid1->columnWidth(i),
                          w->DBGrid1->viewport()->width())
                    << "column " << i;
            }
            QStyleOptionComboBox opt;
            opt.initFrom(w->Combo2);
            opt.rect = w->Combo2->rect();
            const QRect campo = w->Combo2->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                                   QStyle::SC_ComboBoxEditField, w->Combo2);
            for (int i = 0; i < w->Combo2->count(); ++i)
                EXPECT_GE(campo.width(), w->Combo2->fontMetrics().horizontalAdvance(w->Combo2->itemText(i)))
                    << w->Combo2->itemText(i).toStdString();
        }
    }
}

// Every type whose electronic invoice charges VAT has it checked at Salva at
// the type's rate, as the file checks it; an exempt amount that a type's
// total leaves out (and its file too) is refused, naming ESENTE.
TEST(ControlloFattura, VatAndExemptAmountAsTheFileReadsThem)
{
    using fatture::CasellaFattura;
    const struct {
        const char *tipo, *aliquota, *imponibile, *iva, *esente, *totale;
        std::optional<CasellaFattura> rifiutata;
    } casi[] = {
        {"2", "22", "1.000,00", "50,00", "", "1.050,00", CasellaFattura::Iva},
        {"2", "22", "1.000,00", "220,00", "", "1.220,00", std::nullopt},
        {"9", "4", "1.000,00", "40,00", "", "1.040,00", std::nullopt},
        {"9", "4", "1.000,00", "220,00", "", "1.220,00", CasellaFattura::Iva},
        {"3", "", "8.500,00", "0,00", "77,48", "8.500,00", CasellaFattura::Esente},
        {"4", "22", "1.000,00", "220,00", "77,48", "1.220,00", CasellaFattura::Esente},
        {"5", "", "1.000,00", "", "0,00", "1.000,00", std::nullopt},
        {"8", "22", "100,00", "22,00", "77,48", "199,48", std::nullopt},
        {"30", "22", "1.000,00", "220,00", "77,48", "1.297,48", std::nullopt},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.tipo) + ": " + c.imponibile + " + " + c.iva + " + " + c.esente);
        fatture::TestiFattura t;
        t.tipo = QString::fromUtf8(c.tipo);
        t.numero = QStringLiteral("1");
        t.anno = QStringLiteral("2026");
        t.data = QStringLiteral("05/03/2026");
        t.totali.imponibile = QString::fromUtf8(c.imponibile);
        t.totali.iva = QString::fromUtf8(c.iva);
        t.totali.esente = QString::fromUtf8(c.esente);
        t.totali.totale = QString::fromUtf8(c.totale);
        t.aliquotaIva = QString::fromUtf8(c.aliquota);
        const fatture::EsitoControllo e = fatture::controllaFattura(t);
        ASSERT_EQ(e.rifiuto.has_value(), c.rifiutata.has_value())
            << (e.rifiuto ? e.rifiuto->messaggio.toStdString() : "");
        if (e.rifiuto) {
            EXPECT_EQ(e.rifiuto->casella, *c.rifiutata) << e.rifiuto->messaggio.toStdString();
        }
    }
}

// The plate look-up of every type that has one, in every invoice window: once
// run for a plate, leaving TARGA / LET. again with that plate writes and
// clears nothing, so the keyboard user who goes round the page a second time
// keeps what was typed; another plate runs the look-up again.
TEST_F(FatturaControlliTest, ALookUpRunsAgainOnlyForAnotherPlate)
{
    using regolefatture::Sezione;
    fatturetest::pratica({{"NumRif", 106},
                          {"Targa", "EZ204KR"},
                          {"Marca", "Citroën"},
                          {"Modello", "C3 Aircross"},
                          {"Telaio", "VF7SX9HZ0KT512345"},
                          {"IvaAcquisto", false},
                          {"PrezzoVendita", 18900},
                          {"IntCognome", "DELL'ORTO"},
                          {"IntNome", "LUDOVICA"},
                          {"CittaIntestatario", "FORLÌ"}});
    fatturetest::pratica({{"NumRif", 107},
                          {"Targa", "GH707BX"},
                          {"Marca", "Škoda"},
                          {"Modello", "Octavia"},
                          {"IvaAcquisto", true},
                          {"PrezzoVendita", 7400},
                          {"IntCognome", "NICOLÒ"},
                          {"IntNome", "PIERLUIGI"}});
    addRow("Noleggio.mdb", "Noleggio",
           {{"NLettera", 57},
            {"Denominazione", "Autonoleggi dell'Etna S.n.c."},
            {"Citta", "Sant'Agata li Battiati"},
            {"Provincia", "CT"},
            {"PIva", "04567890123"},
            {"Veicolo", "Alfa Romeo Giulietta"},
            {"Targa", "FA321GT"},
            {"TotaleCostoNoleggio", 2440}});
    // A plate each section finds, and another one it finds too.
    const auto targhe = [](const regolefatture::RicercaTipo &r) -> std::pair<QString, QString> {
        switch (r.sezione) {
        case Sezione::Noleggio:
            return {"55", "57"};
        case Sezione::Vendita:
            if (!r.rifiutaMargine)
                return {"MG456HH", "GH 707 BX"};
            [[fallthrough]];
        case Sezione::Dossier:
        case Sezione::Provvigioni:
        case Sezione::IvaEsente:
            return {"AB123CD", "ez 204 kr"};
        case Sezione::Libera:
        case Sezione::Finanziaria:
            break;
        }
        return {"", "FT 999 ZZ"};
    };
    const QString descrizione = QStringLiteral("Tagliando dei 30.000 km e sostituzione pneumatici dell'auto");
    const auto testo = [](QWidget *x) {
        if (auto *e = qobject_cast<QLineEdit *>(x))
            return e->text();
        if (auto *p = qobject_cast<QPlainTextEdit *>(x))
            return p->toPlainText();
        return qobject_cast<QComboBox *>(x)->currentText();
    };
    int provati = 0;
    for (const registrifatture::DatiRegistro &dati : registrifatture::registriFatture()) {
        const registrifatture::RegistroFatture registro = dati.registro;
        for (const regolefatture::TipoRegistro &tipo : regolefatture::tipiRegistro(registro)) {
            if (!tipo.ricerca || tipo.opzione == 0 || tipo.stato != regolefatture::StatoOpzione::Attiva)
                continue;
            SCOPED_TRACE(QString(dati.etichetta + QStringLiteral(", ") + tipo.didascalia).toStdString());
            QPointer<FormFattura> w = testsupport::finestraFattura(registro);
            ASSERT_TRUE(w);
            attiva(w);
            QLineEdit *targa = w->txtFields(fatture::casellafattura::Targa);
            const auto [prima, seconda] = targhe(*tipo.ricerca);
            w->Option(tipo.opzione)->click();
            w->cmdInserisci->click();
            ASSERT_TRUE(targa->hasFocus());
            QTest::keyClicks(targa, prima);
            QTest::keyClick(targa, Qt::Key_Tab);

            // The operator fills what the look-up left empty, writes the
            // description and picks another document type.
            QMap<QWidget *, QString> digitato;
            for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
                if (e == targa || !e->text().isEmpty() || e->isReadOnly() || !e->isEnabled() ||
                    !e->isVisibleTo(w) || qobject_cast<QComboBox *>(e->parentWidget()) ||
                    QList<QWidget *>{w->Text1, w->Text3, w->Text4, w->Text5, w->Text7}.contains(e))
                    continue;
                QTest::keyClicks(e, QStringLiteral("Sant'Elpidio"));
                digitato.insert(e, e->text());
            }
            for (QPlainTextEdit *p : w->findChildren<QPlainTextEdit *>()) {
                if (p->isReadOnly() || !p->isEnabled() || !p->isVisibleTo(w))
                    continue;
                p->clear();
                QTest::keyClicks(p, descrizione);
                digitato.insert(p, p->toPlainText());
            }
            for (int i = 0; i < w->Combo1->count(); ++i)
                if (!w->Combo1->itemText(i).startsWith(QLatin1String("TD01"))) {
                    w->Combo1->setCurrentIndex(i);
                    break;
                }
            digitato.insert(w->Combo1, w->Combo1->currentText());
            ASSERT_TRUE(digitato.contains(w->Text6));
            fatture::CaselleFattura riempite = w->caselle();
            riempite.totali = {};

            // Round the page by Tab, through TARGA and on.
            const int fermate = ordineTab(w).size();
            int passaggi = 0;
            for (int i = 0; i < 2 * fermate + 2 && passaggi < 2; ++i) {
                QWidget *da = QApplication::focusWidget();
                ASSERT_NE(da, nullptr);
                QTest::keyClick(da, Qt::Key_Tab);
                passaggi += da == targa;
            }
            ASSERT_EQ(passaggi, 2);
            fatture::CaselleFattura dopo = w->caselle();
            dopo.totali = {};
            EXPECT_TRUE(dopo == riempite) << dopo.descrizione.toStdString();
            for (auto it = digitato.cbegin(); it != digitato.cend(); ++it)
                EXPECT_EQ(testo(it.key()), it.value()) << it.key()->objectName().toStdString();

            // Another plate: the look-up runs again and writes its boxes anew.
            targa->setFocus(Qt::OtherFocusReason);
            targa->selectAll();
            QTest::keyClick(targa, Qt::Key_Delete);
            QTest::keyClicks(targa, seconda);
            QTest::keyClick(targa, Qt::Key_Tab);
            EXPECT_NE(w->Text6->toPlainText(), descrizione);
            EXPECT_TRUE(w->Combo1->currentText().startsWith(QLatin1String("TD01")))
                << testo(w->Combo1).toStdString();
            ++provati;
            answerNext({vb::No});
            w->close();
            testsupport::pump();
            ASSERT_TRUE(!w || !w->isVisible());
        }
    }
    EXPECT_GT(provati, 3);
}

// Return in DESCRIZIONE starts a line, as Shift+Return does: the invoice
// stores its lines and its paper prints them one under the other.
TEST_F(FatturaControlliTest, ReturnInTheDescriptionKeepsTheLine)
{
    frmFatturaVeicoli *w = apriFinestra<frmFatturaVeicoli>();
    attiva(w);
    libera(w);
    w->Text6->clear();
    w->Text6->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->Text6, "FLOTTA ARIGA");
    QTest::keyClick(w->Text6, Qt::Key_Return);
    QTest::keyClicks(w->Text6, "02");
    QTest::keyClick(w->Text6, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(w->Text6, "03");
    QTest::keyClick(w->Text6, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClicks(w->Text6, "04");
    EXPECT_EQ(w->Text6->toPlainText(), "FLOTTA ARIGA\n02\n03\n04");
    EXPECT_EQ(QApplication::focusWidget(), w->Text6);
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(registro().last()["Descrizione1"].toString(), "FLOTTA ARIGA\r\n02\r\n03\r\n04");
    ScopedPrintRecorder rec;
    w->Command2->click();
    testsupport::pump();
    for (const char *riga : {"FLOTTA ARIGA", "02", "03", "04"})
        EXPECT_NE(rec.findText(riga), nullptr) << riga;
}
