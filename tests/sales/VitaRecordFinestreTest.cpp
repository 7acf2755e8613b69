// The sales windows on the data control's record life: a bad value is
// refused on every way out (Salva, a move, Chiudi, the close box) with a
// message naming its box and nothing stored; a touched record is asked
// about, an untouched new one dropped; a contract typed and closed by its
// close box is asked about.
#include <QTest>
#include <functional>
#include <string_view>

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

// A contract typed, new or stored, is asked about whichever way it is
// left: the close box, another contract opened from the list, a new one
// from a dossier. Sì runs Salva's checks and question, a refusal keeps
// the window on the contract as typed.
TEST_F(VitaRecordFinestre, ContractTypedIsAskedAboutOnEveryWayOut)
{
    addRow(QStringLiteral("Contratti.mdb"), QStringLiteral("Contratti"),
           {{QStringLiteral("NContratto"), 7}, {QStringLiteral("Marca"), QStringLiteral("Lancia")}});
    const int id =
        leggi(QStringLiteral("Contratti.mdb"), QStringLiteral("select [IdAcquisto] from [Contratti]"))
            .toInt();
    const auto contratti = [] {
        return leggi(QStringLiteral("Contratti.mdb"), QStringLiteral("select count(*) from [Contratti]"))
            .toInt();
    };
    const auto marcaDi = [](int idAcquisto) {
        return leggi(QStringLiteral("Contratti.mdb"),
                     QStringLiteral("select [Marca] from [Contratti] where [IdAcquisto] = ?"), {idAcquisto})
            .toString();
    };
    const struct {
        const char *via;
        std::function<void(frmContratto *)> esci;
        bool chiude;
    } vie[] = {
        {"the close box", [](frmContratto *w) { w->close(); }, true},
        {"a contract from the list", [id](frmContratto *w) { w->apriContratto(id); }, false},
        {"a contract from a dossier", [](frmContratto *w) { w->apriDaPratica(PraticaSnapshot{}); }, false},
    };
    const struct {
        const char *caso;
        const char *data;
        QList<int> risposte;
        bool lasciato;
        QStringList messaggi;
    } casi[] = {
        {"Annulla", "01/03/2026", {vb::Cancel}, false, {"Salvare ???"}},
        {"Sì, a wrong date",
         "32/13/2026",
         {vb::Yes},
         false,
         {"Salvare ???", "Data non valida (gg/mm/aaaa) nella casella \"DATA CONTRATTO\": 32/13/2026 !!!"}},
        {"No", "01/03/2026", {vb::No}, true, {"Salvare ???"}},
        {"Sì",
         "01/03/2026",
         {vb::Yes, vb::Yes},
         true,
         {"Salvare ???", "Posso effettuare il contratto definitivo ???"}},
    };
    int n = 0;
    for (const bool nuovo : {true, false}) {
        for (const auto &v : vie) {
            for (const auto &c : casi) {
                SCOPED_TRACE(std::string(nuovo ? "new, " : "stored, ") + v.via + ", " + c.caso);
                const QString marca = QStringLiteral("Fiat %1").arg(++n);
                const int prima = contratti();
                const QString memorizzata = marcaDi(id);
                frmContratto *w = form<frmContratto>();
                if (nuovo)
                    w->apriDaPratica(PraticaSnapshot{});
                else
                    ASSERT_TRUE(w->apriContratto(id));
                w->show();
                w->txtFields(Marca)->setText(marca);
                w->txtFields(DataContratto)->setText(QString::fromUtf8(c.data));
                messages().clear();
                answerNext(c.risposte);
                v.esci(w);
                testsupport::pump();
                EXPECT_EQ(testsupport::messageTexts(), c.messaggi);
                const bool salvato = c.lasciato && c.risposte.size() == 2;
                EXPECT_EQ(contratti(), prima + (nuovo && salvato ? 1 : 0));
                EXPECT_EQ(marcaDi(id), !nuovo && salvato ? marca : memorizzata);
                EXPECT_EQ(formLoaded<frmContratto>(), !(v.chiude && c.lasciato));
                if (!formLoaded<frmContratto>())
                    continue;
                // Left, the window shows what the way out opened.
                const QString mostrata = !c.lasciato                                             ? marca
                                         : v.via == std::string_view("a contract from the list") ? marcaDi(id)
                                                                                                 : QString();
                EXPECT_EQ(w->txtFields(Marca)->text().trimmed(), mostrata);
                if (!c.lasciato) {
                    EXPECT_EQ(w->txtFields(DataContratto)->text(), QString::fromUtf8(c.data));
                    answerNext({vb::No});
                }
                messages().clear();
                EXPECT_TRUE(w->unload());
                testsupport::pump();
                EXPECT_EQ(messages().size(), c.lasciato ? 0 : 1);
            }
        }
    }
}

TEST_F(VitaRecordFinestre, ContractNumberTheArchiveCannotHoldIsNamedByItsBox)
{
    for (const char *numero : {"99999999999", "2.147.483.648"}) {
        SCOPED_TRACE(numero);
        vendite::DatiContratto d;
        d[NContratto] = QString::fromUtf8(numero);
        int casella = -1;
        const std::optional<QString> errore = vendite::verificaContratto(d, &casella);
        ASSERT_TRUE(errore);
        EXPECT_EQ(*errore, QStringLiteral("Numero non valido nella casella \"N° CONTRATTO\": %1 !!!")
                               .arg(QString::fromUtf8(numero)));
        EXPECT_EQ(casella, NContratto);
    }
    vendite::DatiContratto d;
    d[NContratto] = QStringLiteral("2.147.483.647");
    EXPECT_FALSE(vendite::verificaContratto(d));
}

// The document kind is typed, not only picked: what the archive cannot
// hold is never typed, so a save is not refused by the field's name.
TEST_F(VitaRecordFinestre, ContractDocumentKindTypedLongIsStoredAsFarAsTheArchiveHolds)
{
    frmContratto *w = form<frmContratto>();
    w->apriDaPratica(PraticaSnapshot{});
    w->show();
    QTest::keyClicks(w->Combo1->lineEdit(), QString(60, QLatin1Char('x')));
    messages().clear();
    answerNext({vb::Yes});
    EXPECT_TRUE(w->salva());
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{QStringLiteral("Posso effettuare il contratto definitivo ???")});
    EXPECT_EQ(
        leggi(QStringLiteral("Contratti.mdb"), QStringLiteral("select [TipoDocumento] from [Contratti]"))
            .toString(),
        QString(50, QLatin1Char('x')));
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
