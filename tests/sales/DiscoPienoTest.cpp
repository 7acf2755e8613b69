// A save that meets a full disk says so and keeps every box as typed, and
// the next save, once there is room again, stores what was typed: quotes
// and transport documents, new and edited; reservations on every way out.
#include <functional>
#include <optional>

#include "ContrattiTables.h"
#include "SalesTestUtil.h"
#include "StorageFaults.h"
#include "frmPrenotazione.h"
#include "frmPreventivi.h"
#include "frmTrasporto.h"

using namespace salestest;

namespace {

// Fixture of both tests. It shares its name with the fault helper in testsupport, so a test body
// has to write testsupport::DiscoPieno to get the helper; the bare name means this class.
class DiscoPieno : public SalesTest
{
protected:
    void SetUp() override
    {
        vendite::declareContrattiTables(); // the reservations live with the contracts
        SalesTest::SetUp();
    }
};

TEST_F(DiscoPieno, EveryBoxKeepsItsTextAndTheNextSaveStoresIt)
{
    // Long enough that the record needs pages the full disk cannot give.
    const QString lungo = QStringLiteral("Dell'Orto Àngela ") + QString(20000, QLatin1Char('x'));
    // One row per form, so a single loop body can drive both. The lambdas capture nothing and ask
    // form<>() for the window at each call. messaggio is only the end of the text shown to the
    // user, since a cause may come before it.
    const struct {
        const char *archivio, *tabella, *campoCliente, *messaggio;
        bool modifica;
        std::function<void(bool modifica)> apri;
        std::function<QLineEdit *()> cliente; // the typed customer
        std::function<QWidget *()> altro;     // a long box that makes the record grow
        std::function<void(const QString &)> scriviAltro;
        std::function<QString()> leggiAltro;
        std::function<bool()> salva;
    } casi[] = {
        {"Preventivi.mdb", "Preventivi", "Intestatario", "Il preventivo non è stato salvato.", false,
         [](bool modifica) {
             frmPreventivi *w = form<frmPreventivi>();
             w->show();
             modifica ? w->modifica() : w->aggiungi();
         },
         [] { return static_cast<QLineEdit *>(form<frmPreventivi>()->txtFields(0)); },
         [] { return static_cast<QWidget *>(form<frmPreventivi>()->txtMemo(25)); },
         [](const QString &t) { form<frmPreventivi>()->txtMemo(25)->setPlainText(t); },
         [] { return form<frmPreventivi>()->txtMemo(25)->toPlainText(); },
         [] { return form<frmPreventivi>()->salva(); }},
        {"Trasporto.mdb", "Trasporto", "Cliente", "Il documento non è stato salvato.", false,
         [](bool modifica) {
             frmTrasporto *w = form<frmTrasporto>();
             w->show();
             modifica ? w->modifica() : w->aggiungi();
         },
         [] { return static_cast<QLineEdit *>(form<frmTrasporto>()->txtFields(4)); },
         [] { return static_cast<QWidget *>(form<frmTrasporto>()->Commento); },
         [](const QString &t) { form<frmTrasporto>()->Commento->setPlainText(t); },
         [] { return form<frmTrasporto>()->Commento->toPlainText(); },
         [] { return form<frmTrasporto>()->salva(); }},
    };
    // A full disk, or one that fills at the moment of the commit: the commit
    // fails and SQLite rolls the transaction back, after every row was written.
    testsupport::DiscoPieno disco({QStringLiteral("Preventivi.mdb"), QStringLiteral("Trasporto.mdb")});
    // Holds the commit failure while it is wanted: emplace() starts it for one archive and reset()
    // ends it by destroying the object.
    std::optional<testsupport::CommitRifiutato> rifiuto;
    // Both ways to fail share one signature, true to start and false to end. The first ignores the
    // archive because disco was built for both databases. The lambdas hold references to disco and
    // rifiuto, so those must be declared before this array.
    const std::function<void(const QString &, bool)> guasti[] = {
        [&](const QString &, bool guasto) { disco.pieno(guasto); },
        [&](const QString &archivio, bool guasto) {
            if (guasto)
                rifiuto.emplace(archivio);
            else
                rifiuto.reset();
        }};
    int giro = 0;
    // guasto has to stay a reference: the checks below tell the full disk from the failed commit
    // by comparing its address with guasti[0], and a copy would never match.
    for (const auto &guasto : guasti)
        for (const auto &c : casi) {
            // New comes before edited, so the table already holds a row when modifica() is called.
            for (bool modifica : {false, true}) {
                // giro runs from 1 to 8 (two faults, two forms, new and edited), which gives each
                // round its own customer. The final count by name can therefore expect exactly 1.
                const QString nome = QStringLiteral("Dell'Orto Àngela %1").arg(++giro);
                SCOPED_TRACE(std::string(c.tabella) + (modifica ? " edited" : " new") +
                             (&guasto == &guasti[0] ? " full disk" : " failed commit"));
                const QString archivio = QString::fromUtf8(c.archivio);
                const QString tabella = QString::fromUtf8(c.tabella);
                c.apri(modifica);
                c.cliente()->setText(nome);
                // The edited text ends in an extra "2", so it differs from the one the new record
                // stored. A form that fell back to that stored text after the failure would not
                // pass the comparison below.
                c.scriviAltro(lungo + (modifica ? QStringLiteral("2") : QString()));
                // Counted after the form is open but before the fault starts, so the later
                // differences come from salva() alone.
                const int prima =
                    leggi(archivio, QStringLiteral("select count(*) from [%1]").arg(tabella)).toInt();
                guasto(archivio, true);
                testsupport::messages().clear();

                EXPECT_FALSE(c.salva());
                // Stops the test here if there is no message, because first() below needs a list
                // that is not empty.
                ASSERT_EQ(testsupport::messages().size(), 1)
                    << testsupport::messageTexts().join("\n").toStdString();
                const QString testo = testsupport::messages().first().text;
                // Only the full disk must name its cause; for a refused commit just the closing
                // sentence is checked.
                if (&guasto == &guasti[0]) {
                    EXPECT_TRUE(testo.contains(QStringLiteral("Spazio su disco esaurito")))
                        << testo.toStdString();
                }
                EXPECT_TRUE(testo.endsWith(QString::fromUtf8(c.messaggio))) << testo.toStdString();
                EXPECT_EQ(c.cliente()->text(), nome);
                // Compared inside EXPECT_TRUE so that a failure does not print two texts of more
                // than 20000 characters.
                EXPECT_TRUE(c.leggiAltro() == lungo + (modifica ? QStringLiteral("2") : QString()));
                // The form must still be in its editing state, because the second salva() follows
                // without another aggiungi() or modifica().
                EXPECT_TRUE(c.cliente()->isEnabled());
                EXPECT_EQ(leggi(archivio, QStringLiteral("select count(*) from [%1]").arg(tabella)).toInt(),
                          prima);

                guasto(archivio, false);
                testsupport::messages().clear();
                // Nothing is typed again before this call, so what gets stored can only come from
                // what the form kept.
                ASSERT_TRUE(c.salva()) << testsupport::messageTexts().join("\n").toStdString();
                EXPECT_EQ(leggi(archivio, QStringLiteral("select count(*) from [%1]").arg(tabella)).toInt(),
                          modifica ? prima : prima + 1);
                // The name is bound to the placeholder because its apostrophe would end a quoted
                // SQL literal. Table and column names cannot be bound, so they are put into the
                // text.
                EXPECT_EQ(leggi(archivio,
                                QStringLiteral("select count(*) from [%1] where [%2] = ?")
                                    .arg(tabella, QString::fromUtf8(c.campoCliente)),
                                {nome})
                              .toInt(),
                          1);
            }
        }
}

TEST_F(DiscoPieno, AReservationKeepsEveryBoxWhenItsCommitFailsOnEveryWayOut)
{
    // Gives moveFirst() another record to go to, and the last check a row that none of the exits
    // may overwrite.
    addRow(QStringLiteral("Archivio.mdb"), QStringLiteral("Prenotazione"),
           {{QStringLiteral("Marca"), QStringLiteral("Fiat")},
            {QStringLiteral("Cliente"), QStringLiteral("Bianchi")}});
    const QString domanda = QStringLiteral("La nuova prenotazione non è stata salvata.\nSalvarla ora ???");
    // chiede marks the exits that first ask whether to save, chiude the one that closes the form
    // once the save succeeds.
    const struct {
        const char *via;
        bool chiede, chiude;
        std::function<void(frmPrenotazione *)> esci;
    } vie[] = {
        {"Salva", false, false, [](frmPrenotazione *w) { w->Command2->click(); }},
        {"a move", true, false, [](frmPrenotazione *w) { w->datPrimaryRS->moveFirst(); }},
        {"Chiudi", true, true, [](frmPrenotazione *w) { w->Command3->click(); }},
    };
    const auto conta = [](const QString &cliente) {
        return leggi(QStringLiteral("Archivio.mdb"),
                     QStringLiteral("select count(*) from [Prenotazione] where [Cliente] = ?"), {cliente})
            .toInt();
    };
    for (const auto &v : vie) {
        SCOPED_TRACE(v.via);
        const QString cliente = QStringLiteral("Dell'Acqua ") + QString::fromUtf8(v.via);
        frmPrenotazione *w = form<frmPrenotazione>();
        w->show();
        // Chosen before aggiungi(), unlike the other boxes, so the checks below also require that
        // starting a new reservation leaves this choice alone.
        w->Combo2->setCurrentText(QStringLiteral("Metallizzato"));
        w->aggiungi();
        w->Text3->setText(QStringLiteral("Alfa Romeo"));
        w->Combo1->setCurrentText(QStringLiteral("Rosso"));
        w->txtFields(0)->setText(cliente);
        w->txtFields(5)->setText(QStringLiteral("085 123456"));

        {
            // Commits fail only until the end of this block. pump() is inside it so that whatever
            // the exit leaves pending still meets the failure.
            const testsupport::CommitRifiutato rifiutato(QStringLiteral("Archivio.mdb"));
            testsupport::messages().clear();
            testsupport::answerNext({vb::Yes});
            v.esci(w);
            testsupport::pump();
        }
        const QStringList testi = testsupport::messageTexts();
        // An exit that asks shows the question and then the failure, two messages; Salva shows the
        // failure alone.
        ASSERT_EQ(testi.size(), v.chiede ? 2 : 1) << testi.join("\n").toStdString();
        if (v.chiede) {
            EXPECT_EQ(testi.first(), domanda);
        }
        EXPECT_TRUE(testi.last().startsWith(QStringLiteral("La prenotazione non è stata salvata:\n")))
            << testi.last().toStdString();
        // Must hold before w is used again: had Chiudi closed the form despite the failure, the
        // pointer could no longer be relied on.
        ASSERT_TRUE(formLoaded<frmPrenotazione>());
        EXPECT_EQ(w->Text3->text(), QStringLiteral("Alfa Romeo"));
        EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("Rosso"));
        EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("Metallizzato"));
        EXPECT_EQ(w->txtFields(0)->text(), cliente);
        EXPECT_EQ(w->txtFields(5)->text(), QStringLiteral("085 123456"));
        EXPECT_TRUE(w->Command2->isEnabled());
        EXPECT_EQ(conta(cliente), 0);

        testsupport::messages().clear();
        testsupport::answerNext({vb::Yes});
        v.esci(w);
        testsupport::pump();
        // A successful save adds no message of its own: the asking exits show just the question,
        // Salva nothing.
        EXPECT_EQ(testsupport::messageTexts(), v.chiede ? QStringList{domanda} : QStringList{});
        EXPECT_EQ(formLoaded<frmPrenotazione>(), !v.chiude);
        ASSERT_EQ(conta(cliente), 1);
        // Colour and finish are two boxes on the form but one column in the table, joined by a
        // space: "Rosso" and "Metallizzato".
        EXPECT_EQ(leggi(QStringLiteral("Archivio.mdb"),
                        QStringLiteral("select [Colore] from [Prenotazione] where [Cliente] = ?"), {cliente})
                      .toString(),
                  QStringLiteral("Rosso Metallizzato"));
        // The test never enters this date, so the form has to supply it.
        EXPECT_EQ(leggi(QStringLiteral("Archivio.mdb"),
                        QStringLiteral("select [DataPrenota] from [Prenotazione] where [Cliente] = ?"),
                        {cliente})
                      .toDate(),
                  QDate::currentDate());
        // Salva and the move leave the form open, so it is unloaded here to let the next exit
        // start afresh. After Chiudi it is already gone and w must not be touched.
        if (formLoaded<frmPrenotazione>()) {
            w->unload();
            testsupport::pump();
        }
    }
    // The three new reservations must have been added beside the first row, not written over it.
    EXPECT_EQ(conta(QStringLiteral("Bianchi")), 1);
}

} // namespace
