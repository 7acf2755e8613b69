// The sales windows on the data control's record life: a bad value is
// refused on every way out (Salva, a move, Chiudi, the close box) with a
// message naming its box and nothing stored; a touched record is asked
// about, an untouched new one dropped (a new rental letter on every way
// out, the list's "Visualizza" included); a contract typed and closed by
// its close box is asked about.
#include <QTest>
#include <functional>
#include <string_view>

#include "Contratto.h"
#include "ContrattiTables.h"
#include "PraticaSnapshot.h"
#include "SalesTestUtil.h"
#include "frmContratto.h"
#include "frmElencoPratiche.h"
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
    // The contracts' tables are not among those the base class declares. They come first because
    // the base set-up goes on to prepare the data folder.
    void SetUp() override
    {
        vendite::declareContrattiTables();
        SalesTest::SetUp();
    }
    // Counts in the archive, not in the window, so a record that is typed but not stored does not
    // show.
    static int veicoli()
    {
        return leggi(QStringLiteral("Veicoli.mdb"), QStringLiteral("select count(*) from [Veicoli]")).toInt();
    }
    // Returns the kilometres as text, to be compared with the text the test stored.
    static QString kmDi(const char *targa)
    {
        return leggi(QStringLiteral("Veicoli.mdb"),
                     QStringLiteral("select [Km] from [Veicoli] where [Targa] = ?"),
                     {QString::fromUtf8(targa)})
            .toString();
    }
    static int lettere()
    {
        return leggi(QStringLiteral("Noleggio.mdb"), QStringLiteral("select count(*) from [Noleggio]"))
            .toInt();
    }

    // A refused case's label: the record, the text typed, the way out.
    static std::string caso(bool nuovo, const char *testo, const char *via)
    {
        return std::string(nuovo ? "new " : "stored ") + testo + ' ' + via;
    }

    // The operator takes way out `via` of `w`, answering `risposta` to a
    // question (0: none).
    static void esci(Form *w, const std::function<void(Form *)> &via, int risposta = 0)
    {
        // Old messages go first, so the checks that follow see what this way out caused and
        // nothing else.
        messages().clear();
        if (risposta)
            answerNext({risposta});
        via(w);
        // Lets pending events run, so that a window on its way out is gone before the test asks
        // whether it is loaded.
        testsupport::pump();
    }
    // The question asked by the way out just taken: `domanda` when the
    // operator was to answer, none otherwise.
    static void chiesto(int risposta, const QString &domanda = QStringLiteral("Salvare ???"))
    {
        if (risposta) {
            // The count must stop the helper when it is wrong, since the next line reads the first
            // message.
            ASSERT_EQ(messages().size(), 1) << testsupport::messageTexts().join("\n").toStdString();
            EXPECT_EQ(messages().first().text, domanda);
        } else {
            EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join("\n").toStdString();
        }
    }
    // A refused write: the window is still open and the last message says why.
    template <class T> static void rifiutato(const char *messaggio)
    {
        // A fatal check ends this helper but not the test that calls it. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE, because they go on to use the window's pointer.
        ASSERT_TRUE(formLoaded<T>()) << "the window closed";
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().last().text, QString::fromUtf8(messaggio));
    }
    // A window a case left open closes, `scarta` having given up what it holds.
    template <class T> static void chiudiSenzaSalvare(const std::function<void(T *)> &scarta)
    {
        // Most cases have closed the window already and there is nothing left to do.
        if (!formLoaded<T>())
            return;
        T *w = form<T>();
        // What was typed is given up before unloading; otherwise the window would ask about it
        // again, with no answer prepared.
        scarta(w);
        w->unload();
        testsupport::pump();
    }
};

// Each way out of the record on screen, as the operator takes it.
struct Via {
    const char *nome;
    // Takes the base type so that one helper can drive different windows. Each function casts to
    // its own window, so it must be given that kind.
    std::function<void(Form *)> esci;
};

TEST_F(VitaRecordFinestre, FleetBadKilometresOrRateAreRefusedOnEveryWayOut)
{
    // Two vehicles are stored, so the move from the first has a record to go to. The first one's
    // 1000 kilometres show whether a refused value was written.
    addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
           {{QStringLiteral("Targa"), QStringLiteral("AA111AA")},
            {QStringLiteral("Km"), QStringLiteral("1000")}});
    addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
           {{QStringLiteral("Targa"), QStringLiteral("BB222BB")}});
    // Box 14 takes kilometres and box 20 an amount. Kilometres have one message for letters, signs
    // and size alike, while a negative amount has a different message from one that is no number.
    const struct {
        int casella;
        const char *testo, *messaggio;
    } errati[] = {
        {14, "12mila", "Chilometri non validi nella casella \"Kilometri\": 12mila !!!"},
        {14, "diecimila", "Chilometri non validi nella casella \"Kilometri\": diecimila !!!"},
        {14, "-5", "Chilometri non validi nella casella \"Kilometri\": -5 !!!"},
        // One above what the rental letter takes.
        {14, "3.000.000.000", "Chilometri non validi nella casella \"Kilometri\": 3.000.000.000 !!!"},
        {20, "abc", "Importo non valido nella casella \"Importo Giornaliero\": abc !!!"},
        {20, "-45", "Importo negativo non ammesso nella casella \"Importo Giornaliero\": -45 !!!"},
    };
    const Via vie[] = {
        {"Salva", [](Form *f) { static_cast<frmVeicoli *>(f)->salva(); }},
        {"a move", [](Form *f) { static_cast<frmVeicoli *>(f)->datPrimaryRS->moveNext(); }},
        {"Chiudi", [](Form *f) { static_cast<frmVeicoli *>(f)->cmdChiudi->click(); }},
        {"the close box", [](Form *f) { f->close(); }},
    };
    frmVeicoli *w = form<frmVeicoli>();
    w->show();
    // Two record states, six bad values and four ways out make 48 cases on a single window. That
    // works only because each refusal leaves it open.
    for (const bool nuovo : {false, true}) {
        for (const auto &e : errati) {
            for (const Via &v : vie) {
                SCOPED_TRACE(caso(nuovo, e.testo, v.nome));
                // The pointer was taken before the loops, so it may be used only while the window
                // is still loaded.
                ASSERT_TRUE(formLoaded<frmVeicoli>());
                // Brings each case back to AA111AA, the record whose kilometres are checked below.
                w->datPrimaryRS->moveFirst();
                if (nuovo) {
                    w->aggiungi();
                    // A plausible plate leaves the box under test as the one bad value on the new
                    // record.
                    w->txtFields(2)->setText(QStringLiteral("CC333CC"));
                }
                w->txtFields(e.casella)->setText(QString::fromUtf8(e.testo));
                esci(w, v.esci);
                ASSERT_NO_FATAL_FAILURE(rifiutato<frmVeicoli>(e.messaggio));
                // The cursor must go to the box named in the message, even when the way out was a
                // button or the close box.
                EXPECT_EQ(w->focusWidget(), w->txtFields(e.casella));
                // The new vehicle must not be added, and the stored one must keep its old value.
                EXPECT_EQ(veicoli(), 2);
                EXPECT_EQ(kmDi("AA111AA"), QStringLiteral("1000"));
                // Puts the stored values back in the boxes. With the bad text still there, the
                // move to the first record in the next case would be refused too.
                w->datPrimaryRS->updateControls();
            }
        }
    }
}

TEST_F(VitaRecordFinestre, FleetAddedTypedAndClosedIsAskedAboutUntouchedIsDropped)
{
    // The cases share one archive, so the expected count runs on: nothing after the untouched one,
    // 1 after Sì, and still 1 after No and Annulla.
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
        esci(
            w, [](Form *f) { static_cast<frmVeicoli *>(f)->cmdChiudi->click(); }, c.risposta);
        chiesto(c.risposta, QStringLiteral("Il nuovo veicolo non è stato salvato.\nSalvarlo ???"));
        EXPECT_EQ(veicoli(), c.veicoli);
        // Annulla is the one answer that keeps the window; Sì and No both let it close.
        EXPECT_EQ(formLoaded<frmVeicoli>(), !c.chiusa);
        // Has work to do after Annulla alone, when the window still holds the typed plate.
        chiudiSenzaSalvare<frmVeicoli>([](frmVeicoli *f) { f->datPrimaryRS->updateControls(); });
    }
}

// The ways out of a rental letter: Salva, those that close the window, and
// those that show another letter in it; all but Salva ask about a touched
// letter.
struct ViaLettera {
    // The two flags are what the tests expect: whether the window is gone after a way out that
    // succeeds, and whether a touched letter brings up a question.
    const char *nome;
    std::function<void(Form *)> esci;
    bool chiude;
    bool chiede;
};
const ViaLettera kVieLettera[] = {
    {"Salva", [](Form *f) { static_cast<frmPraticaNolo *>(f)->salva(); }, false, false},
    {"Chiudi", [](Form *f) { static_cast<frmPraticaNolo *>(f)->cmdChiudi->click(); }, true, true},
    {"the close box", [](Form *f) { f->close(); }, true, true},
    {"a new letter", [](Form *f) { static_cast<frmPraticaNolo *>(f)->nuovaLettera(); }, false, true},
    {"Visualizza from the list",
     [](Form *) {
         // Goes through the list window, as the operator would. The list is read again first,
         // since letters may have been stored meanwhile. Both tests using this table store a
         // letter for Rossi; without it this way out cannot run.
         frmElencoPratiche *l = form<frmElencoPratiche>();
         l->DataList->refresh();
         ASSERT_TRUE(l->DataList->findFirst(QStringLiteral("[Cognome] = ?"), {QStringLiteral("Rossi")}));
         l->visualizza();
     },
     false, true},
};

TEST_F(VitaRecordFinestre, RentalLetterBadBoxesAreNotStoredOnAnyWayOut)
{
    // The letter's identifier is kept to open it again in the cases on a stored record.
    const QVariant id =
        addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
               {{QStringLiteral("NLettera"), 1}, {QStringLiteral("Cognome"), QStringLiteral("Rossi")}},
               QStringLiteral("IdNoleggio"));
    // A day and month out of range, a month 13 in a card's expiry, and a date of nines: three
    // boxes, two formats, each with its own name in the message.
    const struct {
        int casella;
        const char *testo, *messaggio;
    } errati[] = {
        {52, "32/13/2026", "Data non valida (gg/mm/aaaa) nella casella \"Data Consegna\": 32/13/2026 !!!"},
        {63, "13/2026", "Scadenza non valida (mm/aaaa) nella casella \"Scadenza Carta\": 13/2026 !!!"},
        {21, "99/99/9999",
         "Data non valida (gg/mm/aaaa) nella casella \"Scadenza Documento\": 99/99/9999 !!!"},
    };
    for (const bool nuova : {false, true}) {
        for (const auto &e : errati) {
            for (const ViaLettera &v : kVieLettera) {
                SCOPED_TRACE(caso(nuova, e.testo, v.nome));
                // The window is fetched anew in each case, because the previous one ended by
                // closing it.
                frmPraticaNolo *w = form<frmPraticaNolo>();
                w->show();
                ASSERT_TRUE(nuova ? w->nuovaLettera() : w->apriLettera(id));
                w->imposta(e.casella, QString::fromUtf8(e.testo));
                // Asked first ("Sì"), the save refuses.
                esci(w, v.esci, v.chiede ? vb::Yes : 0);
                ASSERT_NO_FATAL_FAILURE(rifiutato<frmPraticaNolo>(e.messaggio));
                EXPECT_EQ(w->focusWidget(), w->casella(e.casella));
                // The refused text stays in its box, so the operator can correct it instead of
                // typing it again.
                EXPECT_EQ(w->testo(e.casella), QString::fromUtf8(e.testo));
                // One is the letter stored at the start; a refused new letter would make two.
                EXPECT_EQ(lettere(), 1);
                // None of the three dates may have reached the archive, not even on the stored
                // letter, where the count alone would not show a change.
                EXPECT_EQ(
                    leggi(QStringLiteral("Noleggio.mdb"),
                          QStringLiteral("select count(*) from [Noleggio] where [DataConsegna] is not null "
                                         "or [ScadenzaCarta] is not null or [ScadenzaDocumento] is not null"))
                        .toInt(),
                    0);
                chiudiSenzaSalvare<frmPraticaNolo>(
                    [](frmPraticaNolo *f) { f->datPrimaryRS->updateControls(); });
            }
        }
    }
}

TEST_F(VitaRecordFinestre, NewRentalLetterIsAskedAboutOnEveryWayOutUntouchedIsDropped)
{
    // This letter is the one the list opens, and its number 1 is where the numbering below starts.
    addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
           {{QStringLiteral("NLettera"), 1}, {QStringLiteral("Cognome"), QStringLiteral("Rossi")}});
    const QString domanda = QStringLiteral("La nuova pratica di noleggio non è stata salvata.\nSalvarla ???");
    // With no typing there is no question and nothing is stored. After typing, Sì stores the
    // letter, No drops it, and Annulla keeps it on screen.
    const struct {
        const char *caso;
        bool digita;
        int risposta; // 0: no question
        bool resta;   // the typed letter stays on screen
        bool salvata;
    } casi[] = {
        {"untouched", false, 0, false, false},
        {"typed, Sì", true, vb::Yes, false, true},
        {"typed, No", true, vb::No, false, false},
        {"typed, Annulla", true, vb::Cancel, true, false},
    };
    // The last number stored. Each of the four ways that ask stores one letter, with Sì, so these
    // get 2, 3, 4 and 5. Letters dropped or kept back must not use up a number.
    int numero = 1;
    for (const ViaLettera &v : kVieLettera) {
        // Salva asks nothing, so the cases about the question do not apply to it.
        if (!v.chiede)
            continue;
        for (const auto &c : casi) {
            // Case and way out together make a surname used once, so the query below finds this
            // letter and no other.
            const QString cognome =
                QStringLiteral("%1 %2").arg(QString::fromUtf8(c.caso), QString::fromUtf8(v.nome));
            SCOPED_TRACE(cognome.toStdString());
            frmPraticaNolo *w = form<frmPraticaNolo>();
            w->show();
            ASSERT_TRUE(w->nuovaLettera());
            if (c.digita)
                w->txtFields(10)->setText(cognome);
            // Counted before each way out, since earlier cases have added letters of their own.
            const int prima = lettere();
            esci(w, v.esci, c.risposta);
            chiesto(c.risposta, domanda);
            EXPECT_EQ(lettere(), prima + (c.salvata ? 1 : 0));
            if (c.salvata) {
                EXPECT_EQ(leggi(QStringLiteral("Noleggio.mdb"),
                                QStringLiteral("select [NLettera] from [Noleggio] where [Cognome] = ?"),
                                {cognome})
                              .toInt(),
                          ++numero);
            }
            // The window stays either because the operator took Annulla or because this way out
            // shows another letter in it.
            EXPECT_EQ(formLoaded<frmPraticaNolo>(), c.resta || !v.chiude);
            if (formLoaded<frmPraticaNolo>()) {
                // The typed surname may be on screen only after Annulla. In the other cases the
                // window shows a different letter, so the two sides must both be false.
                EXPECT_EQ(w->txtFields(10)->text() == cognome, c.resta && c.digita);
            }
            chiudiSenzaSalvare<frmPraticaNolo>([](frmPraticaNolo *f) { f->datPrimaryRS->updateControls(); });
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
        // An empty dossier gives a new contract with nothing typed in it yet.
        w->apriDaPratica(PraticaSnapshot{});
        w->show();
        if (c.digita)
            w->txtFields(Marca)->setText(QStringLiteral("Fiat"));
        esci(
            w, [](Form *f) { f->close(); }, c.risposta);
        chiesto(c.risposta, QStringLiteral("Il nuovo contratto non è stato salvato.\nSalvarlo ???"));
        EXPECT_EQ(formLoaded<frmContratto>(), !c.chiusa);
        // Emptying the one box that was typed in brings the contract back to untouched, and it can
        // then close without a question.
        chiudiSenzaSalvare<frmContratto>([](frmContratto *f) { f->txtFields(Marca)->clear(); });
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
    // The identifier is read while the table holds this one row; the cases below add others.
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
    // The answers are used in order. With Sì and a good date two are needed, one for leaving and
    // one for Salva's own question. With the wrong date the check refuses before that second
    // question, so one is enough.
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
                // A different brand in each of the 24 cases, from Fiat 1 to Fiat 24, so a value
                // stored by an earlier case cannot pass for this one's.
                const QString marca = QStringLiteral("Fiat %1").arg(++n);
                const int prima = contratti();
                // Read anew each time, because the stored contract changes along the way. It
                // starts as Lancia, and the Sì case of the close box makes it Fiat 16, which the
                // next cases must then find unchanged unless they save.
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
                // A contract never stored is named in the question.
                QStringList attesi = c.messaggi;
                // The last part of the table's messages is the same for both kinds of contract;
                // the opening question alone differs.
                if (nuovo)
                    attesi.replace(0,
                                   QStringLiteral("Il nuovo contratto non è stato salvato.\nSalvarlo ???"));
                EXPECT_EQ(testsupport::messageTexts(), attesi);
                // Two answers mark the case that went through Salva's question. Being left is not
                // enough, since No leaves the contract without storing it.
                const bool salvato = c.lasciato && c.risposte.size() == 2;
                // Saving a new contract adds a row; saving the stored one changes its brand and
                // leaves the count alone.
                EXPECT_EQ(contratti(), prima + (nuovo && salvato ? 1 : 0));
                EXPECT_EQ(marcaDi(id), !nuovo && salvato ? marca : memorizzata);
                EXPECT_EQ(formLoaded<frmContratto>(), !(v.chiude && c.lasciato));
                if (!formLoaded<frmContratto>())
                    continue;
                // Left, the window shows what the way out opened.
                const QString mostrata = !c.lasciato                                             ? marca
                                         : v.via == std::string_view("a contract from the list") ? marcaDi(id)
                                                                                                 : QString();
                // After a refusal or Annulla the typed brand is still there. The list shows the
                // brand as now stored, which after Sì on the stored contract is the one just
                // typed. A new contract from an empty dossier shows none.
                EXPECT_EQ(w->txtFields(Marca)->text().trimmed(), mostrata);
                if (!c.lasciato) {
                    EXPECT_EQ(w->txtFields(DataContratto)->text(), QString::fromUtf8(c.data));
                    // The contract is still touched, so unloading asks once more, and No lets the
                    // window go.
                    answerNext({vb::No});
                }
                messages().clear();
                EXPECT_TRUE(w->unload());
                testsupport::pump();
                // One message for a contract still on screen with typed values, none for what a
                // successful way out had just opened.
                EXPECT_EQ(messages().size(), c.lasciato ? 0 : 1);
            }
        }
    }
}

TEST_F(VitaRecordFinestre, ContractNumberTheArchiveCannotHoldIsNamedByItsBox)
{
    // The second number is one above the largest 32-bit integer, 2,147,483,647; its dots are
    // thousands separators.
    for (const char *numero : {"99999999999", "2.147.483.648"}) {
        SCOPED_TRACE(numero);
        vendite::DatiContratto d;
        d[NContratto] = QString::fromUtf8(numero);
        // Starts at a value that is no box, so finding NContratto in it afterwards shows that the
        // check filled it in.
        int casella = -1;
        const std::optional<QString> errore = vendite::verificaContratto(d, &casella);
        ASSERT_TRUE(errore);
        EXPECT_EQ(*errore, QStringLiteral("Numero non valido nella casella \"N° CONTRATTO\": %1 !!!")
                               .arg(QString::fromUtf8(numero)));
        EXPECT_EQ(casella, NContratto);
    }
    vendite::DatiContratto d;
    d[NContratto] = QStringLiteral("2.147.483.647");
    // The largest value is still accepted, which fixes the limit from both sides. No result means
    // no error, so the other boxes may be empty here.
    EXPECT_FALSE(vendite::verificaContratto(d));
}

// The document kind is typed, not only picked: what the archive cannot
// hold is never typed, so a save is not refused by the field's name.
TEST_F(VitaRecordFinestre, ContractDocumentKindTypedLongIsStoredAsFarAsTheArchiveHolds)
{
    frmContratto *w = form<frmContratto>();
    w->apriDaPratica(PraticaSnapshot{});
    w->show();
    // The keys are sent to the box one by one, as an operator types them. Sixty are sent, and the
    // archive's field takes 50.
    QTest::keyClicks(w->Combo1->lineEdit(), QString(60, QLatin1Char('x')));
    messages().clear();
    answerNext({vb::Yes});
    EXPECT_TRUE(w->salva());
    // Salva's usual question is the one message, so the long text led to no refusal.
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{QStringLiteral("Posso effettuare il contratto definitivo ???")});
    // The first 50 characters are stored and the last ten were never taken in.
    EXPECT_EQ(
        leggi(QStringLiteral("Contratti.mdb"), QStringLiteral("select [TipoDocumento] from [Contratti]"))
            .toString(),
        QString(50, QLatin1Char('x')));
}

TEST_F(VitaRecordFinestre, ContractNumberThatIsNoNumberIsNamedByItsBox)
{
    vendite::DatiContratto d;
    // Digits followed by a letter must be refused as a whole, not read as 12.
    d[NContratto] = QStringLiteral("12a");
    int casella = -1;
    const std::optional<QString> errore = vendite::verificaContratto(d, &casella);
    // The message is read from the optional on the next line, so the test must stop here when
    // there is none.
    ASSERT_TRUE(errore);
    EXPECT_EQ(*errore, QStringLiteral("Numero non valido nella casella \"N° CONTRATTO\": 12a !!!"));
    EXPECT_EQ(casella, NContratto);
}

} // namespace
