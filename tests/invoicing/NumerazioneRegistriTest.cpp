// One numbering for every invoice register and every window that adds an
// invoice: the year of the invoice's date, one above the highest number of
// that year, never a number that had an electronic file. The
// table runs against the function and against each invoice window's
// Aggiungi; the dossier's invoice tab runs it in tests/dossier.
#include <gtest/gtest.h>

#include "CasiNumerazioneFattura.h"
#include "FatturaVeicoliTestUtil.h"
#include "MsgBox.h"
#include "NumerazioneFattura.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"

using namespace registrifatture;

using namespace fatture;
using namespace fatturetest;
using namespace numerazionetest;

namespace {

struct Finestra {
    const char *nome;
    RegistroFatture registro;
    std::function<FormFattura *()> apri;
    int opzione; // 0: a window of one type
};

class NumerazioneRegistri : public FatturaVeicoliTest
{
protected:
    // What Aggiungi proposes, the pending invoice then dropped.
    NumeroFattura proposto(const Finestra &f)
    {
        FormFattura *w = f.apri();
        w->show();
        if (f.opzione)
            w->Option(f.opzione)->click();
        w->cmdInserisci->click();
        const NumeroFattura n{w->txtFields(0)->text().toLongLong(), w->txtFields(15)->text()};
        testsupport::answerNext({vb::Yes});
        w->unload();
        testsupport::pump();
        return n;
    }
};

const QList<Finestra> &finestre()
{
    static const QList<Finestra> f = {
        {"veicoli", RegistroFatture::FattureIva, [] { return form<frmFatturaVeicoli>(); }, 2},
        {"provvigioni", RegistroFatture::FattureIva1, [] { return form<frmFatturaIva1>(); }, 2},
        {"margine", RegistroFatture::FattureEsenti, [] { return form<frmFatturaSenza>(); }, 0},
    };
    return f;
}

} // namespace

TEST_F(NumerazioneRegistri, OneRuleForEveryRegisterAndWindow)
{
    for (const Finestra &f : finestre()) {
        for (const CasoNumerazione &c : casiNumerazione()) {
            SCOPED_TRACE(std::string(f.nome) + ": " + c.nome);
            prepara(f.registro, c);
            const NumeroFattura atteso{c.atteso, numerazionetest::anno(c.annoAtteso)};
            EXPECT_EQ(prossimoNumeroFattura(f.registro, QDate::currentDate()), atteso);
            EXPECT_EQ(proposto(f), atteso);
        }
    }
}

// Deleting the last invoice after its file was made: the warning says so,
// No is the default, and the number is not given again.
TEST_F(NumerazioneRegistri, DeletedInvoiceWithAFileKeepsItsNumber)
{
    frmFatturaVeicoli *w = apri();
    for (int i = 0; i < 3; ++i) {
        nuova(w, 13, QString());
        w->Text6->setPlainText(QStringLiteral("Servizio %1").arg(i));
        w->txtFields(fatture::casellafattura::Cliente)->setText(QStringLiteral("Lo Russo Gennaro"));
        w->Text3->setText(QStringLiteral("100,00"));
        w->Text4->setText(QStringLiteral("22,00"));
        w->Text5->setText(QStringLiteral("122,00"));
        ASSERT_TRUE(w->salva())
            << testsupport::messages().value(testsupport::messages().size() - 1).text.toStdString();
    }
    ASSERT_EQ(w->txtFields(0)->text(), QStringLiteral("3"));
    const QString anno = w->txtFields(15)->text();
    // The file of 3 was made (its record is what creating it leaves).
    testsupport::addRow("Tabelle.mdb", "FileFatturaElettronica",
                        {{"Registro", "FattureIva.mdb"},
                         {"NumeroFattura", "3"},
                         {"TipoFattura", anno},
                         {"NomeFile", "IT01234567890_00003.xml"}});
    testsupport::messages().clear();
    testsupport::answerNext({vb::Yes});
    w->Command4->click();
    ASSERT_FALSE(testsupport::messages().isEmpty());
    const MsgRecord domanda = testsupport::messages().first();
    EXPECT_TRUE(domanda.text.contains(QStringLiteral("IT01234567890_00003.xml")));
    EXPECT_TRUE(domanda.text.contains(QStringLiteral("nota di credito")));
    EXPECT_EQ(domanda.style & vb::DefaultButton2, vb::DefaultButton2);
    EXPECT_EQ(registro().size(), 2);

    nuova(w, 13, QString());
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("4"));
    // Typed by hand, the number is refused all the same.
    w->txtFields(0)->setText(QStringLiteral("3"));
    w->Text6->setPlainText(QStringLiteral("Servizio"));
    w->Text3->setText(QStringLiteral("100,00"));
    w->Text4->setText(QStringLiteral("22,00"));
    w->Text5->setText(QStringLiteral("122,00"));
    testsupport::messages().clear();
    EXPECT_FALSE(w->salva());
    ASSERT_FALSE(testsupport::messages().isEmpty());
    EXPECT_TRUE(testsupport::messages().last().text.contains(QStringLiteral("fattura elettronica")));
    EXPECT_EQ(registro().size(), 2);

    // An invoice without a file is deleted with the plain question.
    testsupport::answerNext({vb::Yes, vb::Yes});
    w->Command4->click();
    w->vaiAllUltima();
    testsupport::messages().clear();
    testsupport::answerNext({vb::Yes});
    w->Command4->click();
    ASSERT_FALSE(testsupport::messages().isEmpty());
    EXPECT_TRUE(testsupport::messages().first().text.startsWith(
        QStringLiteral("Cancellare questa fattura ???\nFattura n° ")));
    EXPECT_EQ(registro().size(), 1);
}
