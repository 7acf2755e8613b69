// The number of an invoice in every invoice window: never another invoice's
// of the same year, never past 99999999 and never cut to fit; its year is
// its date's year, the proposal following DATA; a year whose numbers are
// used up is said so. An invoice with no amount at all is no invoice.
#include <QApplication>
#include <QClipboard>
#include <functional>

#include "FatturaVeicoliTestUtil.h"
#include "MsgBox.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"

using namespace fatturetest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// Drives the three invoice windows through the same cases and checks which numbers, years and
// amounts they accept. A case puts rows straight into the register, starts a new invoice with
// Aggiungi, types into its boxes and tries to save or close; the messages, the boxes and the row
// count then show the outcome. Messages are recorded and answers are queued, so the record is
// cleared before a step whose message is checked, and an answer is queued before the step that
// asks. Pending invoices are dropped at the end so that nothing carries over to the next window.
struct Finestra {
    const char *nome;
    const char *archivio;
    std::function<FormFattura *()> apri;
    int opzioneLibera; // the free invoice's option; 0: a window of one type
};

const QList<Finestra> &finestre()
{
    // The option of the free invoice differs by window, 13 in the first and 1 in the second, so it
    // has to travel with the window. The factories return the common base, which lets one test
    // body serve all three.
    static const QList<Finestra> f = {
        {"veicoli", "FattureIva.mdb", [] { return static_cast<FormFattura *>(form<frmFatturaVeicoli>()); },
         13},
        {"provvigioni", "FattureIva1.mdb", [] { return static_cast<FormFattura *>(form<frmFatturaIva1>()); },
         1},
        {"margine", "FattureEsenti.mdb", [] { return static_cast<FormFattura *>(form<frmFatturaSenza>()); },
         0},
    };
    return f;
}

// Years are counted from today, so the cases hold whenever the tests run: in 2026, annoA(-1) is
// "2025".
QString annoA(int scarto)
{
    return QString::number(QDate::currentDate().year() + scarto);
}

class NumeriFattura : public FatturaVeicoliTest
{
protected:
    static QString tabella(const Finestra &f)
    {
        return QString::fromLatin1(f.archivio) == QLatin1String("FattureEsenti.mdb")
                   ? QStringLiteral("FattureEsenti")
                   : QStringLiteral("FattureIva");
    }
    // Writes the row directly, past the window and its checks, so a register can start with
    // whatever number a case needs.
    static void fattura(const Finestra &f, int numero, const QString &annoFattura)
    {
        addRow(f.archivio, tabella(f),
               {{"NumeroFattura", numero}, {"TipoFattura", annoFattura}, {"Cliente", "Dell'Àcqua Nicolò"}});
    }
    static int conta(const Finestra &f) { return int(testsupport::rowsOf(f.archivio, tabella(f)).size()); }

    // Aggiungi on a free invoice for a customer, with amounts that add up.
    static FormFattura *nuovaLibera(const Finestra &f, bool importi = true)
    {
        FormFattura *w = f.apri();
        w->vaiAllUltima();
        w->show();
        // The type is chosen before Aggiungi, so that the new invoice starts as a free one.
        if (f.opzioneLibera)
            w->Option(f.opzioneLibera)->click();
        // Cleared here so that the first message a caller finds afterwards is one raised by
        // Aggiungi or the filling below.
        messages().clear();
        w->cmdInserisci->click();
        w->txtFields(6)->setText("Società Agricola Sant'Erasmo di Bellò & C.");
        w->Text6->setPlainText("Consulenza per l'immatricolazione");
        if (importi) {
            // 1.000,00 plus 220,00 gives 1.220,00, so a refused save is not about the sum. Without
            // amounts the boxes are left for the caller to fill.
            w->Text3->setText("1.000,00");
            w->Text4->setText("220,00");
            w->Text5->setText("1.220,00");
        }
        return w;
    }

    static void chiudiSenzaSalvare()
    {
        // The No answers the question about the unsaved invoice. If the invoice was already stored
        // there may be no question, and the empty list afterwards is there so that an unused No is
        // not taken by a later one.
        answerNext({vb::No});
        testsupport::closeAllForms();
        answerNext({});
    }
};

} // namespace

TEST_F(NumeriFattura, TypedNumberIsRefusedWhenTakenOrTooLongNeverCut)
{
    // The register holds 12 of this year and 5 of last year. So 12 is taken, 5 is free this year,
    // and 100000000 is one above the highest number allowed. The message column also decides the
    // outcome: nullptr means that the save must succeed.
    const struct {
        const char *nome;
        QString testo;
        bool incolla;
        const char *messaggio; // nullptr: stored
    } casi[] = {
        {"numero di un'altra fattura", "12", false, "è già usato da un'altra fattura"},
        {"incollato di 23 cifre", "99999999999999999999999", true, "da 1 a 99999999"},
        {"uno oltre il limite", "100000000", false, "da 1 a 99999999"},
        {"stesso numero dell'anno prima", "5", false, nullptr},
    };
    for (const Finestra &f : finestre()) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(f.nome) + ": " + c.nome);
            // Emptied for each case, because the proposal of 13 and the row counts below rely on
            // exactly the two rows added next.
            Database::open(f.archivio)->execute(QStringLiteral("delete from [%1]").arg(tabella(f)));
            fattura(f, 12, anno());
            fattura(f, 5, annoA(-1));
            FormFattura *w = nuovaLibera(f);
            ASSERT_EQ(w->txtFields(0)->text(), "13") << testsupport::messageTexts().join('|').toStdString();
            if (c.incolla) {
                // A paste that is no number is refused whole at once, naming the box.
                QApplication::clipboard()->setText(c.testo);
                // With everything selected, an accepted paste would replace the 13; finding it
                // still there shows that no part of the 23 digits got in.
                w->txtFields(0)->selectAll();
                w->txtFields(0)->paste();
                testsupport::pump();
                EXPECT_EQ(w->txtFields(0)->text(), "13");
                const QString detto = testsupport::messageTexts().join('|');
                EXPECT_TRUE(detto.contains(QString::fromUtf8(c.messaggio)) && detto.contains("N° FATTURA"))
                    << detto.toStdString();
                chiudiSenzaSalvare();
                continue;
            }
            digita(w->txtFields(0), c.testo);
            // All nine digits of 100000000 stay in the box. Were it cut to eight, the invoice
            // would be saved under 10000000, a number nobody typed.
            EXPECT_EQ(w->txtFields(0)->text(), c.testo);
            messages().clear();
            const bool salvata = w->salva();
            if (c.messaggio) {
                EXPECT_FALSE(salvata);
                ASSERT_EQ(messages().size(), 1);
                EXPECT_TRUE(messages()[0].text.contains(QString::fromUtf8(c.messaggio)))
                    << messages()[0].text.toStdString();
                EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("N° FATTURA")));
                // A refused save leaves the typed number in place for correction, and the register
                // still has its two starting rows.
                EXPECT_EQ(w->txtFields(0)->text(), c.testo);
                EXPECT_EQ(conta(f), 2);
            } else {
                EXPECT_TRUE(salvata) << testsupport::messageTexts().join('|').toStdString();
                EXPECT_EQ(conta(f), 3);
            }
            chiudiSenzaSalvare();
        }
    }
}

// A year whose numbers are used up blocks only that year: the new invoice
// starts without a number, the message names the number in the way, and a
// DATA of the next year proposes that year's first number.
TEST_F(NumeriFattura, UsedUpNumbersAreSaidNeverProposed)
{
    // Two ways to run out: the last number is already an invoice, or 99999998 is the last invoice
    // and 99999999 has an electronic file, which bars it too. Both end at 99999999, the number the
    // message must name.
    const struct {
        const char *nome;
        int ultimo;
        QList<int> conFile;
    } casi[] = {{"ultimo numero dato", 99999999, {}}, {"ultimo libero con un file", 99999998, {99999999}}};
    for (const Finestra &f : finestre()) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(f.nome) + ": " + c.nome);
            Database::open(f.archivio)->execute(QStringLiteral("delete from [%1]").arg(tabella(f)));
            // The file records live apart from the register and would outlast it, so they are
            // cleared as well.
            Database::open("Tabelle.mdb")->execute("delete from [FileFatturaElettronica]");
            fattura(f, c.ultimo, anno());
            for (int n : c.conFile)
                addRow("Tabelle.mdb", "FileFatturaElettronica",
                       {{"Registro", f.archivio},
                        {"NumeroFattura", QString::number(n)},
                        {"TipoFattura", anno()},
                        {"NomeFile", "IT01234567890_ZZZZZ.xml"}});
            FormFattura *w = nuovaLibera(f, false);
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("esauriti")))
                << messages()[0].text.toStdString();
            EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("99999999/") + anno()))
                << messages()[0].text.toStdString();
            // The user must see the year itself, not the name of the database field that holds it.
            EXPECT_FALSE(messages()[0].text.contains(QStringLiteral("TipoFattura")));
            EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
            EXPECT_EQ(w->txtFields(0)->text(), QString());
            // Next year has no invoices, so its first number is 1. The invoice was left open
            // without a number, and changing DATA is enough to give it one.
            w->MaskEdBox1->setText(QStringLiteral("02/01/%1").arg(annoA(1)));
            EXPECT_EQ(w->txtFields(0)->text() + "/" + w->txtFields(15)->text(), "1/" + annoA(1));
            EXPECT_EQ(conta(f), 1);
            chiudiSenzaSalvare();
        }
    }
}

TEST_F(NumeriFattura, TheNumbersYearIsItsDatesYearAndFollowsData)
{
    const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");
    const QString fineAnnoPrima = QStringLiteral("31/12/%1").arg(annoA(-1));
    for (const Finestra &f : finestre()) {
        SCOPED_TRACE(f.nome);
        // A late invoice of last year, entered after this year's.
        Database::open(f.archivio)->execute(QStringLiteral("delete from [%1]").arg(tabella(f)));
        fattura(f, 7, anno());
        // 41 is both higher and added later, yet this year's proposal is 7 + 1 = 8: neither the
        // last row nor the highest number of the whole register decides. Moving DATA to last year
        // gives 41 + 1 = 42.
        fattura(f, 41, annoA(-1));
        FormFattura *w = nuovaLibera(f);
        EXPECT_EQ(w->txtFields(0)->text() + "/" + w->txtFields(15)->text(), "8/" + anno());
        // The proposal follows DATA, there and back.
        w->MaskEdBox1->setText(fineAnnoPrima);
        EXPECT_EQ(w->txtFields(0)->text() + "/" + w->txtFields(15)->text(), "42/" + annoA(-1));
        w->MaskEdBox1->setText(oggi);
        EXPECT_EQ(w->txtFields(0)->text() + "/" + w->txtFields(15)->text(), "8/" + anno());

        // 42 is free last year and 9 is free this year, so a refusal can come just from the year
        // not matching DATA.
        const struct {
            const char *nome;
            const char *numero;
            QString anno, data;
            bool salvata;
        } casi[] = {
            {"numero dell'anno prima datato oggi", "42", annoA(-1), oggi, false},
            {"numero di quest'anno datato l'anno dopo", "9", anno(), QStringLiteral("10/01/%1").arg(annoA(1)),
             false},
            {"numero dell'anno prima con la sua data", "42", annoA(-1), fineAnnoPrima, true},
        };
        for (const auto &c : casi) {
            SCOPED_TRACE(c.nome);
            // A refused invoice stays open and the next case types over it. After a stored one the
            // window is back to browsing, and a new invoice is needed.
            if (w->stato() == FormFattura::Stato::Consultazione)
                w = nuovaLibera(f);
            // Typed over the proposal: the number stays as typed whatever DATA becomes.
            digita(w->txtFields(0), c.numero);
            digita(w->txtFields(15), c.anno);
            // DATA is changed after the number was typed; a proposal made at this point would
            // overwrite the 42 or the 9, which the next check rules out.
            w->MaskEdBox1->setText(c.data);
            EXPECT_EQ(w->txtFields(0)->text(), c.numero);
            messages().clear();
            EXPECT_EQ(w->salva(), c.salvata) << testsupport::messageTexts().join('|').toStdString();
            if (!c.salvata) {
                ASSERT_EQ(messages().size(), 1);
                EXPECT_TRUE(messages()[0].text.contains("anno (accanto a N° FATTURA)"));
                EXPECT_TRUE(messages()[0].text.contains("DATA"));
                EXPECT_EQ(conta(f), 2);
            }
        }
        EXPECT_EQ(conta(f), 3);
        chiudiSenzaSalvare();
    }
}

TEST_F(NumeriFattura, AnInvoiceWithNoAmountIsRefusedOnEveryWayOut)
{
    const struct {
        const char *nome;
        QString importo;   // in every amount box
        bool dallaDomanda; // "Salvare ???" → Sì instead of Salva
    } casi[] = {
        {"vuota con Salva", QString(), false},
        {"vuota con Salvare ??? Sì", QString(), true},
        {"tutti zero con Salva", QStringLiteral("0,00"), false},
    };
    for (const Finestra &f : finestre()) {
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(f.nome) + ": " + c.nome);
            FormFattura *w = nuovaLibera(f, false);
            // All five amount boxes get the same text, since a single amount other than zero would
            // make it an invoice.
            for (QLineEdit *box : {w->Text3, w->Text1, w->Text4, w->Text7, w->Text5})
                box->setText(c.importo);
            // The register is not emptied in this test, so the count is compared with the one
            // taken before the attempt.
            const int prima = conta(f);
            messages().clear();
            if (c.dallaDomanda) {
                // Yes to the question on closing leads to the same save. As that is refused, the
                // window must stay open, or the typed data would be lost.
                answerNext({vb::Yes});
                w->chiudi();
                testsupport::pump();
                EXPECT_TRUE(w->isVisible());
            } else {
                EXPECT_FALSE(w->salva());
            }
            const QStringList detti = testsupport::messageTexts();
            EXPECT_TRUE(detti.join('|').contains("La fattura non ha nessun importo"))
                << detti.join('|').toStdString();
            // The focus goes to the box that holds the total in nuovaLibera, after either way out.
            EXPECT_EQ(w->focusWidget(), w->Text5);
            EXPECT_EQ(conta(f), prima);
            chiudiSenzaSalvare();
        }
    }
}
