// What an invoice names must exist and show: a rental letter or a plate that
// is not found leaves nothing of the one shown before, and Salva stores an
// invoice only for a letter or dossier that exists and whose values it shows;
// a description the invoice cannot carry whole is refused naming its box;
// a figure in the grid never reads as another one.
#include <QHeaderView>
#include <QPlainTextEdit>

#include "ControlloFattura.h"
#include "DBGrid.h"
#include "FatturaVeicoliTestUtil.h"
#include "MsgBox.h"
#include "NumerazioneFattura.h"
#include "StorageFaults.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"

using namespace fatturetest;
using testsupport::answerNext;
using testsupport::messages;
using testsupport::messageTexts;

namespace {

class FatturaFonteTest : public FatturaVeicoliTest
{
protected:
    // Retypes the plate box and leaves it, as the operator does.
    static void ritarga(FormFattura *w, const QString &targa)
    {
        digita(w->txtFields(10), targa);
        lascia(w->txtFields(10));
    }
};

} // namespace

// Letter 55 read first, then the plate box retyped.
TEST_F(FatturaFonteTest, ARentalInvoiceIsStoredOnlyForALetterThatExistsAndItShows)
{
    const struct {
        const char *lettera;
        QList<int> risposte;   // to the look-up's questions
        QString riferimento;   // RIF. PRATICA after the look-up
        QString cliente;       // the customer's box after it
        QString totale;        // TOTALE after it
        QString rifiutoInizia; // how Salva's refusal starts; empty: stored
    } casi[] = {
        // Not found: letter 55's values go, the customer typed over them stays.
        {"99", {}, "", "ROSSI MARIO", "", "Lettera di noleggio non trovata !!!"},
        {"abc", {}, "", "ROSSI MARIO", "", "Lettera di noleggio non trovata !!!"},
        // Found but declined: the boxes still show letter 55.
        {"56",
         {vb::No},
         "55",
         "ROSSI MARIO",
         "610,00",
         "La fattura non mostra i dati della lettera di noleggio n° 56"},
        // No letter at all.
        {"", {}, "55", "ROSSI MARIO", "610,00", "Lettera di noleggio non trovata !!!"},
        // Taken: stored with its own values.
        {"56", {vb::Yes}, "56", "Noleggi Sant'Elia S.r.l.", "1.220,00", ""},
        // The letter already looked up, written otherwise: nothing is filled
        // again, so the name typed over the letter's stays.
        {" 55 ", {}, "55", "ROSSI MARIO", "610,00", ""},
    };
    frmFatturaVeicoli *w = apri();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.lettera);
        nuova(w, 1, "55");
        ASSERT_EQ(w->txtFields(3)->text(), "55");
        w->txtFields(6)->setText("ROSSI MARIO");
        messages().clear();
        answerNext(c.risposte);
        ritarga(w, QString::fromUtf8(c.lettera));
        EXPECT_EQ(w->txtFields(3)->text(), c.riferimento);
        EXPECT_EQ(w->txtFields(6)->text(), c.cliente);
        EXPECT_EQ(w->Text5->text(), c.totale);
        if (QByteArray(c.lettera) == "99") {
            EXPECT_EQ(messageTexts(), QStringList{"Lettera di noleggio non trovata !!!"});
        }

        // The letter is what is refused, not an invoice of nothing.
        if (c.totale.isEmpty())
            importi(w);
        const qsizetype prima = registro().size();
        messages().clear();
        const bool salvata = w->salva();
        EXPECT_EQ(salvata, c.rifiutoInizia.isEmpty()) << messageTexts().join('|').toStdString();
        if (salvata) {
            EXPECT_EQ(registro().size(), prima + 1);
            EXPECT_EQ(registro().last()["Riferimento Pratica"].toString(), c.riferimento);
            EXPECT_EQ(registro().last()["Cliente"].toString(), c.cliente);
            continue;
        }
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.startsWith(c.rifiutoInizia)) << messages()[0].text.toStdString();
        // The box named as labelled, and no doubled dot after its name.
        EXPECT_TRUE(messages()[0].text.contains("\"TARGA / LET.\"")) << messages()[0].text.toStdString();
        EXPECT_FALSE(messages()[0].text.contains("..")) << messages()[0].text.toStdString();
        EXPECT_EQ(registro().size(), prima);
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        // Abandoned: nothing reaches the register.
        answerNext({vb::Yes});
        w->Command4->click();
        EXPECT_EQ(registro().size(), prima);
    }
}

// A stored rental invoice edited: a letter that no longer exists is refused
// too, one that still does is stored as before.
TEST_F(FatturaFonteTest, AnEditedRentalInvoiceStillNamesItsLetter)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 1, "55");
    ASSERT_TRUE(w->salva());
    w->Command1->click();
    EXPECT_TRUE(w->salva()) << messageTexts().join('|').toStdString();

    Database::open("Noleggio.mdb")->execute("delete from [Noleggio] where [NLettera] = 55");
    w->Command1->click();
    w->txtFields(6)->setText("D'ANGELO NICOLÒ");
    messages().clear();
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("Lettera di noleggio non trovata !!!"));
    EXPECT_EQ(registro().last()["Cliente"].toString(), "D'Angelo Nicolò");
}

// The dossier sections alike: a plate not found leaves nothing of the
// dossier shown before, and a plate that names no dossier is not stored.
TEST_F(FatturaFonteTest, ADossierInvoiceIsStoredOnlyForTheDossierItShows)
{
    frmFatturaVeicoli *w = apri();
    nuova(w, 2, "AB123CD");
    ASSERT_EQ(w->txtFields(3)->text(), "101");
    messages().clear();
    ritarga(w, "ZZ000ZZ");
    EXPECT_EQ(messageTexts(), QStringList{"Targa non trovata !!!"});
    for (QLineEdit *box : {w->txtFields(3), w->txtFields(6), w->txtFields(2), w->txtFields(16), w->Text5})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    EXPECT_EQ(w->Text6->toPlainText(), "");
    EXPECT_FALSE(w->praticaIndividuata().has_value());
    messages().clear();
    w->txtFields(6)->setText("BIANCHI ANNA");
    w->Text3->setText("100,00");
    w->Text4->setText("22,00");
    w->Text5->setText("122,00");
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith("Targa non trovata !!!")) << messages()[0].text.toStdString();
    EXPECT_TRUE(messages()[0].text.contains("ZZ000ZZ"));
    EXPECT_TRUE(registro().isEmpty());

    // Back to a dossier that exists: stored, and the dossier marked sold.
    ritarga(w, "ab123cd");
    ASSERT_EQ(w->txtFields(3)->text(), "101");
    EXPECT_TRUE(w->salva()) << messageTexts().join('|').toStdString();
    EXPECT_TRUE(campoPratica(idIva, "Venduta").toBool());
}

TEST(ControlloFattura, ADescriptionTheInvoiceCannotCarryIsRefusedNamingTheBox)
{
    testsupport::initHeadless();
    const QString parola = QStringLiteral("Carrozzeria ");
    const struct {
        QString descrizione;
        QString rifiutoContiene; // empty: accepted
    } casi[] = {
        {QString(), {}},
        {QStringLiteral("FIAT PUNTO 1.2 Targa: AB123CD Telaio n.: ZFA18800000123456"), {}},
        // The electronic file's 1,000 characters, as it writes them: "€" is "EUR".
        {QString(1000, QLatin1Char('a')).replace(0, 1, QStringLiteral("È")), {}},
        {QString(1001, QLatin1Char('a')), QStringLiteral("ha 1001 caratteri")},
        {QString(998, QLatin1Char('a')) + QStringLiteral("€"), QStringLiteral("ha 1001 caratteri")},
        // The paper's box: a few lines fit, more than it holds do not.
        {QStringList(14, QStringLiteral("Tagliando e revisione")).join(QLatin1Char('\n')), {}},
        {QStringList(30, QStringLiteral("Riga")).join(QStringLiteral("\r\n")),
         QStringLiteral("non sta nella fattura stampata")},
        // Lines that wrap count as the paper prints them.
        {QStringList(10, QStringLiteral("Riga")).join(QLatin1Char('\n')) + QLatin1Char('\n') +
             parola.repeated(60),
         QStringLiteral("non sta nella fattura stampata")},
        {parola.repeated(80), {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.descrizione.left(40).toStdString());
        const QString rifiuto = fatture::descrizioneRifiutata(c.descrizione);
        if (c.rifiutoContiene.isEmpty()) {
            EXPECT_EQ(rifiuto, QString());
        } else {
            EXPECT_TRUE(rifiuto.contains(c.rifiutoContiene)) << rifiuto.toStdString();
            EXPECT_TRUE(rifiuto.contains("DESCRIZIONE")) << rifiuto.toStdString();
        }
    }
}

// In every invoice window Salva refuses such a description and keeps it.
TEST_F(FatturaFonteTest, SalvaRefusesADescriptionTooLongInEveryWindow)
{
    const QString lunga =
        QStringLiteral("Tagliando completo con sostituzione dell'olio e dei filtri. ").repeated(20);
    const std::pair<FormFattura *, int> finestre[] = {
        {apri(), 13}, {form<frmFatturaIva1>(), 1}, {form<frmFatturaSenza>(), 0}};
    for (const auto &[w, opzione] : finestre) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        if (opzione > 0)
            w->Option(opzione)->click();
        w->cmdInserisci->click();
        w->txtFields(6)->setText("BIANCHI ANNA");
        w->Text3->setText("100,00");
        w->Text4->setText("22,00");
        w->Text5->setText("122,00");
        w->Text6->setPlainText(lunga);
        messages().clear();
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.startsWith("La casella DESCRIZIONE ha 1199 caratteri"))
            << messages()[0].text.toStdString();
        EXPECT_EQ(w->Text6->toPlainText(), lunga);
        EXPECT_EQ(w->stato(), FormFattura::Stato::Aggiunta);
        answerNext({vb::Yes});
        w->Command4->click();
    }
}

TEST(GrigliaImporti, ANumberTooWideForItsCellIsMarkedNeverCut)
{
    testsupport::initHeadless();
    const QFont font;
    const QFontMetrics fm(font);
    const QString grande = QStringLiteral("12.345.678.901,23");
    const int stretta = fm.horizontalAdvance(QStringLiteral("12.345")) + 1;
    const int larga = fm.horizontalAdvance(grande) + 1;
    const struct {
        QString testo;
        int larghezza;
        bool segnato;
    } casi[] = {
        {grande, larga, false},
        {grande, stretta, true},
        // At the very edge: it fits exactly, one pixel less and it does not.
        {grande, fm.horizontalAdvance(grande), false},
        {grande, fm.horizontalAdvance(grande) - 1, true},
        {QStringLiteral("-1.234,56"), fm.horizontalAdvance(QStringLiteral("-1.23")), true},
        {QStringLiteral("99999999"), fm.horizontalAdvance(QStringLiteral("9999")), true},
        {QStringLiteral("€ 5"), 1, true},
        // Words and dates are cut at the edge as always: they read as what they are.
        {QStringLiteral("CARROZZERIA SANT'ELIA DI PIERFRANCESCO DELL'ACQUA"), stretta, false},
        {QStringLiteral("12/03/2026"), stretta / 2, false},
        {QString(), 0, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        const QString mostrato = testoMostratoInCella(c.testo, font, c.larghezza);
        if (!c.segnato) {
            EXPECT_EQ(mostrato, c.testo);
            continue;
        }
        EXPECT_FALSE(mostrato.isEmpty());
        EXPECT_EQ(mostrato, QString(mostrato.size(), QLatin1Char('#')));
        EXPECT_LE(fm.horizontalAdvance(mostrato),
                  std::max(c.larghezza, fm.horizontalAdvance(QLatin1Char('#'))));
    }
}

// The invoice window's grid: a total of the register too wide for its column
// is marked as not fitting, never shown as its last digits cut away.
TEST_F(FatturaFonteTest, TheInvoiceGridMarksATotalTooWideForItsColumn)
{
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 1},
            {"TipoFattura", anno()},
            {"DataFattura", QDate::currentDate()},
            {"Cliente", "CARROZZERIA SANT'ELIA DI PIERFRANCESCO DELL'ACQUA S.N.C."},
            {"Totale", "999.999.999.999,99"}});
    frmFatturaVeicoli *w = apri();
    DBGrid *g = w->DBGrid1;
    const int colonna = 4;
    g->horizontalHeader()->resizeSection(colonna, g->fontMetrics().horizontalAdvance("999.999") + 8);
    const QModelIndex cella = g->model()->index(0, colonna);
    const QString testo = cella.data().toString();
    ASSERT_EQ(testo, "999.999.999.999,99");
    const QString mostrato = testoMostratoInCella(testo, g->font(), g->visualRect(cella).width());
    EXPECT_TRUE(mostrato.startsWith("#")) << mostrato.toStdString();
    EXPECT_FALSE(mostrato.contains("9"));
}

// Messages name an invoice as its register prints it, and a free invoice
// has no dossier to speak of.
TEST_F(FatturaFonteTest, MessagesNameTheRegisterAndNoDossierForAFreeInvoice)
{
    frmFatturaIva1 *p = form<frmFatturaIva1>();
    p->vaiAllUltima();
    p->show();
    p->Option(1)->click();
    p->cmdInserisci->click();
    p->txtFields(6)->setText("BIANCHI ANNA");
    p->Text3->setText("100,00");
    p->Text4->setText("22,00");
    p->Text5->setText("122,00");
    ASSERT_TRUE(p->salva()) << messageTexts().join('|').toStdString();

    // The number typed again: named with the commission register's mark.
    p->cmdInserisci->click();
    digita(p->txtFields(0), "1");
    p->txtFields(6)->setText("BIANCHI ANNA");
    p->Text3->setText("100,00");
    p->Text4->setText("22,00");
    p->Text5->setText("122,00");
    messages().clear();
    EXPECT_FALSE(p->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text,
              "Il numero 1/P/" + anno() +
                  " della casella N° FATTURA è già usato da un'altra fattura: cambiare il numero !!!");

    // A failed save of a free invoice speaks of the invoice alone.
    digita(p->txtFields(0), "2");
    testsupport::refuseWrites("FattureIva1.mdb", "FattureIva");
    messages().clear();
    EXPECT_FALSE(p->salva());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.contains("La fattura NON è stata salvata: i dati scritti restano"))
        << messages()[0].text.toStdString();
    EXPECT_FALSE(messages()[0].text.contains("pratica"));
}
