// The record life a window registers once on its data control: its checks
// run on every way out, a touched record is asked about, an untouched new
// one is dropped, and a save that fails keeps every box as typed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "DataControl.h"
#include "Form.h"
#include "MsgBox.h"
#include "PlatformTestUtil.h"
#include "StorageFaults.h"
#include "TextBox.h"
#include "VitaRecord.h"

using namespace platformtest;
using testsupport::answerNext;
using testsupport::messages;

namespace {

const QString kRifiuto = QStringLiteral("Nome non valido nella casella \"NOME\": ?x !!!");

// A window that registers its life: Nome may not begin with "?", an
// unbound box "Nota" its save writes, and the question.
class Scheda : public Form
{
public:
    Scheda()
    {
        dati = new DataControl(this);
        dati->setDatabaseName(kDb);
        dati->setRecordSource(QStringLiteral("Articoli"));
        nome = new TextBox(this);
        prezzo = new TextBox(this);
        nota = new TextBox(this);
        // Filled by code, never seen: a look-up's result.
        quantita = new TextBox(this);
        quantita->setVisible(false);
        auto *etichetta = new QLabel(QStringLiteral("NOME"), this);
        etichetta->setBuddy(nome);
        dati->bind(nome, QStringLiteral("Nome"));
        dati->bind(prezzo, QStringLiteral("Prezzo"));
        dati->bind(quantita, QStringLiteral("Quantita"));
        dati->watch(nota);
        dati->addCheck([this] {
            if (!nome->text().startsWith(QLatin1Char('?')))
                return true;
            MsgBox(QStringLiteral("Nome non valido nella casella \"NOME\": %1 !!!").arg(nome->text()),
                   vb::Exclamation);
            nome->setFocus(Qt::OtherFocusReason);
            return false;
        });
        dati->setQuestion(QStringLiteral("Salvare ???"));
        dati->setSave([this] { return salva(); });
    }
    bool salva()
    {
        ++salvataggi;
        return dati->save(QStringLiteral("L'articolo non è stato salvato."));
    }
    DataControl *dati;
    TextBox *nome, *prezzo, *nota, *quantita;
    int salvataggi = 0;
};

class VitaRecord : public ArticoliTest
{
protected:
    void SetUp() override
    {
        ArticoliTest::SetUp();
        apri();
        w->dati->recordset();
        messages().clear();
    }
    void TearDown() override
    {
        if (w)
            w->dati->setQuestion({});
        delete w.data();
        ArticoliTest::TearDown();
    }
    // The window, opened anew when a case closed it.
    void apri()
    {
        if (w)
            return;
        w = new Scheda;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    // A window a case left open goes without storing what it shows.
    void scarta()
    {
        if (!w)
            return;
        w->dati->setQuestion({});
        w->dati->updateControls();
        w->dati->markClean();
        delete w.data();
    }
    // Back to the three records for the next case.
    static void treArticoli()
    {
        Database::open(kDb)->execute(QStringLiteral("delete from [Articoli] where [Codice] > 3"));
        Database::open(kDb)->execute(
            QStringLiteral("update [Articoli] set [Nome] = 'Alfa' where [Codice] = 1"));
    }
    QPointer<Scheda> w;
};

TEST_F(VitaRecord, ABadValueIsRefusedOnEveryWayOutAndNothingIsStored)
{
    const struct {
        const char *via;
        std::function<void(Scheda *)> esci;
    } vie[] = {
        {"Salva", [](Scheda *s) { s->salva(); }},
        {"a move", [](Scheda *s) { s->dati->moveNext(); }},
        {"Chiudi", [](Scheda *s) { s->unload(); }},
        {"the close box", [](Scheda *s) { s->close(); }},
        {"a new record", [](Scheda *s) { iniziaNuovo(*s->dati); }},
        {"a refresh", [](Scheda *s) { s->dati->refresh(); }},
    };
    for (const auto &v : vie) {
        SCOPED_TRACE(v.via);
        ASSERT_TRUE(w);
        w->nome->setText(QStringLiteral("?x"));
        messages().clear();
        v.esci(w);
        testsupport::pump();
        ASSERT_TRUE(w) << "the window closed";
        // Salva checks at once; the other ways ask first (answered Yes).
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().last().text, kRifiuto);
        EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));
        EXPECT_EQ(count(), 3);
        EXPECT_EQ(w->nome->text(), QStringLiteral("?x"));
        EXPECT_EQ(w->focusWidget(), w->nome);
        EXPECT_EQ(w->dati->recordset()->absolutePosition(), 0);
    }
    // Mended, the close stores it.
    w->nome->setText(QStringLiteral("Alfa 2"));
    EXPECT_TRUE(w->unload());
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa 2"));
}

TEST_F(VitaRecord, LeavingATouchedRecordAsksAndAnUntouchedNewOneIsDropped)
{
    const struct {
        const char *caso;
        bool nuovo;
        std::function<void(Scheda *)> digita; // nothing: left untouched
        int risposta;                         // 0: no question expected
        bool chiusa;                          // the window closed
        int articoli;                         // records stored after
        const char *nome1;                    // the first record's name after
    } casi[] = {
        {"new, untouched", true, {}, 0, true, 3, "Alfa"},
        {"new, only defaults", true, [](Scheda *s) { s->dati->markClean(); }, 0, true, 3, "Alfa"},
        {"new, typed, Yes", true, [](Scheda *s) { s->nome->setText(QStringLiteral("Delta")); }, vb::Yes, true,
         4, "Alfa"},
        {"new, typed, No", true, [](Scheda *s) { s->nome->setText(QStringLiteral("Delta")); }, vb::No, true,
         3, "Alfa"},
        {"new, typed, Annulla", true, [](Scheda *s) { s->nome->setText(QStringLiteral("Delta")); },
         vb::Cancel, false, 3, "Alfa"},
        {"stored, untouched", false, {}, 0, true, 3, "Alfa"},
        {"stored, changed, Yes", false, [](Scheda *s) { s->nome->setText(QStringLiteral("Alfa 2")); },
         vb::Yes, true, 3, "Alfa 2"},
        {"stored, changed, No", false, [](Scheda *s) { s->nome->setText(QStringLiteral("Alfa 2")); }, vb::No,
         true, 3, "Alfa"},
        {"stored, an unbound box the save writes", false,
         [](Scheda *s) { s->nota->setText(QStringLiteral("nota")); }, vb::Cancel, false, 3, "Alfa"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        apri();
        if (c.nuovo) {
            ASSERT_TRUE(iniziaNuovo(*w->dati));
            w->prezzo->setText(QStringLiteral("1,00")); // a default, before markClean
            w->dati->markClean();
        }
        if (c.digita)
            c.digita(w);
        messages().clear();
        if (c.risposta)
            answerNext({c.risposta});
        w->close();
        testsupport::pump();
        if (c.risposta) {
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
            EXPECT_EQ(messages().first().style & 7, vb::YesNoCancel);
        } else {
            EXPECT_TRUE(messages().isEmpty());
        }
        EXPECT_EQ(w.isNull(), c.chiusa);
        EXPECT_EQ(count(), c.articoli);
        EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QString::fromUtf8(c.nome1));
        scarta();
        treArticoli();
    }
}

// What the window works out from other boxes (a total) is no change: left
// as it was, the record is neither asked about nor stored, a new one not
// added; once the operator changes it, the worked-out value is stored too.
TEST_F(VitaRecord, ARecomputationTouchesNoRecordAndIsStoredWithATouchedOne)
{
    const QVariant prezzoPrima = storedAt(1, QStringLiteral("Prezzo"));
    const struct {
        const char *caso;
        bool nuovo;
        bool digitato;
        int risposta; // 0: no question expected
        int articoli;
        const char *prezzo1; // the first record's price after; nullptr: as before
    } casi[] = {
        {"new, recomputed only", true, false, 0, 3, nullptr},
        {"stored, recomputed only", false, false, 0, 3, nullptr},
        {"stored, typed after", false, true, vb::Yes, 3, "12,50"},
        {"stored, typed before", false, true, vb::Yes, 3, "12,50"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        apri();
        if (c.nuovo) {
            ASSERT_TRUE(iniziaNuovo(*w->dati));
        }
        const bool primaDelCalcolo = QByteArray(c.caso).endsWith("before");
        if (c.digitato && primaDelCalcolo)
            w->nome->setText(QStringLiteral("Alfa Romeo"));
        w->dati->recompute([&] {
            w->prezzo->setText(QStringLiteral("12,50"));
            w->nota->setText(QStringLiteral("totale 12,50"));
        });
        EXPECT_EQ(w->dati->touched(), c.digitato && primaDelCalcolo);
        if (c.digitato && !primaDelCalcolo)
            w->nome->setText(QStringLiteral("Alfa Romeo"));
        messages().clear();
        if (c.risposta)
            answerNext({c.risposta});
        w->close();
        testsupport::pump();
        EXPECT_EQ(messages().size(), c.risposta ? 1 : 0)
            << testsupport::messageTexts().join(" | ").toStdString();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(count(), c.articoli);
        if (c.prezzo1) {
            EXPECT_EQ(storedAt(1, QStringLiteral("Prezzo")).value<Currency>(), Currency::fromCents(1250));
        } else {
            EXPECT_EQ(storedAt(1, QStringLiteral("Prezzo")), prezzoPrima);
        }
        scarta();
        treArticoli();
        Database::open(kDb)->execute(QStringLiteral("update [Articoli] set [Prezzo] = ? where [Codice] = 1"),
                                     {prezzoPrima});
    }
}

TEST_F(VitaRecord, AMoveAsksTooAndNoDropsWhatWasTyped)
{
    w->nome->setText(QStringLiteral("Alfa 2"));
    answerNext({vb::No});
    w->dati->moveNext();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
    EXPECT_EQ(w->nome->text(), QStringLiteral("Beta"));
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));
    EXPECT_FALSE(w->dati->touched());
}

// An empty table has no record: its boxes are locked, so nothing can be
// typed there; what code put into them is no record either. Salva has
// nothing to save, and no way out asks or stores; "Aggiungi" is the way on.
TEST_F(VitaRecord, AnEmptyTableHasNoRecordToTypeIntoAndNoWayOutStoresOne)
{
    const struct {
        const char *via;
        std::function<void(Scheda *)> esci;
        bool chiude; // the way out closes the window
    } vie[] = {
        {"Chiudi", [](Scheda *s) { s->unload(); }, true},
        {"the close box", [](Scheda *s) { s->close(); }, true},
        {"Aggiungi", [](Scheda *s) { iniziaNuovo(*s->dati); }, false},
        {"a refresh", [](Scheda *s) { s->dati->refresh(); }, false},
        {"a move", [](Scheda *s) { s->dati->moveLast(); }, false},
    };
    for (const auto &v : vie) {
        SCOPED_TRACE(v.via);
        Database::open(kDb)->execute(QStringLiteral("delete from [Articoli]"));
        apri();
        w->dati->refresh();
        ASSERT_FALSE(w->dati->recordOnScreen());
        EXPECT_EQ(w->dati->stato(), StatoRecord::Nessuno);
        EXPECT_TRUE(w->nome->isReadOnly());
        EXPECT_TRUE(w->prezzo->isReadOnly());
        w->nome->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(w->nome, QStringLiteral("Forli"));
        EXPECT_EQ(w->nome->text(), QString());
        w->prezzo->setText(QStringLiteral("1.250.000,50"));
        EXPECT_FALSE(w->dati->qualcosaDigitato());
        messages().clear();
        EXPECT_FALSE(w->salva());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().text.startsWith(QStringLiteral("Nessun record da salvare")))
            << messages().first().text.toStdString();
        messages().clear();
        v.esci(w);
        testsupport::pump();
        EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join(" | ").toStdString();
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(w.isNull(), v.chiude);
        if (w && w->dati->stato() == StatoRecord::Nuovo) {
            // Aggiungi: the boxes open on the new record.
            EXPECT_FALSE(w->nome->isReadOnly());
        }
        scarta();
    }
}

TEST_F(VitaRecord, AFailedCommitKeepsEveryBoxAndTheNextSaveStores)
{
    for (const bool nuovo : {true, false}) {
        SCOPED_TRACE(nuovo ? "new" : "stored");
        if (nuovo) {
            ASSERT_TRUE(iniziaNuovo(*w->dati));
        }
        w->nome->setText(QStringLiteral("Dell'Orto"));
        w->prezzo->setText(QStringLiteral("12,50"));
        w->nota->setText(QStringLiteral("a margine"));
        w->quantita->setText(QStringLiteral("7"));
        {
            testsupport::CommitRifiutato rifiuto(kDb);
            messages().clear();
            EXPECT_FALSE(w->salva());
        }
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().text.startsWith(QStringLiteral("Salvataggio non riuscito: ")));
        EXPECT_TRUE(messages().first().text.endsWith(QStringLiteral("\nL'articolo non è stato salvato.")));
        EXPECT_EQ(count(), 3);
        EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));
        EXPECT_EQ(w->nome->text(), QStringLiteral("Dell'Orto"));
        EXPECT_EQ(w->prezzo->text(), QStringLiteral("12,50"));
        EXPECT_EQ(w->nota->text(), QStringLiteral("a margine"));
        EXPECT_EQ(w->quantita->text(), QStringLiteral("7"));
        EXPECT_TRUE(w->dati->touched());
        EXPECT_EQ(w->dati->recordset()->editMode(), nuovo ? EditMode::Add : EditMode::Edit);
        // The row the refused commit took back is not among the records read.
        EXPECT_EQ(w->dati->recordset()->recordCount(), 3);

        messages().clear();
        ASSERT_TRUE(w->salva());
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(count(), nuovo ? 4 : 3);
        EXPECT_EQ(stored(QStringLiteral("Dell'Orto"), QStringLiteral("Prezzo")).value<Currency>().raw(),
                  125000);
        EXPECT_EQ(stored(QStringLiteral("Dell'Orto"), QStringLiteral("Quantita")).toInt(), 7);
        EXPECT_FALSE(w->dati->touched());
        Database::open(kDb)->execute(QStringLiteral("delete from [Articoli] where [Codice] > 3"));
        w->dati->refresh();
    }
}

// A window that asks about new records only: a stored record left with
// changes goes through the window's save, checks included, without a word.
TEST_F(VitaRecord, AskedAboutNewRecordsOnlyAStoredOneIsStoredByTheWindowsSave)
{
    const struct {
        const char *caso;
        bool nuovo;
        const char *nome;
        int risposta;          // 0: no question expected
        bool chiusa;           // the window closed
        int salvataggi;        // the window's save ran
        const char *messaggio; // the last message, when one is expected
        const char *nome1;     // the first record's name after
    } casi[] = {
        {"stored, changed", false, "Alfa 2", 0, true, 1, nullptr, "Alfa 2"},
        {"stored, a bad value", false, "?x", 0, false, 1, "Nome non valido nella casella \"NOME\": ?x !!!",
         "Alfa"},
        {"new, typed, Yes", true, "Delta", vb::Yes, true, 1, "Nuovo articolo ???", "Alfa"},
        {"new, typed, No", true, "Delta", vb::No, true, 0, "Nuovo articolo ???", "Alfa"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        apri();
        w->dati->setQuestion({}, QStringLiteral("Nuovo articolo ???"));
        if (c.nuovo) {
            ASSERT_TRUE(iniziaNuovo(*w->dati));
        }
        w->nome->setText(QString::fromUtf8(c.nome));
        w->salvataggi = 0;
        messages().clear();
        if (c.risposta)
            answerNext({c.risposta});
        w->close();
        testsupport::pump();
        EXPECT_EQ(w.isNull(), c.chiusa);
        if (c.messaggio) {
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_EQ(messages().last().text, QString::fromUtf8(c.messaggio));
        } else {
            EXPECT_TRUE(messages().isEmpty());
        }
        if (w) {
            EXPECT_EQ(w->salvataggi, c.salvataggi);
            EXPECT_EQ(w->nome->text(), QString::fromUtf8(c.nome));
        }
        scarta();
        EXPECT_EQ(count(), c.nuovo && c.risposta == vb::Yes ? 4 : 3);
        EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QString::fromUtf8(c.nome1));
        treArticoli();
    }
}

// A window may word the whole message of a failed save, the reason where its "%1" stands.
TEST_F(VitaRecord, AFailedSaveCanBeToldInTheWindowsOwnWords)
{
    w->nome->setText(QStringLiteral("Alfa 2"));
    {
        const testsupport::CommitRifiutato rifiuto(kDb);
        EXPECT_FALSE(w->dati->save(QStringLiteral("Articolo NON salvato:\n%1")));
    }
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.startsWith(QStringLiteral("Articolo NON salvato:\n")));
    EXPECT_GT(messages().first().text.size(), QStringLiteral("Articolo NON salvato:\n").size());
    EXPECT_FALSE(messages().first().text.contains(QStringLiteral("%1")));
    EXPECT_EQ(w->nome->text(), QStringLiteral("Alfa 2"));
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));
}

// A window whose save shows the stored record from its records read anew,
// as a window that stands on a new record once stored: the move asked about
// goes on from there, on the records open now.
TEST_F(VitaRecord, AMoveAfterASaveThatReadsTheRecordsAnewGoesOnFromTheStoredOne)
{
    add({{"Nome", "Dell'Orto"}});
    add({{"Nome", "Ferrari Università"}});
    const auto rilegge = [](Scheda *s) {
        s->dati->setSave([s] {
            ++s->salvataggi;
            if (!s->dati->save(QStringLiteral("L'articolo non è stato salvato.")))
                return false;
            const QVariant codice = s->dati->recordset()->value(QStringLiteral("Codice"));
            s->dati->refresh();
            return s->dati->findFirst(QStringLiteral("[Codice] = ?"), {codice});
        });
    };
    const struct {
        const char *mossa;
        void (DataControl::*muovi)();
        const char *dopoModifica; // from Gamma, changed or not stored
        const char *dopoNuovo;    // from the new record once stored
    } mosse[] = {
        {"first", &DataControl::moveFirst, "Alfa", "Alfa"},
        {"previous", &DataControl::movePrevious, "Beta", "Ferrari Università"},
        {"next", &DataControl::moveNext, "Dell'Orto", "Lancia Ypsilon"},
        {"last", &DataControl::moveLast, "Ferrari Università", "Lancia Ypsilon"},
    };
    const struct {
        const char *caso;
        bool nuovo;
        const char *digitato;
    } records[] = {{"changed", false, "Gamma d'Italia"}, {"new", true, "Lancia Ypsilon"}};
    for (const auto &m : mosse)
        for (const auto &r : records)
            for (const int risposta : {vb::Yes, vb::No, vb::Cancel}) {
                SCOPED_TRACE(std::string(m.mossa) + ", " + r.caso + ", answer " + std::to_string(risposta));
                apri();
                rilegge(w);
                ASSERT_TRUE(w->dati->setAbsolutePosition(2));
                ASSERT_EQ(w->nome->text(), QStringLiteral("Gamma"));
                if (r.nuovo) {
                    ASSERT_TRUE(iniziaNuovo(*w->dati));
                }
                w->nome->setText(QString::fromUtf8(r.digitato));
                messages().clear();
                answerNext({risposta});
                (w->dati->*m.muovi)();
                testsupport::pump();
                ASSERT_EQ(messages().size(), 1);
                EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
                const bool salvato = risposta == vb::Yes;
                EXPECT_EQ(count(), 5 + (salvato && r.nuovo ? 1 : 0));
                EXPECT_EQ(stored(QString::fromUtf8(r.digitato), QStringLiteral("Nome")).toString(),
                          salvato ? QString::fromUtf8(r.digitato) : QStringLiteral("<nessun record>"));
                if (risposta == vb::Cancel) {
                    EXPECT_EQ(w->nome->text(), QString::fromUtf8(r.digitato));
                    EXPECT_TRUE(w->dati->touched());
                } else {
                    const char *atteso = salvato && r.nuovo ? m.dopoNuovo : m.dopoModifica;
                    EXPECT_EQ(w->nome->text(), QString::fromUtf8(atteso));
                    EXPECT_EQ(w->dati->recordset()->value(QStringLiteral("Nome")).toString(),
                              QString::fromUtf8(atteso));
                    EXPECT_FALSE(w->dati->touched());
                }
                scarta();
                Database::open(kDb)->execute(QStringLiteral("delete from [Articoli] where [Codice] > 5"));
                Database::open(kDb)->execute(
                    QStringLiteral("update [Articoli] set [Nome] = 'Gamma' where [Codice] = 3"));
            }
}

TEST_F(VitaRecord, DeletingMovesOnAndTheCurrentRecordIsKnown)
{
    EXPECT_TRUE(w->dati->hasCurrentRecord());
    EXPECT_FALSE(eliminaCorrente(*w->dati));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(w->nome->text(), QStringLiteral("Beta"));
    ASSERT_TRUE(iniziaNuovo(*w->dati));
    EXPECT_TRUE(w->dati->hasCurrentRecord());
    EXPECT_TRUE(eliminaCorrente(*w->dati));
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(eliminaCorrente(*w->dati));
    EXPECT_FALSE(eliminaCorrente(*w->dati));
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(w->dati->hasCurrentRecord());
    EXPECT_FALSE(eliminaCorrente(*w->dati)); // none: nothing happens
}

// What the window puts in its boxes when a record is shown (a note read
// elsewhere, a total) is no change: the next way out asks nothing.
TEST_F(VitaRecord, WhatTheWindowShowsWithARecordIsNoChange)
{
    QObject::connect(w->dati, &DataControl::repositioned, w,
                     [s = w.data()] { s->nota->setText(QStringLiteral("Nota di ") + s->nome->text()); });
    w->dati->moveNext();
    EXPECT_EQ(w->nota->text(), QStringLiteral("Nota di Beta"));
    EXPECT_FALSE(w->dati->touched());
    messages().clear();
    w->dati->moveNext();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(w->nome->text(), QStringLiteral("Gamma"));
    EXPECT_EQ(w->salvataggi, 0);
}

// A window's save that stores through the control's own write, leaving the
// record: asked once, stored once, and the move goes on.
TEST_F(VitaRecord, AWindowsSaveThatLeavesTheRecordIsNotAskedAgain)
{
    w->dati->setSave([s = w.data()] {
        ++s->salvataggi;
        return s->dati->leaveRecord(DataAction::Update);
    });
    w->nome->setText(QStringLiteral("Alfa Romeo"));
    answerNext({vb::Yes});
    w->dati->moveNext();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
    EXPECT_EQ(w->salvataggi, 1);
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa Romeo"));
    EXPECT_EQ(w->nome->text(), QStringLiteral("Beta"));
}

// A window without a save of its own or a question: what it registered
// still runs before every write, a second close after a refusal asks rather
// than dropping what was typed, and text typed where no record stands is
// taken up as a new record the life asks about.
TEST_F(VitaRecord, AWindowWithChecksOnlyKeepsTheSameLife)
{
    const auto soloControlli = [](Scheda *s) {
        s->dati->setQuestion({});
        s->dati->setSave({});
    };
    // A move with a bad value: refused, nothing stored, the box as typed.
    soloControlli(w);
    w->nome->setText(QStringLiteral("?x"));
    w->dati->moveNext();
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last().text, kRifiuto);
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));
    EXPECT_EQ(w->nome->text(), QStringLiteral("?x"));
    EXPECT_EQ(w->dati->recordset()->absolutePosition(), 0);

    // Closed, refused; closed again with nothing changed: asked, No gives it up.
    messages().clear();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(messages().last().text, kRifiuto);
    messages().clear();
    answerNext({vb::No});
    EXPECT_TRUE(w->close());
    testsupport::pump();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(storedAt(1, QStringLiteral("Nome")).toString(), QStringLiteral("Alfa"));

    // Typed on an empty table: a new record, asked about on the way out.
    Database::open(kDb)->execute(QStringLiteral("delete from [Articoli]"));
    for (const int risposta : {vb::Cancel, vb::Yes}) {
        SCOPED_TRACE(risposta == vb::Yes ? "Yes" : "Annulla");
        apri();
        ASSERT_FALSE(w->dati->recordOnScreen());
        w->nome->setText(QStringLiteral("Dell'Acqua Forlì"));
        w->prezzo->setText(QStringLiteral("1.250.000,50"));
        adottaDigitato(*w->dati, w);
        EXPECT_TRUE(w->dati->recordOnScreen());
        EXPECT_EQ(w->nome->text(), QStringLiteral("Dell'Acqua Forlì"));
        messages().clear();
        answerNext({risposta});
        w->close();
        testsupport::pump();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages().first().text, QStringLiteral("Salvare ???"));
        EXPECT_EQ(w.isNull(), risposta == vb::Yes);
        EXPECT_EQ(count(), risposta == vb::Yes ? 1 : 0);
        scarta();
    }
    EXPECT_EQ(stored(QStringLiteral("Dell'Acqua Forlì"), QStringLiteral("Prezzo")).value<Currency>().raw(),
              12500005000);
}

// Leaving a record in another way than a move of the control (a search, a
// sort): an untouched new one goes, a touched one is asked about.
TEST_F(VitaRecord, LeavingForASearchDropsAnUntouchedNewRecordAndAsksAboutATypedOne)
{
    const struct {
        const char *caso;
        bool digitato;
        int risposta; // 0: no question expected
        bool lascia;
        int articoli;
    } casi[] = {
        {"untouched", false, 0, true, 3},
        {"typed, Yes", true, vb::Yes, true, 4},
        {"typed, No", true, vb::No, true, 3},
        {"typed, Annulla", true, vb::Cancel, false, 3},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        apri();
        ASSERT_TRUE(iniziaNuovo(*w->dati));
        w->dati->markClean();
        if (c.digitato)
            w->nome->setText(QStringLiteral("Sant'Agata"));
        messages().clear();
        if (c.risposta)
            answerNext({c.risposta});
        EXPECT_EQ(lasciaNuovo(*w->dati), c.lascia);
        EXPECT_EQ(messages().size(), c.risposta ? 1 : 0);
        EXPECT_EQ(count(), c.articoli);
        EXPECT_EQ(w->dati->recordset()->editMode() == EditMode::Add, !c.lascia);
        scarta();
        treArticoli();
    }
}

// The record on screen, asked without an exception, agrees with the
// control's own answer in every state a window meets.
TEST_F(VitaRecord, TheRecordOnScreenIsKnownWithoutAnException)
{
    const struct {
        const char *stato;
        std::function<void(Scheda *)> porta;
        bool sta;
    } stati[] = {
        {"a stored record", [](Scheda *) {}, true},
        {"the last", [](Scheda *s) { s->dati->moveLast(); }, true},
        {"a new one", [](Scheda *s) { iniziaNuovo(*s->dati); }, true},
        {"just deleted", [](Scheda *s) { s->dati->remove(); }, false},
        {"an empty search",
         [](Scheda *s) {
             s->dati->setRecordSource(QStringLiteral("select * from [Articoli] where [Nome] = ?"),
                                      {QStringLiteral("Nessuno")});
             s->dati->refresh();
         },
         false},
        {"no records read",
         [](Scheda *s) {
             s->dati->setRecordSource({});
             s->dati->refresh();
         },
         false},
    };
    for (const auto &s : stati) {
        SCOPED_TRACE(s.stato);
        apri();
        s.porta(w);
        messages().clear();
        EXPECT_EQ(w->dati->recordOnScreen(), s.sta);
        EXPECT_EQ(w->dati->hasCurrentRecord(), s.sta);
        EXPECT_TRUE(messages().isEmpty());
        scarta();
        treArticoli();
    }
}

// Going to the last record: a move as the arrow makes it, the record left
// asked about; on no records nothing moves and the record typed stays.
TEST_F(VitaRecord, GoingToTheLastRecordIsAMoveAndAnEmptySetLeavesTheRecordAlone)
{
    const struct {
        const char *caso;
        bool vuota;
        bool nuovo;
        const char *digitato; // nullptr: nothing typed
        int risposta;         // 0: no question expected
        bool sta;
        const char *nome; // the box after
    } casi[] = {
        {"three records", false, false, nullptr, 0, true, "Gamma"},
        {"typed, No", false, false, "Alfa 2", vb::No, true, "Gamma"},
        {"typed, Annulla", false, false, "Alfa 2", vb::Cancel, true, "Alfa 2"},
        {"a new one typed, Yes", false, true, "Zanardi & C.", vb::Yes, true, "Zanardi & C."},
        {"an empty table", true, false, nullptr, 0, false, ""},
        {"an empty table, a new one typed", true, true, "Sant'Agata", 0, true, "Sant'Agata"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        if (c.vuota)
            Database::open(kDb)->execute(QStringLiteral("delete from [Articoli]"));
        apri();
        w->dati->refresh();
        if (c.nuovo) {
            ASSERT_TRUE(iniziaNuovo(*w->dati));
        }
        if (c.digitato)
            w->nome->setText(QString::fromUtf8(c.digitato));
        messages().clear();
        if (c.risposta)
            answerNext({c.risposta});
        EXPECT_EQ(w->dati->moveLastIfAny(), c.sta);
        EXPECT_EQ(messages().size(), c.risposta ? 1 : 0);
        EXPECT_EQ(w->nome->text(), QString::fromUtf8(c.nome));
        if (c.risposta == vb::Yes) {
            EXPECT_EQ(count(), 4);
            EXPECT_FALSE(w->dati->touched());
        }
        scarta();
        Database::open(kDb)->execute(QStringLiteral("delete from [Articoli]"));
        add({{"Nome", "Alfa"}});
        add({{"Nome", "Beta"}});
        add({{"Nome", "Gamma"}});
    }
}

// However the window goes, a data control with the standard events puts
// the pointer back; a window that keeps its own pointer is left to it.
TEST_F(VitaRecord, TheWindowsUnloadPutsThePointerBackWithTheStandardEvents)
{
    const struct {
        const char *via;
        bool standard;
        std::function<void(Scheda *)> chiudi;
        bool clessidra; // the hourglass after
    } vie[] = {
        {"Chiudi", true, [](Scheda *s) { s->unload(); }, false},
        {"the close box", true, [](Scheda *s) { s->close(); }, false},
        {"own events", false, [](Scheda *s) { s->close(); }, true},
    };
    for (const auto &v : vie) {
        SCOPED_TRACE(v.via);
        apri();
        if (v.standard)
            w->dati->useStandardEvents();
        setHourglass(true);
        v.chiudi(w);
        testsupport::pump();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(hourglassShown(), v.clessidra);
        setHourglass(false);
    }
}

} // namespace
