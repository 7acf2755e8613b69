// The receivables and payables books: a save that fails keeps what was
// typed, bad values are refused naming the box, Tab leaves the notes, and
// amounts show formatted.
#include <QApplication>
#include <QTest>

#include "ContabilitaTestUtil.h"
#include "Currency.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "DiscoPieno.h"
#include "Scadenziario.h"

using namespace contabilitatest;

namespace {

struct Digitato {
    QString scadenza = QStringLiteral("10/04/2024");
    QString importo = QStringLiteral("1.234,56");
    QString fattura = QStringLiteral("12");
    QString dataFattura = QStringLiteral("05/03/2024");
    QString nome = QStringLiteral("D'AMICO NICOLÒ");
    QString note = QStringLiteral("prima rata\nbonifico");
};

void digita(Scadenziario *w, const Digitato &d)
{
    w->MaskEdBox2->setText(d.scadenza);
    w->MaskEdBox3->setText(d.importo);
    w->Text3->setText(d.fattura);
    w->MaskEdBox1->setText(d.dataFattura);
    w->Text2->setText(d.nome);
    w->Note->setPlainText(d.note);
}

QStringList caselle(Scadenziario *w)
{
    return {w->MaskEdBox2->text(), w->MaskEdBox3->text(), w->Text3->text(),
            w->MaskEdBox1->text(), w->Text2->text(),      w->Note->toPlainText()};
}

void restaDigitato(Scadenziario *w, const Digitato &d)
{
    EXPECT_EQ(caselle(w).join("|").toStdString(),
              QStringList({d.scadenza, d.importo, d.fattura, d.dataFattura, d.nome, d.note}).join("|").toStdString());
}

void memorizzato(const QVariantMap &r, const Digitato &d)
{
    EXPECT_EQ(r["Scadenza"].toDate(), g(10, 4, 2024));
    EXPECT_EQ(r["Importo"].value<Currency>(), Currency::fromCents(123456));
    EXPECT_EQ(r["IdFattura"].toString(), d.fattura);
    EXPECT_EQ(r["DataFattura"].toDate(), g(5, 3, 2024));
    EXPECT_EQ(r["Debitore"].toString(), d.nome);
    EXPECT_EQ(r["Note"].toString(), QString(d.note).replace("\n", "\r\n"));
}

} // namespace

TEST_F(Contabilita, BooksKeepWhatWasTypedWhenTheDiskIsFull)
{
    aggiungi("scadenze.mdb", "Crediti",
             {{"Numero Registrazione", 3}, {"Debitore", "ROSSI"}, {"Importo", 5}, {"Scadenza", g(1, 4, 2024)}});
    DiscoPieno disco("scadenze");
    for (bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "payables" : "receivables");
        Scadenziario *w = passive ? static_cast<Scadenziario *>(form<frmScadenziarioPass>())
                                  : static_cast<Scadenziario *>(form<frmScadenziarioAtt>());
        w->show();
        const char *tabella = passive ? "Debiti" : "Crediti";
        const int prima = righe("scadenze.mdb", tabella).size();

        // A new deadline.
        w->aggiungi();
        Digitato d;
        digita(w, d);
        testsupport::messages().clear();
        disco.pieno(true);
        EXPECT_FALSE(w->salva());
        disco.pieno(false);
        ASSERT_GT(disco.rifiutate(), 0);
        ASSERT_EQ(testi().size(), 1);
        EXPECT_TRUE(testi().first().contains("Spazio su disco esaurito")) << testi().first().toStdString();
        restaDigitato(w, d);
        EXPECT_TRUE(w->inAggiunta());
        EXPECT_EQ(righe("scadenze.mdb", tabella).size(), prima);
        // A second failure says the same and still keeps everything.
        testsupport::messages().clear();
        disco.pieno(true);
        EXPECT_FALSE(w->salva());
        disco.pieno(false);
        EXPECT_EQ(testi().size(), 1);
        restaDigitato(w, d);

        testsupport::messages().clear();
        ASSERT_TRUE(w->salva());
        EXPECT_EQ(testi(), QStringList{});
        QList<QVariantMap> tutte = righe("scadenze.mdb", tabella);
        ASSERT_EQ(tutte.size(), prima + 1);
        memorizzato(tutte.last(), d);
        EXPECT_EQ(tutte.last()["Numero Registrazione"].toInt(), passive ? 1 : 4);

        // A change to a stored deadline.
        d.importo = QStringLiteral("99,90");
        d.nome = QStringLiteral("BIANCHI");
        w->MaskEdBox3->setText(d.importo);
        w->Text2->setText(d.nome);
        testsupport::messages().clear();
        disco.pieno(true);
        EXPECT_FALSE(w->salva());
        disco.pieno(false);
        EXPECT_EQ(testi().size(), 1);
        for (const QString &t : testi())
            EXPECT_FALSE(t.contains("Nessun record corrente")) << t.toStdString();
        EXPECT_EQ(w->MaskEdBox3->text(), d.importo);
        EXPECT_EQ(w->Text2->text(), d.nome);
        EXPECT_EQ(righe("scadenze.mdb", tabella).last()["Debitore"].toString(), "D'AMICO NICOLÒ");
        testsupport::messages().clear();
        ASSERT_TRUE(w->salva());
        EXPECT_EQ(testi(), QStringList{});
        tutte = righe("scadenze.mdb", tabella);
        ASSERT_EQ(tutte.size(), prima + 1);
        EXPECT_EQ(tutte.last()["Debitore"].toString(), "BIANCHI");
        EXPECT_EQ(tutte.last()["Importo"].value<Currency>(), Currency::fromCents(9990));
        w->unload();
        testsupport::pump();
    }
}
