// Every window with an archive, the archive truncated from outside while the
// window is open: closing the window never ends the program; the window
// closes, and what it says names the archive. The archive damaged before the
// window opens: the window says so.
#include <QElapsedTimer>
#include <QPointer>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

#include "CartellaDanneggiata.h"
#include "ShellTestUtil.h"

#include "Applicazione.h"
#include "ControlloArchivi.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "PictureButton.h"
#include "Scadenziario.h"
#include "frmAgenzie.h"
#include "frmCanali.h"
#include "frmCercaCliente.h"
#include "frmCercaFornitori.h"
#include "frmCercaLocalita.h"
#include "frmClienti.h"
#include "frmContratto.h"
#include "frmElContratti.h"
#include "frmElenchi.h"
#include "frmElencoPratiche.h"
#include "frmEsenzione.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"
#include "frmFatturaVeicoli.h"
#include "frmFornitori.h"
#include "frmIntestazione.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"
#include "frmParametri.h"
#include "frmPratica.h"
#include "frmPraticaNolo.h"
#include "frmPrenotazione.h"
#include "frmPreventivi.h"
#include "frmPrimaNota.h"
#include "frmRivenditori.h"
#include "frmTabPostit.h"
#include "frmTrasporto.h"
#include "frmVeicoli.h"

using namespace shelltest;
using testsupport::messages;

namespace {

class ArchivioIlleggibile : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addParametri();
    }

    // A fresh archive in place of `file`, for the next case.
    void rifai(const QString &file)
    {
        Database::closeAll();
        for (const char *s : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(s));
        Database::createAll();
        if (Database::open(QStringLiteral("Tabelle.mdb"))
                ->scalar("SELECT COUNT(*) FROM [Parametri]")
                .toInt() == 0)
            addParametri();
    }
};

// The archive of the window's main data control, else of its first open one.
QString archivioDi(QWidget *w)
{
    if (auto *dc = w->findChild<DataControl *>(QStringLiteral("datPrimaryRS")))
        if (dc->openedRecordset() && !dc->databaseName().isEmpty())
            return dc->databaseName();
    for (DataControl *dc : w->findChildren<DataControl *>())
        if (dc->openedRecordset() && !dc->databaseName().isEmpty())
            return dc->databaseName();
    return {};
}

// Truncated from outside while open (its first page kept, its log emptied);
// the pages the connection kept in memory are given up, as they are in time.
void troncaDaFuori(const QString &path)
{
    sqlite3_db_release_memory(Database::open(path)->handle());
    QFile::resize(path, std::max<qint64>(4096, QFileInfo(path).size() / 2));
    QFile::resize(path + QStringLiteral("-wal"), 0);
}

// Its pages after the first overwritten: the file opens, its tables do not read.
void danneggia(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, 4096);
    f.seek(4096);
    QByteArray rumore(int(size - 4096), '\0');
    for (int i = 0; i < rumore.size(); ++i)
        rumore[i] = char((i * 37 + 11) % 251);
    f.write(rumore);
}

void chiudiTutto()
{
    for (QWidget *t : QApplication::topLevelWidgets())
        if (qobject_cast<Form *>(t))
            t->close();
    testsupport::pump();
}

} // namespace

TEST_F(ArchivioIlleggibile, EveryWindowClosesAfterSayingSoAndTheProgramGoesOn)
{
    struct Caso {
        const char *nome;
        std::function<Form *()> apri;
    };
    const Caso casi[] = {
        {"frmPratica", [] { return form<frmPratica>(); }},
        {"frmListInc", [] { return form<frmListInc>(); }},
        {"frmListIncGiac", [] { return form<frmListIncGiac>(); }},
        {"frmCercaLocalita", [] { return form<frmCercaLocalita>(); }},
        {"frmClienti", [] { return form<frmClienti>(); }},
        {"frmCercaCliente", [] { return form<frmCercaCliente>(); }},
        {"frmFornitori", [] { return form<frmFornitori>(); }},
        {"frmAgenzie", [] { return form<frmAgenzie>(); }},
        {"frmCanali", [] { return form<frmCanali>(); }},
        {"frmRivenditori", [] { return form<frmRivenditori>(); }},
        {"frmParametri", [] { return form<frmParametri>(); }},
        {"frmIntestazione", [] { return form<frmIntestazione>(); }},
        {"frmFatturaVeicoli", [] { return form<frmFatturaVeicoli>(); }},
        {"frmFatturaIva1", [] { return form<frmFatturaIva1>(); }},
        {"frmFatturaSenza", [] { return form<frmFatturaSenza>(); }},
        {"frmPrimaNota", [] { return form<frmPrimaNota>(); }},
        {"frmScadenziarioAtt", [] { return form<frmScadenziarioAtt>(); }},
        {"frmScadenziarioPass", [] { return form<frmScadenziarioPass>(); }},
        {"frmCercaFornitori", [] { return form<frmCercaFornitori>(); }},
        {"frmElenchi", [] { return form<frmElenchi>(); }},
        {"frmEsenzione", [] { return form<frmEsenzione>(); }},
        {"frmContratto", [] { return form<frmContratto>(); }},
        {"frmElContratti", [] { return form<frmElContratti>(); }},
        {"frmElencoPratiche", [] { return form<frmElencoPratiche>(); }},
        {"frmPraticaNolo", [] { return form<frmPraticaNolo>(); }},
        {"frmPrenotazione", [] { return form<frmPrenotazione>(); }},
        {"frmPreventivi", [] { return form<frmPreventivi>(); }},
        {"frmTrasporto", [] { return form<frmTrasporto>(); }},
        {"frmVeicoli", [] { return form<frmVeicoli>(); }},
        {"frmTabPostit", [] { return form<frmTabPostit>(); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<Form> w = c.apri();
        ASSERT_TRUE(w);
        w->show();
        testsupport::pump();
        const QString archivio = archivioDi(w);
        ASSERT_FALSE(archivio.isEmpty()) << "no open archive";
        const QString file = Database::filePath(archivio);

        messages().clear();
        troncaDaFuori(file);
        w->close();
        testsupport::pump();
        EXPECT_TRUE(!w || !w->isVisible());
        for (const MsgRecord &m : messages())
            EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(file))) << m.text.toStdString();

        chiudiTutto();
        rifai(file);

        // Damaged before the window opens: the window says so.
        Database::closeAll();
        danneggia(file);
        messages().clear();
        w = c.apri();
        w->show();
        testsupport::pump();
        bool detto = false;
        for (const MsgRecord &m : messages())
            detto = detto || m.text.contains(QDir::toNativeSeparators(file));
        EXPECT_TRUE(detto) << messages().value(0).text.toStdString();
        chiudiTutto();

        // The next window gets a fresh archive.
        rifai(file);
    }
}

namespace {

// What the operator types into a new dossier.
void digitaPratica(frmPratica *w)
{
    w->txtFields(27)->setText(QStringLiteral("FG482LT"));
    w->Combo(5)->setCurrentText(QStringLiteral("ALFA ROMEO"));
    w->txtFields(61)->setText(QStringLiteral("18.750,00"));
}

void verificaPratica(frmPratica *w)
{
    EXPECT_EQ(w->txtFields(27)->text(), QStringLiteral("FG482LT"));
    EXPECT_EQ(w->Combo(5)->currentText(), QStringLiteral("ALFA ROMEO"));
    EXPECT_EQ(w->txtFields(61)->text(), QStringLiteral("18.750,00"));
}

QByteArray contenutoDi(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The dossiers' archive cut short or replaced from outside under an open
// dossier window, with every page the connection keeps in memory: each way
// the dossier is stored says so naming the archive, the window keeps what
// was typed, and nothing is written back into the file.
TEST_F(ArchivioIlleggibile, ADossierStoredIntoAnArchiveChangedFromOutsideSaysSoAndKeepsWhatWasTyped)
{
    const QString file = Database::filePath(QStringLiteral("Pratiche.mdb"));
    const QString nuovaDomanda = QStringLiteral("La nuova pratica non è stata salvata.\nSalvarla ???");
    const struct {
        const char *via;
        QList<int> risposte;
        std::function<void(frmPratica *)> esci;
    } vie[] = {
        {"SALVA", {}, [](frmPratica *w) { w->Command(1)->click(); }},
        {"USCITA", {vb::Yes}, [](frmPratica *w) { w->Command(7)->click(); }},
        {"USCITA PROGRAMMA",
         {vb::Yes},
         [](frmPratica *) { form<MDIForm1>()->pulsante(QStringLiteral("Command2"))->click(); }},
    };
    const struct {
        const char *caso;
        std::function<void()> danneggia;
        const char *dice;
    } danni[] = {
        {"cut to half", [&] { QFile::resize(file, QFileInfo(file).size() / 2); },
         "è danneggiato: è stato accorciato o sovrascritto"},
        {"replaced by a copy",
         [&] {
             const QString copia = file + QStringLiteral(".copia");
             QFile::remove(copia);
             ASSERT_TRUE(QFile::copy(file, copia));
             ASSERT_EQ(::rename(QFile::encodeName(copia).constData(), QFile::encodeName(file).constData()),
                       0);
         },
         "è stato sostituito da un altro"},
    };
    for (const auto &d : danni)
        for (const auto &v : vie) {
            SCOPED_TRACE(std::string(d.caso) + ", " + v.via);
            MDIForm1 *m = form<MDIForm1>();
            ASSERT_TRUE(m->avvia());
            m->show();
            QPointer<frmPratica> w = form<frmPratica>();
            ASSERT_TRUE(w->nuovaPratica());
            w->show();
            testsupport::pump();
            digitaPratica(w);
            d.danneggia();
            const QByteArray dopoDanno = contenutoDi(file);

            messages().clear();
            endings().clear();
            testsupport::answerNext(v.risposte);
            v.esci(w);
            testsupport::pump();
            ASSERT_TRUE(w) << "the window closed";
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(endings().isEmpty()) << "the program ended";
            bool detto = false;
            for (const MsgRecord &r : messages())
                detto = detto || (r.text.contains(QDir::toNativeSeparators(file)) &&
                                  r.text.contains(QString::fromUtf8(d.dice)));
            EXPECT_TRUE(detto) << messages().value(messages().size() - 1).text.toStdString();
            if (!v.risposte.isEmpty()) {
                ASSERT_FALSE(messages().isEmpty());
                EXPECT_EQ(messages().first().text, nuovaDomanda);
            }
            verificaPratica(w);

            // Given up at last: the program's end writes nothing into the file.
            testsupport::closeAllForms();
            testsupport::pump();
            Database::closeAll();
            EXPECT_EQ(contenutoDi(file), dopoDanno);
            rifai(file);
        }
}

// A list opened on an archive whose middle pages were overwritten from
// outside: the file opens, its records do not read. The list says so, names
// the file and what to do, and closes: it never stands empty as if the
// archive held no dossier.
TEST_F(ArchivioIlleggibile, AListThatCannotReadItsRecordsSaysSoAndNeverShowsEmpty)
{
    // The list of the dossiers in stock reads every row at once, in its order.
    const struct {
        const char *pulsante;
        std::function<Form *()> finestra;
    } liste[] = {
        {"cmdElaboraGiacenza",
         [] { return formLoaded<frmListIncGiac>() ? form<frmListIncGiac>() : nullptr; }},
    };
    const QString file = Database::filePath(QStringLiteral("Pratiche.mdb"));
    for (const auto &l : liste) {
        SCOPED_TRACE(l.pulsante);
        {
            auto db = Database::open(QStringLiteral("Pratiche.mdb"));
            Database::Transaction t(*db);
            for (int n = 1; n <= 600; ++n)
                db->execute(QStringLiteral("INSERT INTO [Pratica] ([NumRif], [Targa], [Marca], [Modello]) "
                                           "VALUES (?, ?, ?, ?)"),
                            {n, QStringLiteral("FG%1LT").arg(n, 3, 10, QLatin1Char('0')),
                             QStringLiteral("ALFA ROMEO"), QStringLiteral("Giulietta 1.6 JTDm Distinctive")});
            t.commit();
        }
        Database::closeAll();
        ASSERT_TRUE(sovrascriviPagineDi(file, QStringLiteral("Pratica")));
        MDIForm1 *m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->show();
        messages().clear();
        m->pulsante(QString::fromLatin1(l.pulsante))->click();
        testsupport::pump();
        bool detto = false;
        for (const MsgRecord &r : messages())
            detto = detto || (r.text.contains(QDir::toNativeSeparators(file)) &&
                              r.text.contains(QStringLiteral("copia di sicurezza")));
        EXPECT_TRUE(detto) << messages().value(0).text.toStdString();
        Form *w = l.finestra();
        EXPECT_TRUE(!w || !w->isVisible()) << "an empty list stands";
        m->note().chiudi();
        chiudiTutto();
        rifai(file);
    }
}

namespace {

// A visible list (a grid) of the records of the archive at `file`.
bool listaAperta(const QString &file)
{
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible())
            for (DBGrid *g : t->findChildren<DBGrid *>())
                if (g->isVisible() && g->dataSource() &&
                    Database::filePath(g->dataSource()->databaseName()) == file)
                    return true;
    return false;
}

} // namespace

// The check after the log-in found an archive damaged whose first rows still
// read: a list of its records opened later says so at once, in one message
// naming the file and what to do, and does not open, rather than showing
// what is left of the archive as if it were whole.
TEST_F(ArchivioIlleggibile, AListOnAnArchiveTheCheckFoundDamagedSaysSoAtOnce)
{
    const struct {
        const char *pulsante;
        const char *archivio;
        const char *tabella;
        std::function<void(Database &, int)> riga;
        // Its first rows read in the order of the file: without the check
        // the damage is met only when scrolled to.
        bool apreSenzaControllo;
    } liste[] = {
        {"cmdElaboraTotali", "Pratiche.mdb", "Pratica",
         [](Database &db, int n) {
             db.execute(QStringLiteral("INSERT INTO [Pratica] ([NumRif], [Targa], [Marca], [Modello]) "
                                       "VALUES (?, ?, ?, ?)"),
                        {n, QStringLiteral("FG%1LT").arg(n, 3, 10, QLatin1Char('0')),
                         QStringLiteral("ALFA ROMEO"), QStringLiteral("Giulietta 1.6 JTDm Distinctive")});
         },
         true},
        {"cmdElaboraGiacenza", "Pratiche.mdb", "Pratica",
         [](Database &db, int n) {
             db.execute(QStringLiteral("INSERT INTO [Pratica] ([NumRif], [Targa], [Marca], [Modello]) "
                                       "VALUES (?, ?, ?, ?)"),
                        {n, QStringLiteral("EZ%1KM").arg(n, 3, 10, QLatin1Char('0')),
                         QStringLiteral("CITROËN"), QStringLiteral("C3 Aircross Shine")});
         },
         false},
        {"cmdElaboraNoleggio", "Noleggio.mdb", "Noleggio",
         [](Database &db, int n) {
             db.execute(QStringLiteral("INSERT INTO [Noleggio] ([NLettera], [Cognome], [Nome], [Veicolo], "
                                       "[Targa]) VALUES (?, ?, ?, ?, ?)"),
                        {n, QStringLiteral("D'ANNUNZIO DELL'ACQUA"), QStringLiteral("Niccolò"),
                         QStringLiteral("FIAT Ducato Maxi 35 2.3 MJT"),
                         QStringLiteral("GB%1XN").arg(n, 3, 10, QLatin1Char('0'))});
         },
         true},
    };
    for (const auto &l : liste) {
        SCOPED_TRACE(l.pulsante);
        const QString file = Database::filePath(QString::fromLatin1(l.archivio));
        {
            auto db = Database::open(QString::fromLatin1(l.archivio));
            Database::Transaction t(*db);
            for (int n = 1; n <= 600; ++n)
                l.riga(*db, n);
            t.commit();
        }
        Database::closeAll();
        ASSERT_TRUE(sovrascriviPagineDi(file, QString::fromLatin1(l.tabella)));
        MDIForm1 *m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->show();
        testsupport::pump();
        if (l.apreSenzaControllo) {
            m->pulsante(QString::fromLatin1(l.pulsante))->click();
            testsupport::pump();
            EXPECT_TRUE(listaAperta(file)) << "the damage shows on opening: the case proves nothing";
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t != m && qobject_cast<Form *>(t) && t->isVisible())
                    t->close();
            testsupport::pump();
            ASSERT_FALSE(listaAperta(file));
        }

        {
            programma::ControlloArchivi controllo({file});
            controllo.avvia();
            QElapsedTimer t;
            t.start();
            while (!controllo.finito() && t.elapsed() < 240000)
                testsupport::pump();
            ASSERT_EQ(controllo.danneggiati(), QStringList{file});
        }
        messages().clear();
        m->pulsante(QString::fromLatin1(l.pulsante))->click();
        testsupport::pump();
        ASSERT_EQ(messages().size(), 1) << messages().value(1).text.toStdString();
        const QString detto = messages().first().text;
        EXPECT_TRUE(detto.contains(QDir::toNativeSeparators(file))) << detto.toStdString();
        EXPECT_TRUE(detto.contains(QStringLiteral("ripristinare l'archivio da una copia di sicurezza")))
            << detto.toStdString();
        EXPECT_FALSE(listaAperta(file)) << "a list of a damaged archive stands";
        m->note().chiudi();
        chiudiTutto();
        rifai(file);
    }
}
