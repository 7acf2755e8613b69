// A save that fails (a full disk, a write refused when it is committed)
// keeps every box of the dossier window as typed, and the next save stores
// exactly that: never an empty dossier, never a second one.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

#include "MsgBox.h"
#include "PraticaTestUtil.h"
#include "StorageFaults.h"

using namespace praticatest;
using testsupport::messages;

namespace {

// How the data folder fails.
enum class Guasto { AlCommit, DiscoPieno };

class PraticaSalvataggio : public PraticaTest
{
protected:
    void SetUp() override
    {
        PraticaTest::SetUp();
        // Under the dossiers before a window opens them.
        m_disco.emplace(pratiche());
    }
    void TearDown() override
    {
        ripara();
        PraticaTest::TearDown();
        m_disco.reset();
    }

    void guasta(Guasto g)
    {
        if (g == Guasto::AlCommit)
            m_rifiuto.emplace(pratiche());
        else
            m_disco->pieno(true);
    }
    void ripara()
    {
        m_rifiuto.reset();
        m_disco->pieno(false);
    }

    // What the operator types, long enough that the record needs new pages.
    static void digita(frmPratica *w)
    {
        w->txtFields(27)->setText("AB123CD");
        w->Combo(5)->setCurrentText("FIAT");
        w->txtFields(61)->setText("5000");
        w->memo("Text2")->setPlainText(QString(6000, QLatin1Char('x')) + "\nfreni");
        w->chkFields(5)->setChecked(true);
    }
    static void verificaDigitato(frmPratica *w, const char *caso)
    {
        EXPECT_EQ(w->txtFields(27)->text(), "AB123CD") << caso;
        EXPECT_EQ(w->Combo(5)->currentText(), "FIAT") << caso;
        EXPECT_EQ(w->txtFields(61)->text(), "5000") << caso;
        EXPECT_TRUE(w->memo("Text2")->toPlainText().endsWith("\nfreni")) << caso;
        EXPECT_TRUE(w->chkFields(5)->isChecked()) << caso;
    }

    std::optional<testsupport::DiscoPieno> m_disco;
    std::optional<testsupport::CommitRifiutato> m_rifiuto;
};

} // namespace

TEST_F(PraticaSalvataggio, AFailedSaveKeepsTheBoxesAndTheNextSaveStoresThem)
{
    struct Caso {
        const char *nome;
        bool nuova;
        Guasto guasto;
        const char *messaggio; // part of the reason shown
    };
    const Caso casi[] = {
        {"nuova, disco pieno", true, Guasto::DiscoPieno, "Spazio su disco esaurito"},
        {"nuova, commit rifiutato", true, Guasto::AlCommit, ""},
        {"esistente, disco pieno", false, Guasto::DiscoPieno, "Spazio su disco esaurito"},
        {"esistente, commit rifiutato", false, Guasto::AlCommit, ""},
    };
    for (const Caso &c : casi) {
        Database::open(pratiche())->execute("delete from Pratica");
        addPratica({{"NumRif", 6}, {"Targa", "ZZ999ZZ"}});
        QVariant id;
        frmPratica *w = nullptr;
        if (c.nuova) {
            w = form<frmPratica>();
            w->nuovaPratica();
        } else {
            id = addPratica({{"NumRif", 7}, {"Targa", "OLD"}});
            w = apri(id);
        }
        digita(w);
        guasta(c.guasto);
        messages().clear();

        // Two presses of "SALVA" on the failing disk: each says why, neither
        // clears the window nor stores anything.
        for (int volta = 0; volta < 2; ++volta) {
            w->Command(1)->click();
            ASSERT_EQ(messages().size(), 1) << c.nome << messaggi();
            const QString testo = messages().first().text;
            EXPECT_TRUE(testo.startsWith("La pratica NON è stata salvata:\n")) << c.nome << messaggi();
            EXPECT_TRUE(testo.contains(QString::fromUtf8(c.messaggio))) << c.nome << messaggi();
            messages().clear();
            verificaDigitato(w, c.nome);
            EXPECT_EQ(w->Text(1)->text(), "7") << c.nome;
            EXPECT_EQ(contaPratiche(), c.nuova ? 1 : 2) << c.nome;
        }
        if (!c.nuova) {
            EXPECT_EQ(campo(id, "Targa"), QVariant(QString("OLD"))) << c.nome;
        }

        ripara();
        w->Command(1)->click();
        EXPECT_TRUE(messages().isEmpty()) << c.nome << messaggi();
        EXPECT_EQ(contaPratiche(), 2) << c.nome;
        const QVariantMap p = ultimaPratica({"NumRif", "Targa", "Marca", "ContoVendita"});
        EXPECT_EQ(p.value("NumRif").toInt(), 7) << c.nome;
        EXPECT_EQ(p.value("Targa").toString(), "AB123CD") << c.nome;
        EXPECT_EQ(p.value("Marca").toString(), "FIAT") << c.nome;
        EXPECT_EQ(p.value("ContoVendita"), QVariant(true)) << c.nome;
        verificaDigitato(w, c.nome);

        // Stored once: a later save changes the same dossier.
        w->txtFields(27)->setText("CD456EF");
        w->Command(1)->click();
        EXPECT_EQ(contaPratiche(), 2) << c.nome;
        EXPECT_EQ(ultimaPratica({"Targa"}).value("Targa").toString(), "CD456EF") << c.nome;
        w->unload();
        testsupport::pump();
        messages().clear();
    }
}
