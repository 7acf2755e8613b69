// The sales windows on the data control's record life: a bad value is
// refused on every way out (Salva, a move, Chiudi, the close box) with a
// message naming its box and nothing stored; a touched record is asked
// about, an untouched new one dropped; a contract typed and closed by its
// close box is asked about.
#include <functional>

#include "Contratto.h"
#include "ContrattiTables.h"
#include "PraticaSnapshot.h"
#include "SalesTestUtil.h"
#include "frmContratto.h"
#include "frmPraticaNolo.h"
#include "frmVeicoli.h"

using namespace salestest;
using namespace vendite::casellacontratto;
using testsupport::answerNext;
using testsupport::messages;

namespace {

class VitaRecordFinestre : public SalesTest
{
protected:
    void SetUp() override
    {
        vendite::declareContrattiTables();
        SalesTest::SetUp();
    }
    static int veicoli()
    {
        return leggi(QStringLiteral("Veicoli.mdb"), QStringLiteral("select count(*) from [Veicoli]")).toInt();
    }
    static QString kmDi(const char *targa)
    {
        return leggi(QStringLiteral("Veicoli.mdb"),
                     QStringLiteral("select [Km] from [Veicoli] where [Targa] = ?"),
                     {QString::fromUtf8(targa)})
            .toString();
    }
};

// Each way out of the record on screen, as the operator takes it.
struct Via {
    const char *nome;
    std::function<void(Form *)> esci;
};

TEST_F(VitaRecordFinestre, FleetBadKilometresOrRateAreRefusedOnEveryWayOut)
{
    addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
           {{QStringLiteral("Targa"), QStringLiteral("AA111AA")},
            {QStringLiteral("Km"), QStringLiteral("1000")}});
    addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
           {{QStringLiteral("Targa"), QStringLiteral("BB222BB")}});
    const struct {
        int casella;
        const char *testo, *messaggio;
    } errati[] = {
        {14, "12mila", "Kilometri non valido: 12mila !!!"},
        {14, "diecimila", "Kilometri non valido: diecimila !!!"},
        {14, "-5", "Kilometri non valido: -5 !!!"},
        {20, "abc", "Importo Giornaliero non valido: abc !!!"},
    };
    const Via vie[] = {
        {"Salva", [](Form *f) { static_cast<frmVeicoli *>(f)->salva(); }},
        {"a move", [](Form *f) { static_cast<frmVeicoli *>(f)->datPrimaryRS->moveNext(); }},
        {"Chiudi", [](Form *f) { static_cast<frmVeicoli *>(f)->cmdChiudi->click(); }},
        {"the close box", [](Form *f) { f->close(); }},
    };
    frmVeicoli *w = form<frmVeicoli>();
    w->show();
    for (const bool nuovo : {false, true}) {
        for (const auto &e : errati) {
            for (const Via &v : vie) {
                SCOPED_TRACE(
                    QStringLiteral("%1 %2 %3")
                        .arg(nuovo ? "new" : "stored", QString::fromUtf8(e.testo), QString::fromUtf8(v.nome))
                        .toStdString());
                ASSERT_TRUE(formLoaded<frmVeicoli>());
                w->datPrimaryRS->moveFirst();
                if (nuovo) {
                    w->aggiungi();
                    w->txtFields(2)->setText(QStringLiteral("CC333CC"));
                }
                w->txtFields(e.casella)->setText(QString::fromUtf8(e.testo));
                messages().clear();
                v.esci(w);
                testsupport::pump();
                ASSERT_TRUE(formLoaded<frmVeicoli>()) << "the window closed";
                ASSERT_FALSE(messages().isEmpty());
                EXPECT_EQ(messages().last().text, QString::fromUtf8(e.messaggio));
                EXPECT_EQ(w->focusWidget(), w->txtFields(e.casella));
                EXPECT_EQ(veicoli(), 2);
                EXPECT_EQ(kmDi("AA111AA"), QStringLiteral("1000"));
                w->datPrimaryRS->updateControls();
            }
        }
    }
}

TEST_F(VitaRecordFinestre, FleetAddedTypedAndClosedIsAskedAboutUntouchedIsDropped)
{
    const struct {
        const char *caso;
        const char *targa; // nothing typed when null
        int risposta;      // 0: no question
        int veicoli;
        bool chiusa;
    } casi[] = {
        {"untouched", nullptr, 0, 0, true},
        {"typed, Sì", "DD444DD", vb::Yes, 1, true},
        {"typed, No", "EE555EE", vb::No, 1, true},
        {"typed, Annulla", "FF666FF", vb::Cancel, 1, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        frmVeicoli *w = form<frmVeicoli>();
        w->show();
        w->cmdInserisci->click();
        if (c.targa)
            w->txtFields(2)->setText(QString::fromUtf8(c.targa));
        messages().clear();
        if (c.risposta)
            answerNext({c.risposta});
        w->cmdChiudi->click();
        testsupport::pump();
        if (c.risposta) {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
        } else {
            EXPECT_TRUE(messages().isEmpty());
        }
        EXPECT_EQ(veicoli(), c.veicoli);
        EXPECT_EQ(formLoaded<frmVeicoli>(), !c.chiusa);
        if (formLoaded<frmVeicoli>()) {
            w->datPrimaryRS->updateControls();
            w->unload();
            testsupport::pump();
        }
    }
}

TEST_F(VitaRecordFinestre, RentalLetterBadBoxesAreNotStoredByChiudiOrTheCloseBox)
{
    const QVariant id =
        addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
               {{QStringLiteral("NLettera"), 1}, {QStringLiteral("Cognome"), QStringLiteral("Rossi")}},
               QStringLiteral("IdNoleggio"));
    const struct {
        int casella;
        const char *testo, *messaggio;
    } errati[] = {
        {52, "32/13/2026", "Data non valida (gg/mm/aaaa) nella casella \"Data Consegna\": 32/13/2026 !!!"},
        {63, "13/2026", "Scadenza non valida (mm/aaaa) nella casella \"Scadenza Carta\": 13/2026 !!!"},
        {21, "99/99/9999",
         "Data non valida (gg/mm/aaaa) nella casella \"Scadenza Documento\": 99/99/9999 !!!"},
    };
    const Via vie[] = {
        {"Salva", [](Form *f) { static_cast<frmPraticaNolo *>(f)->salva(); }},
        {"Chiudi", [](Form *f) { static_cast<frmPraticaNolo *>(f)->cmdChiudi->click(); }},
        {"the close box", [](Form *f) { f->close(); }},
    };
    for (const auto &e : errati) {
        for (const Via &v : vie) {
            SCOPED_TRACE(QStringLiteral("%1 %2")
                             .arg(QString::fromUtf8(e.testo), QString::fromUtf8(v.nome))
                             .toStdString());
            frmPraticaNolo *w = form<frmPraticaNolo>();
            w->show();
            ASSERT_TRUE(w->apriLettera(id));
            w->imposta(e.casella, QString::fromUtf8(e.testo));
            messages().clear();
            v.esci(w);
            testsupport::pump();
            ASSERT_TRUE(formLoaded<frmPraticaNolo>()) << "the window closed";
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_EQ(messages().last().text, QString::fromUtf8(e.messaggio));
            EXPECT_EQ(w->testo(e.casella), QString::fromUtf8(e.testo));
            EXPECT_EQ(
                leggi(QStringLiteral("Noleggio.mdb"),
                      QStringLiteral("select count(*) from [Noleggio] where [DataConsegna] is not null "
                                     "or [ScadenzaCarta] is not null or [ScadenzaDocumento] is not null"))
                    .toInt(),
                0);
            w->datPrimaryRS->updateControls();
            w->unload();
            testsupport::pump();
        }
    }
}

TEST_F(VitaRecordFinestre, ContractTypedAndClosedByTheCloseBoxIsAskedAbout)
{
    const struct {
        const char *caso;
        bool digita;
        int risposta; // 0: no question
        bool chiusa;
    } casi[] = {
        {"untouched", false, 0, true},
        {"typed, Annulla", true, vb::Cancel, false},
        {"typed, No", true, vb::No, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        frmContratto *w = form<frmContratto>();
        w->apriDaPratica(PraticaSnapshot{});
        w->show();
        if (c.digita)
            w->txtFields(Marca)->setText(QStringLiteral("Fiat"));
        messages().clear();
        if (c.risposta)
            answerNext({c.risposta});
        w->close();
        testsupport::pump();
        if (c.risposta) {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
        } else {
            EXPECT_TRUE(messages().isEmpty());
        }
        EXPECT_EQ(formLoaded<frmContratto>(), !c.chiusa);
        if (formLoaded<frmContratto>()) {
            w->txtFields(Marca)->clear();
            w->unload();
            testsupport::pump();
        }
    }
}

TEST_F(VitaRecordFinestre, ContractNumberThatIsNoNumberIsNamedByItsBox)
{
    vendite::DatiContratto d;
    d[NContratto] = QStringLiteral("12a");
    int casella = -1;
    const std::optional<QString> errore = vendite::verificaContratto(d, &casella);
    ASSERT_TRUE(errore);
    EXPECT_EQ(*errore, QStringLiteral("Numero non valido nella casella \"N° CONTRATTO\": 12a !!!"));
    EXPECT_EQ(casella, NContratto);
}

} // namespace
