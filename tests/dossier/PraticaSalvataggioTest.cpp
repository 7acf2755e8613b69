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
        // Bound to no field: the save writes it all the same.
        w->casella(casellapratica::DataImmatricolazione)->setText("15/03/2021");
    }
    static void verificaDigitato(frmPratica *w, const char *caso)
    {
        EXPECT_EQ(w->txtFields(27)->text(), "AB123CD") << caso;
        EXPECT_EQ(w->Combo(5)->currentText(), "FIAT") << caso;
        // The amount as typed, or shown again in the form of an amount.
        const QString prezzo = w->txtFields(61)->text();
        EXPECT_TRUE(prezzo == "5000" || prezzo == "5.000,00") << caso << " " << prezzo.toStdString();
        EXPECT_TRUE(w->memo("Text2")->toPlainText().endsWith("\nfreni")) << caso;
        EXPECT_TRUE(w->chkFields(5)->isChecked()) << caso;
        EXPECT_EQ(w->casella(casellapratica::DataImmatricolazione)->text(), "15/03/2021") << caso;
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
        // Each case on the archive as it was: no number given up yet.
        Database::open(pratiche())->execute("delete from NumeriTenuti");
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
        const QVariantMap p =
            ultimaPratica({"NumRif", "Targa", "Marca", "ContoVendita", "DataImmatricolazione"});
        EXPECT_EQ(p.value("NumRif").toInt(), 7) << c.nome;
        EXPECT_EQ(p.value("Targa").toString(), "AB123CD") << c.nome;
        EXPECT_EQ(p.value("Marca").toString(), "FIAT") << c.nome;
        EXPECT_EQ(p.value("ContoVendita"), QVariant(true)) << c.nome;
        EXPECT_EQ(p.value("DataImmatricolazione").toDate(), QDate(2021, 3, 15)) << c.nome;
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

// Leaving the dossier (USCITA, or another dossier from a list) stores it as
// "SALVA" does: when that fails the window stays on what was typed, and the
// same way out stores it once the disk takes it.
TEST_F(PraticaSalvataggio, AFailedSaveOnLeavingKeepsTheWindowOnWhatWasTyped)
{
    const QString nuovaDomanda = QStringLiteral("La nuova pratica non è stata salvata.\nSalvarla ???");
    const QString abbandonare =
        QStringLiteral("Le modifiche alla pratica NON sono state salvate.\nAbbandonarle ???");
    struct Caso {
        const char *nome;
        bool nuova;
        bool uscita; // USCITA; else another dossier opened from a list
    };
    const Caso casi[] = {
        {"nuova, USCITA", true, true},
        {"nuova, altra pratica", true, false},
        {"esistente, USCITA", false, true},
        {"esistente, altra pratica", false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Database::open(pratiche())->execute("delete from Pratica");
        const QVariant altra = addPratica({{"NumRif", 6}, {"Targa", "ZZ999ZZ"}});
        frmPratica *w = nullptr;
        if (c.nuova) {
            w = form<frmPratica>();
            w->nuovaPratica();
        } else {
            w = apri(addPratica({{"NumRif", 7}, {"Targa", "OLD"}}));
        }
        digita(w);
        const auto esci = [&] {
            if (c.uscita) {
                w->Command(7)->click();
                testsupport::pump();
                return !formLoaded<frmPratica>();
            }
            return w->apriPratica(altra, "2");
        };

        guasta(Guasto::AlCommit);
        messages().clear();
        // The new dossier is asked about; a stored one, not saved, offers to drop the changes.
        testsupport::answerNext({c.nuova ? vb::Yes : vb::OK, vb::No});
        EXPECT_FALSE(esci());
        ripara();
        ASSERT_EQ(messages().size(), 2) << messaggi();
        if (c.nuova) {
            EXPECT_EQ(messages().at(0).text, nuovaDomanda);
            EXPECT_TRUE(messages().at(1).text.startsWith("La pratica NON è stata salvata:\n")) << messaggi();
        } else {
            EXPECT_TRUE(messages().at(0).text.startsWith("La pratica NON è stata salvata:\n")) << messaggi();
            EXPECT_EQ(messages().at(1).text, abbandonare);
        }
        ASSERT_TRUE(formLoaded<frmPratica>());
        verificaDigitato(w, c.nome);
        EXPECT_EQ(contaPratiche(), c.nuova ? 1 : 2);

        messages().clear();
        testsupport::answerNext({vb::Yes});
        EXPECT_TRUE(esci());
        EXPECT_EQ(messages().size(), c.nuova ? 1 : 0) << messaggi();
        EXPECT_EQ(contaPratiche(), 2);
        EXPECT_EQ(ultimaPratica({"Targa"}).value("Targa").toString(), "AB123CD");
        if (formLoaded<frmPratica>()) {
            w->unload();
            testsupport::pump();
        }
        messages().clear();
    }
}
