// Every window with an archive, the archive truncated from outside while the
// window is open: closing the window never ends the program; the window
// closes, and what it says names the archive. The archive damaged before the
// window opens: the window says so.
#include <QPointer>
#include <functional>
#include <sqlite3.h>

#include "ShellTestUtil.h"

#include "Applicazione.h"
#include "DataControl.h"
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
