// Every declared link, and every path the program offers on its parent (a
// change of number, year, date, customer or plate, each window's and list's
// Elimina), taken through the windows as the operator does: after each the
// check of every link finds nothing broken, and the path carried the change
// to the children, refused naming them, or asked naming them. A link added
// to the table without a child in this archive or without a path on its
// parent fails here.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>
#include <type_traits>

#include "Allegati.h"
#include "ArchivioConcessionario.h"
#include "ArchivioLegato.h"
#include "CasellePratica.h"
#include "DataControl.h"
#include "ElencoRicerca.h"
#include "RecordAltrove.h"
#include "FatturaElettronica.h"
#include "Database.h"
#include "FinestraFattura.h"
#include "Legami.h"
#include "FinestreDelProgramma.h"
#include "LegamiSani.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "RegistriFatture.h"
#include "Registro.h"
#include "Schema.h"
#include "TestSupport.h"
#include "TutteLeTabelle.h"
#include "CompilaDocumento.h"
#include "frmClienti.h"
#include "frmElContratti.h"
#include "frmPraticaNolo.h"
#include "frmContratto.h"
#include "frmElencoPratiche.h"
#include "frmFornitori.h"
#include "frmListInc.h"
#include "frmPratica.h"
#include "frmVeicoli.h"

using namespace registrifatture;

using testsupport::addRow;
using testsupport::messages;
using testsupport::rowsOf;

namespace {

// Sends the focus-out event straight to the box, so its handlers have run by the time this
// returns. It does not depend on the test window being active, and it does not move the real
// focus.
void lascia(QWidget *box)
{
    QFocusEvent ev(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &ev);
}

// Goes through key events rather than setText, so the box sees an operator's edit: textEdited is
// emitted, and a read-only box takes nothing. The deletion tests below rely on that when they type
// into a locked box and expect it to stay empty. An empty text just clears the box.
void digita(QLineEdit *box, const QString &testo)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, testo);
}

// What a path did with the children of its parent.
enum class Esito { Portato, Rifiutato, Chiesto };

// The invoice of the register the archive sells a dossier with.
int numeroVenduta(RegistroFatture r)
{
    // The numbers must match the invoices that archivioLegato() puts in the archive. With no
    // default label, a compiler that warns about switches can point out a register added without a
    // number here.
    switch (r) {
    case RegistroFatture::FattureIva:
        return 12;
    case RegistroFatture::FattureIva1:
        return 4;
    case RegistroFatture::FattureEsenti:
        return 2;
    }
    // Reached only by a value outside the three cases; suFattura() then looks for invoice 0.
    return 0;
}

// Opens the register's window and moves it to the invoice that sells a dossier. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value, so after a failed
// search the window is still returned, on whatever row it stands.
FormFattura *suFattura(RegistroFatture r)
{
    FormFattura *w = testsupport::finestraFattura(r);
    EXPECT_TRUE(w->datPrimaryRS->findFirst(QStringLiteral("[NumeroFattura] = %1").arg(numeroVenduta(r))));
    // findFirst moves the recordset; the boxes must show that row before a path edits them.
    w->datPrimaryRS->updateControls();
    return w;
}

// Builds the archive|table key that Percorso::padre holds. The coverage test compares it as plain
// text with the key it makes from each link, so both must be written the same way.
QString registroDi(RegistroFatture r)
{
    return databaseRegistro(r) + QLatin1Char('|') + tabellaRegistro(r);
}

// Lists the invoice id of each instalment in Crediti, for one debtor or, with no argument, for all
// of them. Duplicates are kept on purpose: an invoice with two instalments appears twice, so
// count() gives the number of its instalments and contains() tells whether it has any.
QStringList idRate(const QString &debitore = {})
{
    QStringList out;
    for (const QVariantMap &r :
         rowsOf("scadenze.mdb", "select * from Crediti order by [Numero Registrazione]"))
        if (debitore.isEmpty() || r["Debitore"].toString() == debitore)
            out << r["IdFattura"].toString();
    return out;
}

// Reads one field of the first row. With no row, value(0) gives an empty map and the result is an
// invalid QVariant, so a missing record fails the comparison instead of crashing. The query may
// also be a bare table name, as the fleet path passes.
QVariant campo(const QString &db, const QString &sql, const QString &nome)
{
    return rowsOf(db, sql).value(0).value(nome);
}

// The Elimina of window W, on the row `dove` of its list when it is one.
template <class W> std::function<void()> eliminaDa(const char *dove = nullptr)
{
    // Only builds the action; the window opens when the path runs, after the archive has been
    // filled. The pointer is kept, not the text, so it must be a string literal or something else
    // that outlives the list.
    return [dove] {
        auto *w = form<W>();
        w->show();
        // DataList belongs to the search lists, so for other windows this branch is dropped at
        // compile time and the delete falls on the record the window opens on. A list needs a real
        // condition in dove.
        if constexpr (std::is_base_of_v<ElencoRicerca, W>) {
            ASSERT_TRUE(w->DataList->findFirst(QString::fromUtf8(dove)));
            w->DataList->updateControls();
        }
        // The ASSERT above leaves only this lambda: when the row is not found nothing is deleted,
        // and the test goes on to its own checks.
        w->elimina();
    };
}

// One path as data: what to do, what to expect, and how to check the result. The actions are
// stored and not run, because the list is also built while the tests are being registered, when
// there is no archive yet.
struct Percorso {
    // Also decides what the path counts as: a name starting with "Elimina" is a delete in the
    // coverage test, and any other name is a change.
    const char *nome;
    QString padre; // archive|table
    Esito atteso;
    // What the messages must name (a child of the parent).
    const char *nomina;
    // Runs in the fixture's archive and may leave its window open. Messages it raises are read
    // afterwards by the test, so it must not clear them.
    std::function<void()> esegui;
    // What the path left, beyond every link holding.
    std::function<void()> verifica;
};

// Every path the program offers on a parent of a declared link.
QList<Percorso> percorsi()
{
    // The position in this list is the test parameter, and the list is built again for the range,
    // the test names and each test. It must therefore come out the same each time: five paths for
    // each register, then the dossier, fleet and delete paths.
    QList<Percorso> out;
    for (const DatiRegistro &d : registriFatture()) {
        const RegistroFatture r = d.registro;
        // The lambdas below copy r and n, because they run long after this loop has ended.
        const QString n = QString::number(numeroVenduta(r));
        out << Percorso{"Modifica N° FATTURA",
                        registroDi(r),
                        Esito::Portato,
                        "",
                        [r] {
                            FormFattura *w = suFattura(r);
                            w->Command1->click();
                            digita(w->txtFields(0), "15");
                            // A failed ASSERT leaves only the lambda; the messages shown by the
                            // program are printed to tell why the save was refused.
                            ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
                        },
                        [r, n] {
                            // The instalments are found by an id made of register, number and
                            // year. For invoice 12 the id with 12/2026 must be gone and the one
                            // with 15/2026 must appear twice, which proves both instalments moved
                            // and none was left or doubled.
                            EXPECT_FALSE(idRate().contains(numeroDocumento(r, n, "2026")));
                            EXPECT_EQ(idRate().count(numeroDocumento(r, "15", "2026")), 2);
                            // The dossier holds the sale invoice as text, so it is looked up by
                            // the reference rewritten with number 15; exactly one dossier must
                            // carry it.
                            EXPECT_EQ(
                                rowsOf("Pratiche.mdb",
                                       QStringLiteral("select * from Pratica where NumFatturaVendita = '%1'")
                                           .arg(testoRiferimento({r, "15", "2026", false})))
                                    .size(),
                                1);
                        }};
        out << Percorso{
            "Modifica DATA e anno",
            registroDi(r),
            Esito::Portato,
            "",
            [r] {
                FormFattura *w = suFattura(r);
                w->Command1->click();
                // The date is written day first: 09/01/2027 is checked below as 9 January. The
                // year has a box of its own and is changed too, since the year is part of the id
                // the children hold.
                w->MaskEdBox1->setText("09/01/2027");
                digita(w->txtFields(15), "2027");
                ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
            },
            [r, n] {
                // The count comes first because the loop below would pass without checking
                // anything if no instalment had the new id.
                EXPECT_EQ(idRate().count(numeroDocumento(r, n, "2027")), 2);
                for (const QVariantMap &rata :
                     rowsOf("scadenze.mdb", QStringLiteral("select * from Crediti where IdFattura = '%1'")
                                                .arg(numeroDocumento(r, n, "2027"))))
                    EXPECT_EQ(rata["DataFattura"].toDate(), QDate(2027, 1, 9));
                // Checks two things at once: if the dossier's reference had not moved to 2027,
                // campo() would find no row, and the invalid value would not equal the date
                // either.
                EXPECT_EQ(campo("Pratiche.mdb",
                                QStringLiteral("select * from Pratica where NumFatturaVendita = '%1'")
                                    .arg(testoRiferimento({r, n, "2027", false})),
                                "DataFattVendita")
                              .toDate(),
                          QDate(2027, 1, 9));
            }};
        out << Percorso{
            "Modifica NOMINATIVO",
            registroDi(r),
            Esito::Portato,
            "",
            [r] {
                FormFattura *w = suFattura(r);
                w->Command1->click();
                // The apostrophe would end an unescaped SQL string, so the save also shows that
                // the new name reaches the instalments through correct quoting.
                digita(w->txtFields(6), "D'ANNUNZIO GABRIELE");
                ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
            },
            [r, n] { EXPECT_EQ(idRate("D'ANNUNZIO GABRIELE").count(numeroDocumento(r, n, "2026")), 2); }};
        out << Percorso{"Modifica TARGA",
                        registroDi(r),
                        Esito::Rifiutato,
                        "scadenza del 30/04/2026",
                        [r] {
                            FormFattura *w = suFattura(r);
                            w->Command1->click();
                            digita(w->txtFields(10), "AB123CD");
                            // Typing alone does not leave the box, so the event is sent to run
                            // whatever the window does at that point. The refusal may come here or
                            // at the save: the test searches the messages of the whole path.
                            lascia(w->txtFields(10));
                            EXPECT_FALSE(w->salva());
                        },
                        [r, n] { EXPECT_EQ(idRate().count(numeroDocumento(r, n, "2026")), 2); }};
        out << Percorso{"Elimina della fattura",
                        registroDi(r),
                        Esito::Chiesto,
                        "scadenza 30/04/2026",
                        [r] {
                            FormFattura *w = suFattura(r);
                            // Queued before the click, because the questions are asked while the
                            // click is still being handled.
                            testsupport::answerNext({vb::Yes, vb::Yes});
                            w->Command4->click();
                        },
                        [r, n] {
                            // Neither the invoice nor its instalments may remain. What becomes of
                            // the dossier it sold is covered by the check of the links that runs
                            // before this one.
                            EXPECT_FALSE(idRate().contains(numeroDocumento(r, n, "2026")));
                            EXPECT_EQ(rowsOf(databaseRegistro(r), QStringLiteral("select * from %1 where "
                                                                                 "NumeroFattura = %2")
                                                                      .arg(tabellaRegistro(r), n))
                                          .size(),
                                      0);
                        }};
    }
    out << Percorso{
        "Modifica TARGA di una pratica venduta",
        "Pratiche.mdb|Pratica",
        Esito::Rifiutato,
        "fattura n° 12/2026",
        [] {
            auto *w = form<frmPratica>();
            // The window opens a dossier by IdPratica, so the id is first looked up from the known
            // NumRif.
            w->apriPratica(campo("Pratiche.mdb", "select * from Pratica where NumRif = 5", "IdPratica"), "2");
            casellapratica::scrivi(w, casellapratica::nome(casellapratica::Targa), "ST679UV");
            EXPECT_FALSE(w->salva());
        },
        [] {
            // Read from the archive and not from the window: the plate typed was ST679UV, and the
            // stored one must still be ST678UV.
            EXPECT_EQ(campo("Pratiche.mdb", "select * from Pratica where NumRif = 5", "Targa"), "ST678UV");
        }};
    out << Percorso{
        "Modifica TARGA di una pratica in giacenza",
        "Pratiche.mdb|Pratica",
        Esito::Portato,
        "",
        [] {
            // Dossier 8 can change plate because it is in stock; the new plate must then reach the
            // records and the files that carry the old one.
            auto *w = form<frmPratica>();
            w->apriPratica(campo("Pratiche.mdb", "select * from Pratica where NumRif = 8", "IdPratica"), "2");
            casellapratica::scrivi(w, casellapratica::nome(casellapratica::Targa), "RM222BB");
            EXPECT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
        },
        [] {
            EXPECT_EQ(campo("Pratiche.mdb", "select * from Pratica where NumRif = 8", "Targa"), "RM222BB");
            EXPECT_EQ(rowsOf("Esenzione.mdb", "select * from Esenzione where Targa = 'RM222BB'").size(), 1);
            // The attachments are found by the plate in their file name. The new plate must list
            // the file and the old plate none, so the file was renamed and not copied.
            EXPECT_EQ(Allegati().elenco("RM222BB"), QStringList{"Libretto_RM222BB.pdf"});
            EXPECT_EQ(Allegati().elenco("RM111AA"), QStringList());
        }};
    out << Percorso{"Modifica Targa della flotta",
                    "Veicoli.mdb|Veicoli",
                    Esito::Rifiutato,
                    "lettera di noleggio n° 9",
                    [] {
                        auto *w = form<frmVeicoli>();
                        w->show();
                        w->cmdModifica->click();
                        w->txtFields(vendite::casellaveicolo::Targa)->setText("GK319ZT");
                        EXPECT_FALSE(w->salva());
                    },
                    [] { EXPECT_EQ(campo("Veicoli.mdb", "Veicoli", "Targa"), "GK318ZT"); }};
    // The deletes refused while others name the record: each window or list
    // on the record, its Elimina, and the record still there.
    const struct {
        const char *nome, *padre, *nomina;
        std::function<void()> elimina;
        // The check wants exactly one row. Where the query reads a whole table, as for Clienti,
        // Veicoli and Fornitori, this also means the archive must hold a single record there.
        const char *rimasto; // the record, as a query of its archive
    } eliminazioni[] = {
        {"Elimina di Elenco Pratiche", "Pratiche.mdb|Pratica", "fattura n° 12/2026",
         eliminaDa<frmListInc>("[NumRif] = 5"), "select * from Pratica where NumRif = 5"},
        {"Elimina di CLIENTI", "Clienti.mdb|Clienti", "lettera di noleggio n° 9", eliminaDa<frmClienti>(),
         "select * from Clienti"},
        {"Elimina della flotta", "Veicoli.mdb|Veicoli", "lettera di noleggio n° 9", eliminaDa<frmVeicoli>(),
         "select * from Veicoli"},
        {"Elimina di FORNITORI", "Tabelle.mdb|Fornitori", "Saldo riparazione paraurti",
         [] {
             // This window deletes through its registro member and not through a method of its
             // own, so eliminaDa() cannot be used.
             auto *w = form<frmFornitori>();
             w->show();
             w->registro->elimina();
         },
         "select * from Fornitori"},
        {"Elimina dell'elenco delle lettere di noleggio", "Noleggio.mdb|Noleggio", "fattura n° 13/2026",
         eliminaDa<frmElencoPratiche>("[NLettera] = 9"), "select * from Noleggio where NLettera = 9"},
    };
    // The array ends with this function, but the paths stay valid: the names point to string
    // literals, the actions are copied, and the query is turned into a QString held by the lambda.
    for (const auto &e : eliminazioni) {
        const QString padre = QString::fromUtf8(e.padre);
        // The archive is the part of the key before the bar: "Clienti.mdb|Clienti" gives
        // "Clienti.mdb".
        out << Percorso{e.nome,
                        padre,
                        Esito::Rifiutato,
                        e.nomina,
                        e.elimina,
                        [archivio = padre.section(QLatin1Char('|'), 0, 0),
                         sql = QString::fromUtf8(e.rimasto)] { EXPECT_EQ(rowsOf(archivio, sql).size(), 1); }};
    }
    return out;
}

class OgniLegame : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        // The order matters: the tables are declared, the data folder is prepared, and only then
        // is the archive filled with linked records.
        programma::declareAllTables();
        DataFolderTest::SetUp();
        testsupport::archivioLegato();
        // A path expected to carry its change must raise no message at all, so anything left over
        // from the set-up has to go first.
        messages().clear();
    }
};

// The archive has a child of every declared link, and the program a path on
// every link's parent: a delete, and a change wherever the children copy or
// follow the parent's values.
TEST_F(OgniLegame, OgniLegameHaUnFiglioEIPercorsiDelSuoPadre)
{
    // The starting archive must be whole, or a broken link found after a path could not be blamed
    // on that path.
    ASSERT_EQ(testsupport::legamiRotti(), QString());
    const QList<Percorso> tutti = percorsi();
    for (const legami::Legame &l : legami::tuttiILegami()) {
        SCOPED_TRACE(l.nome.toStdString());
        int figli = 0;
        // Adds up the children of each row of the parent table. One row with a child is enough; a
        // sum of zero means the link is never put to the test by this archive.
        for (const QVariantMap &p : rowsOf(l.padre.archivio, l.padre.tabella))
            figli += int(legami::figliDelLegame(l, p).size());
        EXPECT_GT(figli, 0) << "no child of the link in the archive";
        const QString padre = l.padre.archivio + QLatin1Char('|') + l.padre.tabella;
        bool elimina = false, cambio = false;
        // Sorts the paths on this parent by name: "Elimina di CLIENTI" sets elimina, while
        // "Modifica Targa della flotta" sets cambio. One path of each kind is enough, and it
        // serves each link with the same parent.
        for (const Percorso &p : tutti) {
            if (p.padre != padre)
                continue;
            (QString::fromUtf8(p.nome).startsWith(QStringLiteral("Elimina")) ? elimina : cambio) = true;
        }
        EXPECT_TRUE(elimina) << "no delete path on the parent";
        // A change path is required only when the parent's values matter to the child, that is
        // when the link copies fields or its change action is Porta. Other links need just the
        // delete.
        if (!l.copie.isEmpty() || l.cambio == legami::Azione::Porta) {
            EXPECT_TRUE(cambio) << "no change path on the parent";
        }
    }
}

// The parameter is a position in percorsi() and not the path itself, so each test builds its own
// list and shares no state with the others.
class Percorsi : public OgniLegame, public ::testing::WithParamInterface<int>
{
};

TEST_P(Percorsi, CarichiRifiutatiOChiestiEILegamiTengono)
{
    const Percorso p = percorsi().at(GetParam());
    SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(p.nome), p.padre).toStdString());
    p.esegui();
    // Work the windows have queued must be done before the links are checked.
    testsupport::pump();
    EXPECT_EQ(testsupport::legamiRotti(), QString());
    const QString nomina = QString::fromUtf8(p.nomina);
    bool domanda = false, rifiuto = false;
    // Sorts the messages that name the child into questions and the rest. When nomina is empty any
    // message matches, which is harmless because a Portato path looks only at whether there are
    // messages.
    for (const MsgRecord &m : messages()) {
        if (!m.text.contains(nomina))
            continue;
        // The low three bits of a message style hold the set of buttons; icon and default button
        // are in higher bits. YesNo with Question and DefaultButton2 is 4 + 32 + 256 = 292, and
        // 292 & 7 is 4 again. A message with other buttons counts as a refusal.
        if ((m.style & 7) == vb::YesNo || (m.style & 7) == vb::YesNoCancel)
            domanda = true;
        else
            rifiuto = true;
    }
    switch (p.atteso) {
    case Esito::Portato:
        // Silence is part of the result: a change carried to the children must neither ask nor
        // warn.
        EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
        break;
    case Esito::Rifiutato:
        EXPECT_TRUE(rifiuto) << "no refusal naming «" << p.nomina
                             << "»: " << testsupport::messageTexts().join('|').toStdString();
        break;
    case Esito::Chiesto:
        EXPECT_TRUE(domanda) << "no question naming «" << p.nomina
                             << "»: " << testsupport::messageTexts().join('|').toStdString();
        break;
    }
    // Runs even when an ASSERT inside esegui() failed, since that left only the lambda; its
    // failures may then be a consequence of the first one.
    p.verifica();
}

// The range is worked out while the tests are registered, before any SetUp has run. For this
// reason percorsi() must build its list without opening a window or reading an archive.
INSTANTIATE_TEST_SUITE_P(OgniLegame, Percorsi, ::testing::Range(0, int(percorsi().size())),
                         [](const ::testing::TestParamInfo<int> &caso) {
                             const Percorso p = percorsi().at(caso.param);
                             QString nome = QString::fromUtf8(p.nome) + QLatin1Char('_') +
                                            p.padre.section(QLatin1Char('|'), 0, 0);
                             // Test names may hold only letters, digits and underscores: "Elimina
                             // di CLIENTI" on Clienti.mdb becomes Elimina_di_CLIENTI_Clienti_mdb.
                             nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                          QStringLiteral("_"));
                             // The number in front keeps the names unique, even where two paths
                             // would give the same text.
                             return QStringLiteral("%1_%2").arg(caso.param).arg(nome).toStdString();
                         });

} // namespace

namespace {

// A customer named by nothing but a dossier as its buyer stays: CLIENTI's
// Elimina names the dossier, and the dossier keeps a buyer that is there.
// The transport document keeps its dossier the same way.
TEST_F(OgniLegame, UnClienteAcquirenteDiUnaPraticaNonSiCancella)
{
    // The returned IdCliente is what ties the dossier to the customer; the surname is written
    // differently in the two rows, so a match by name would not be enough.
    const QVariant acquirente =
        addRow("Clienti.mdb", "Clienti",
               {{"Cognome", "D'Alò"}, {"Nome", "Bartolomeo"}, {"Città", "Gravina in Puglia"}}, "IdCliente");
    addRow("Pratiche.mdb", "Pratica",
           {{"NumRif", 41},
            {"Targa", "FG902LM"},
            {"Marca", "PEUGEOT"},
            {"IntCognome", "D'ALÒ"},
            {"CodIntestatario", acquirente}});
    auto *w = form<frmClienti>();
    w->show();
    ASSERT_TRUE(w->datPrimaryRS->findFirst(QStringLiteral("[IdCliente] = ?"), {acquirente}));
    messages().clear();
    // Yes is ready for any question, so if the customer stays it is because the delete was refused
    // and not because somebody answered No.
    testsupport::answerNext({vb::Yes, vb::Yes});
    w->elimina();
    testsupport::pump();
    EXPECT_EQ(rowsOf("Clienti.mdb",
                     QStringLiteral("select * from Clienti where IdCliente = %1").arg(acquirente.toInt()))
                  .size(),
              1);
    EXPECT_TRUE(
        testsupport::messageTexts().join('|').contains(QStringLiteral("pratica n° 41 (targa FG902LM)")))
        << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(testsupport::legamiRotti(), QString());

    // Without the link a dossier naming a customer that is gone is found broken.
    Database::open("Pratiche.mdb")
        ->execute(QStringLiteral("update Pratica set CodIntestatario = 99999 where NumRif = 41"));
    // The update above goes straight to the table, past the windows and their checks, and points
    // the dossier at an id that no customer has. This proves that the empty results expected
    // elsewhere are not empty just because the check sees nothing.
    EXPECT_TRUE(testsupport::legamiRotti().contains(QStringLiteral("le pratiche del cliente: pratica n° 41")))
        << testsupport::legamiRotti().toStdString();
}

// The search lists of the program's own list of windows, each with the way
// in that opens it, so that a list added later is in it.
QList<std::pair<testsupport::Lanciatore, QString>> listeDelProgramma()
{
    // Starts a fresh main window for each launcher, opens it, and notes the class of each search
    // list then visible. A list reached by two launchers is entered twice, once for each way in.
    QList<std::pair<testsupport::Lanciatore, QString>> out;
    for (const testsupport::Lanciatore &l : testsupport::lanciatoriDelProgramma()) {
        if (l.nome == QLatin1String("Command2"))
            continue; // the program's end
        auto *m = form<MDIForm1>();
        if (!m->avvia())
            continue;
        testsupport::lancia(*m, l);
        testsupport::pump();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<ElencoRicerca *>(w); e && e->isVisible())
                out.append({l, QString::fromLatin1(e->metaObject()->className())});
        // Without this a list left open would be counted again under the next launcher.
        testsupport::closeAllForms();
    }
    return out;
}

// Every list of the program with the window it opens its record in: the
// record open there, untouched or typed into, deleted from the list. The
// question names the window (No by default); Sì deletes it, the window is
// left with no record, and its ways out store nothing afterwards. A list
// of the program without a case here fails.
TEST_F(OgniLegame, UnRecordApertoCancellatoDallaListaLasciaLaFinestraSenzaRecord)
{
    struct Caso {
        // A function, because the windows give access to their boxes differently: by object name
        // for the dossiers, by index after a cast for the others. The cast relies on the list
        // opening that type of window.
        std::function<QLineEdit *(Form *)> casella; // a box the operator types in
        const char *archivio, *tabella, *campo;
        // Called with 0 for the untouched round and 1 for the typed one, so the two records have
        // different numbers, such as dossiers 30 and 31.
        std::function<int(int)> aggiungi; // a record no other names, the n-th
    };
    // A dossier in stock, in both lists of dossiers.
    const Caso pratica{[](Form *f) { return f->findChild<QLineEdit *>(casellapratica::Modello); },
                       "Pratiche.mdb", "Pratica", "IdPratica",
                       [](int n) {
                           // Venduta is false so that the list of dossiers in stock shows the
                           // record as well, and one case can serve both lists.
                           return addRow("Pratiche.mdb", "Pratica",
                                         {{"NumRif", 30 + n},
                                          {"Targa", QStringLiteral("BO41%1KP").arg(n)},
                                          {"Marca", "DACIA"},
                                          {"Modello", "Sandero Stepway"},
                                          {"Venduta", false}},
                                         "IdPratica")
                               .toInt();
                       }};
    const QHash<QString, Caso> casi = {
        {"frmListInc", pratica},
        {"frmListIncGiac", pratica},
        {"frmElencoPratiche",
         {[](Form *f) { return static_cast<frmPraticaNolo *>(f)->txtFields(10); }, "Noleggio.mdb", "Noleggio",
          "IdNoleggio",
          [](int n) {
              return addRow("Noleggio.mdb", "Noleggio",
                            {{"NLettera", 10 + n}, {"DataLettera", "06/03/2026"}, {"Cognome", "DE' MEDICI"}},
                            "IdNoleggio")
                  .toInt();
          }}},
        {"frmElContratti",
         {[](Form *f) { return static_cast<frmContratto *>(f)->txtFields(8); }, "Contratti.mdb", "Contratti",
          "IdAcquisto",
          [](int n) {
              return addRow("Contratti.mdb", "Contratti",
                            {{"NContratto", 6 + n}, {"Targa", "BO418KP"}, {"Nominativo", "PELLEGRINI ÈRICA"}},
                            "IdAcquisto")
                  .toInt();
          }}},
    };
    const auto liste = listeDelProgramma();
    ASSERT_FALSE(liste.isEmpty());
    for (const auto &[lanciatore, lista] : liste) {
        // Checked before the lookup, because a missing key would give an empty case whose
        // functions cannot be called.
        ASSERT_TRUE(casi.contains(lista))
            << "no case for the list " << lista.toStdString() << " of " << lanciatore.nome.toStdString();
        // On a const QHash the operator returns a copy; binding it to a const reference keeps that
        // copy alive for the whole round.
        const Caso &c = casi[lista];
        for (const bool digitato : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(lista, digitato ? QStringLiteral("typed") : QStringLiteral("untouched"))
                             .toStdString());
            const int id = c.aggiungi(digitato ? 1 : 0);
            const QString dove = QStringLiteral("select * from [%1] where [%2] = %3")
                                     .arg(QString::fromUtf8(c.tabella), QString::fromUtf8(c.campo))
                                     .arg(id);
            auto *m = form<MDIForm1>();
            ASSERT_TRUE(m->avvia());
            testsupport::lancia(*m, lanciatore);
            testsupport::pump();
            ElencoRicerca *l = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *e = qobject_cast<ElencoRicerca *>(w);
                    e && e->isVisible() && QString::fromLatin1(e->metaObject()->className()) == lista)
                    l = e;
            ASSERT_NE(l, nullptr);
            ASSERT_TRUE(
                l->DataList->findFirst(QStringLiteral("[%1] = ?").arg(QString::fromUtf8(c.campo)), {id}));
            l->DataList->updateControls();
            // Remembers the windows visible before the record is opened. The record's window is
            // then the visible Form that is not in this set, whatever its type.
            QSet<QWidget *> prima;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    prima.insert(w);
            ASSERT_TRUE(l->visualizza()) << testsupport::messageTexts().join('|').toStdString();
            testsupport::pump();
            // The window the list opened the record in.
            Form *w = nullptr;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<Form *>(t); f && f->isVisible() && !prima.contains(f))
                    w = f;
            ASSERT_NE(w, nullptr);
            QLineEdit *box = c.casella(w);
            ASSERT_NE(box, nullptr);
            if (digitato)
                digita(box, "Scritto prima");
            // No keeps it, where it is open and as typed.
            messages().clear();
            // The answer is queued first because elimina() asks its question before it returns.
            testsupport::answerNext({vb::No});
            l->elimina();
            EXPECT_EQ(rowsOf(c.archivio, dove).size(), 1);
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_TRUE(
                messages().first().text.contains(QStringLiteral("«%1»").arg(w->windowTitle().trimmed())))
                << messages().first().text.toStdString();
            // With DefaultButton2 the second button, No, is the one a bare Enter would press.
            EXPECT_EQ(messages().first().style, vb::YesNo | vb::Question | vb::DefaultButton2);
            if (digitato) {
                EXPECT_EQ(box->text(), QStringLiteral("Scritto prima"));
            }
            // Sì deletes it; the window shows none, and nothing it does stores one.
            const int righe = int(rowsOf(c.archivio, c.tabella).size());
            testsupport::answerNext({vb::Yes});
            l->elimina();
            testsupport::pump();
            EXPECT_EQ(rowsOf(c.archivio, dove).size(), 0);
            // Holds for the typed round too: the text written before the delete must not survive
            // in the box.
            EXPECT_TRUE(box->text().isEmpty());
            // Its boxes locked, one line saying where it went.
            EXPECT_TRUE(box->isReadOnly() || !box->isEnabled());
            EXPECT_TRUE(recordaltrove::avvisoCancellato(w).contains(
                QStringLiteral("«%1»").arg(l->windowTitle().trimmed())))
                << recordaltrove::avvisoCancellato(w).toStdString();
            // The keys are sent to the box itself; locked, it must ignore them.
            box->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(box, "Scritto dopo");
            EXPECT_TRUE(box->text().isEmpty());
            // Nothing to print, and no question about a "new" record.
            if (auto *contratto = qobject_cast<frmContratto *>(w)) {
                // The messages are compared as a whole list below, so the earlier ones must be
                // dropped.
                messages().clear();
                contratto->cmdOrdine->click();
                testsupport::pump();
                EXPECT_EQ(testsupport::messageTexts(),
                          QStringList{QStringLiteral(
                              "Il contratto è stato cancellato: non c'è nulla da stampare !!!")});
            }
            digita(box, "Scritto dopo");
            // Yes to whatever is asked on the way out: if closing offered to save, the record
            // would be stored and the row count below would show it.
            testsupport::answerNext({vb::Yes, vb::Yes, vb::Yes, vb::Yes});
            w->close();
            testsupport::pump();
            testsupport::closeAllForms();
            EXPECT_EQ(int(rowsOf(c.archivio, c.tabella).size()), righe - 1)
                << testsupport::messageTexts().join('|').toStdString();
            EXPECT_EQ(testsupport::legamiRotti(), QString());
        }
    }
}

// A contract deleted from its list takes its document in Docs along; another
// contract's stays.
TEST_F(OgniLegame, UnContrattoCancellatoPortaViaIlSuoDocumento)
{
    // The plate "AB 123 CD" has spaces while its file name has AB123CD, so the delete must find
    // the document by the plate without spaces. Contract 4 is the one that must not be touched.
    const struct {
        int numero;
        const char *targa, *documento;
    } contratti[] = {{3, "AB 123 CD", "3_AB123CD_contratto.doc"}, {4, "EF456GH", "4_EF456GH_contratto.doc"}};
    for (const auto &c : contratti) {
        addRow("Contratti.mdb", "Contratti", {{"NContratto", c.numero}, {"Targa", c.targa}});
        const QString percorso = modelli::percorsoDocumento(QString::fromLatin1(c.documento));
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        // The file closes at the end of each pass, when f is destroyed, so it is no longer open
        // when the contract is deleted.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 contratto}");
    }
    auto *w = form<frmElContratti>();
    w->show();
    ASSERT_TRUE(w->DataList->findFirst("[NContratto] = 3"));
    w->DataList->updateControls();
    testsupport::answerNext({vb::Yes});
    w->elimina();
    // Of the two contracts added here only number 4 is left.
    EXPECT_EQ(rowsOf("Contratti.mdb", "Contratti").size(), 1);
    EXPECT_FALSE(QFile::exists(modelli::percorsoDocumento("3_AB123CD_contratto.doc")));
    EXPECT_TRUE(QFile::exists(modelli::percorsoDocumento("4_EF456GH_contratto.doc")));
    EXPECT_EQ(testsupport::legamiRotti(), QString());
}

// Every file named after a record goes with the record deleted through its
// list, and stays while another record has its name (the dossiers of one
// vehicle share its plate). A file link without a case here fails.
TEST_F(OgniLegame, OgniFileVaViaColSuoRecord)
{
    // Creates the file under the data folder, with the subfolder if needed, and returns its path
    // for the later checks. It is closed on return, so the delete finds it free.
    const auto scrivi = [](const QString &cartella, const QString &nome) {
        const QString percorso = QDir(Database::folder()).filePath(cartella + QLatin1Char('/') + nome);
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        return percorso;
    };
    // Hides the template of the same name within this test: it takes an open list and a condition,
    // and queues the Yes itself.
    const auto eliminaDa = [](ElencoRicerca *w, const QString &dove) {
        w->show();
        ASSERT_TRUE(w->DataList->findFirst(dove));
        w->DataList->updateControls();
        testsupport::answerNext({vb::Yes});
        w->elimina();
    };
    struct Caso {
        QString cartella;               // the folder the files are in
        std::function<void()> registra; // the records
        QString va, resta;              // file names
        std::function<void()> elimina;  // through the operator's list
    };
    // The keys are the names of the file links in the program's table, so renaming a link there
    // makes its case missing here. The lambdas hold eliminaDa by reference, which is fine as they
    // run inside this test.
    const QHash<QString, Caso> casi = {
        {"gli allegati della pratica",
         {"Img",
          [] {
              // Dossier 20 is alone with its plate, while 21 and 22 are the same vehicle written
              // "BB111BB" and "bb 111 bb". Case and spaces must not count when the plate is
              // compared.
              addRow("Pratiche.mdb", "Pratica", {{"NumRif", 20}, {"Targa", "AA 000 AA"}, {"Marca", "DR"}});
              addRow("Pratiche.mdb", "Pratica", {{"NumRif", 21}, {"Targa", "BB111BB"}, {"Marca", "MAZDA"}});
              addRow("Pratiche.mdb", "Pratica", {{"NumRif", 22}, {"Targa", "bb 111 bb"}, {"Marca", "MAZDA"}});
          },
          "Fattura d'acquisto_AA000AA.pdf", "Libretto_BB111BB.jpg",
          [&] {
              // Deleting 20 must remove the file of AA000AA. Deleting 21 must leave the one of
              // BB111BB, because 22 still has that plate.
              eliminaDa(form<frmListInc>(), "[NumRif] = 20");
              eliminaDa(form<frmListInc>(), "[NumRif] = 21");
          }}},
        {"il documento del contratto",
         {"Docs",
          [] {
              addRow("Contratti.mdb", "Contratti", {{"NContratto", 3}, {"Targa", "AB 123 CD"}});
              addRow("Contratti.mdb", "Contratti", {{"NContratto", 4}, {"Targa", "EF456GH"}});
          },
          "3_AB123CD_contratto.doc", "4_EF456GH_contratto.doc",
          [&] { eliminaDa(form<frmElContratti>(), "[NContratto] = 3"); }}},
    };
    for (const legami::LegameFile &l : legami::tuttiIFile()) {
        SCOPED_TRACE(l.nome.toStdString());
        // A file its record names stays with its number (the test below).
        if (l.fileDelPadre)
            continue;
        ASSERT_TRUE(casi.contains(l.nome)) << "no case for the file link";
        const Caso &c = casi[l.nome];
        c.registra();
        const QString va = scrivi(c.cartella, c.va);
        const QString resta = scrivi(c.cartella, c.resta);
        // With records and files in place nothing may be broken yet, so a break found after the
        // delete comes from the delete.
        ASSERT_EQ(testsupport::legamiRotti(), QString());
        messages().clear();
        c.elimina();
        testsupport::pump();
        EXPECT_FALSE(QFile::exists(va)) << testsupport::messageTexts().join('|').toStdString();
        EXPECT_TRUE(QFile::exists(resta));
        EXPECT_EQ(testsupport::legamiRotti(), QString());
        testsupport::closeAllForms();
    }
}

// The electronic invoice's file, made from the invoice window, stays named
// by its record through the invoice's Modifica of number and its Elimina,
// each after its warning: the number that reached the file is never given
// again. A recorded file that is gone is named with its invoice.
TEST_F(OgniLegame, IlFileDellaFatturaElettronicaRestaColSuoNumero)
{
    FormFattura *w = suFattura(RegistroFatture::FattureIva);
    // One OK is ready for the message that making the file brings up.
    testsupport::answerNext({vb::OK});
    w->Command5->click();
    // The file is looked up by register, number and year, and an empty name means none was made.
    // The same lookup is repeated after the delete.
    const QString file = fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "12", "2026");
    ASSERT_FALSE(file.isEmpty()) << testsupport::messageTexts().join('|').toStdString();
    const QString percorso = QDir(fatturaelettronica::cartellaFatture()).filePath(file);
    EXPECT_EQ(testsupport::legamiRotti(), QString());

    messages().clear();
    testsupport::answerNext({vb::Yes});
    w->Command1->click();
    digita(w->txtFields(0), "15");
    ASSERT_TRUE(w->salva()) << testsupport::messageTexts().join('|').toStdString();
    // The warning must name the file, so the operator knows which document keeps the old number.
    EXPECT_TRUE(testsupport::messageTexts().join('|').contains(file));
    EXPECT_EQ(testsupport::legamiRotti(), QString());

    testsupport::answerNext({vb::Yes, vb::Yes, vb::Yes, vb::Yes});
    w->Command4->click();
    testsupport::pump();
    // The invoice is now number 15, so that is the row that must be gone.
    EXPECT_EQ(rowsOf("FattureIva.mdb", "select * from FattureIva where NumeroFattura = 15").size(), 0);
    EXPECT_TRUE(QFile::exists(percorso));
    // The file still answers to 12/2026, although the invoice was first renumbered to 15 and then
    // deleted.
    EXPECT_EQ(fatturaelettronica::ultimoFile(RegistroFatture::FattureIva, "12", "2026"), file);
    EXPECT_EQ(testsupport::legamiRotti(), QString());

    // Removing the file by hand leaves only the record that names it. The check must report it
    // under 12/2026, the number it was made with, even though no such invoice is in the register
    // any more.
    ASSERT_TRUE(QFile::remove(percorso));
    EXPECT_TRUE(testsupport::legamiRotti().contains(
        QStringLiteral("fattura n° 12/2026 (Fatture Iva) nomina il file Fatture/%1, che non c'è").arg(file)))
        << testsupport::legamiRotti().toStdString();
}

} // namespace
