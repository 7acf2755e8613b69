// The guard at the event boundary: an error thrown by a handler (a click, a
// timer, a queued call, a close) is told to the operator and the program
// goes on; a window whose archive cannot be read closes after saying so,
// the others keep what was typed.
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>
#include <stdexcept>

#include "Applicazione.h"
#include "DataControl.h"
#include "Form.h"
#include "PlatformTestUtil.h"
#include "TextBox.h"

using namespace platformtest;
using testsupport::messages;

namespace {

class Scheda : public Form
{
public:
    explicit Scheda(const std::function<void()> &azione = {})
    {
        dati = new DataControl(this);
        dati->setDatabaseName(kDb);
        dati->setRecordSource(QStringLiteral("Articoli"));
        nome = new TextBox(this);
        dati->bind(nome, QStringLiteral("Nome"));
        bottone = new QPushButton(QStringLiteral("Salva"), this);
        bottone->move(0, 40);
        connect(bottone, &QPushButton::clicked, this, [azione] {
            if (azione)
                azione();
        });
    }
    DataControl *dati;
    TextBox *nome;
    QPushButton *bottone;
};

// An archive truncated from outside while the program has it open; the
// pages the connection kept in memory are given up, as they are in time.
void troncaDaFuori(const QString &accessName)
{
    const QString path = Database::filePath(accessName);
    sqlite3_db_release_memory(Database::open(accessName)->handle());
    for (const QString &f : QStringList{path, path + QStringLiteral("-wal")}) {
        if (QFileInfo::exists(f)) {
            ASSERT_TRUE(QFile::resize(f, 0)) << f.toStdString();
        }
    }
}

class Guardia : public ArticoliTest
{
};

} // namespace

TEST_F(Guardia, AnErrorOfAHandlerIsToldAndTheProgramGoesOn)
{
    const struct {
        const char *nome;
        std::function<void()> lancia;
        QString messaggio;
    } casi[] = {
        {"DbError", [] { throw DbError(QStringLiteral("Campo sconosciuto.")); },
         QStringLiteral("Data error event hit err:Campo sconosciuto.")},
        {"std::exception", [] { throw std::out_of_range("vector::at"); },
         QStringLiteral("Errore imprevisto: operazione non completata (vector::at) !!!")},
        {"altro", [] { throw 42; }, QStringLiteral("Errore imprevisto: operazione non completata !!!")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Scheda w(c.lancia);
        w.setWindowTitle(QStringLiteral("Articoli"));
        w.show();
        w.nome->setText(QStringLiteral("scritto"));
        const int prima = Applicazione::erroriIntercettati();

        // A click.
        messages().clear();
        QTest::mouseClick(w.bottone, Qt::LeftButton);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, c.messaggio);
        EXPECT_EQ(messages()[0].title, QStringLiteral("Articoli"));

        // A timer and a queued call.
        messages().clear();
        QTimer::singleShot(0, &w, c.lancia);
        QMetaObject::invokeMethod(&w, c.lancia, Qt::QueuedConnection);
        testsupport::pump();
        EXPECT_EQ(messages().size(), 2);

        EXPECT_EQ(Applicazione::erroriIntercettati(), prima + 3);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.nome->text(), QStringLiteral("scritto"));
    }
}

// A close that fails for a reason other than the archive keeps the window
// open with what was typed.
TEST_F(Guardia, ACloseThatFailsKeepsTheWindowAsTyped)
{
    class Rifiuta : public Scheda
    {
    protected:
        bool queryUnload() override { throw std::runtime_error("guasto"); }
    };
    auto *w = new Rifiuta;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->dati->recordset();
    w->nome->setText(QStringLiteral("Alfa modificato"));
    messages().clear();
    EXPECT_FALSE(w->close());
    testsupport::pump();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Errore imprevisto")))
        << messages()[0].text.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->nome->text(), QStringLiteral("Alfa modificato"));
    delete w;
}

// The archive truncated while the window is open: closing it, saving in it
// or moving in it says so once and the window closes; a window on another
// archive keeps what was typed.
TEST_F(Guardia, AWindowWhoseArchiveCannotBeReadClosesAfterSayingSo)
{
    TableDef altro;
    altro.database = QStringLiteral("Altro.mdb");
    altro.name = QStringLiteral("Note");
    altro.fields = {{QStringLiteral("Nome"), FieldType::Text, 20}};
    Schema::add(altro);
    testsupport::addRow(QStringLiteral("Altro.mdb"), QStringLiteral("Note"), {{"Nome", "Nota"}});

    const struct {
        const char *nome;
        std::function<void(Scheda &)> fai;
    } casi[] = {
        {"Chiudi", [](Scheda &w) { w.close(); }},
        {"Salva", [](Scheda &w) { QTest::mouseClick(w.bottone, Qt::LeftButton); }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<Scheda> w = new Scheda;
        QObject::connect(w->bottone, &QPushButton::clicked, w, [w] { w->dati->updateRecord(); });
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->dati->recordset();
        w->nome->setText(QStringLiteral("Alfa cambiato"));

        Scheda altra;
        altra.dati->setDatabaseName(QStringLiteral("Altro.mdb"));
        altra.dati->setRecordSource(QStringLiteral("Note"));
        altra.show();
        altra.dati->recordset();
        altra.nome->setText(QStringLiteral("scritto accanto"));

        troncaDaFuori(kDb);
        messages().clear();
        c.fai(*w);
        testsupport::pump();
        EXPECT_TRUE(!w || !w->isVisible());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.contains(QDir::toNativeSeparators(Database::filePath(kDb))))
            << messages()[0].text.toStdString();
        EXPECT_TRUE(altra.isVisible());
        EXPECT_EQ(altra.nome->text(), QStringLiteral("scritto accanto"));

        // A fresh archive for the next case.
        delete w;
        Database::closeAll();
        for (const char *s : {"", "-wal", "-shm"})
            QFile::remove(Database::filePath(kDb) + QLatin1String(s));
        Database::createAll();
        add({{"Nome", "Alfa"}});
    }
}

// Asked whether a record stands, or sent to the last one, on an archive
// found empty: no exception leaves the data control, the archive is named
// once however often the window asks, and no record stands.
TEST_F(Guardia, TheRecordLifeCallsTellAnUnreadableArchiveOnce)
{
    const struct {
        const char *nome;
        std::function<bool(DataControl &)> chiedi;
    } chiamate[] = {
        {"recordOnScreen", [](DataControl &dc) { return dc.recordOnScreen(); }},
        {"moveLastIfAny", [](DataControl &dc) { return dc.moveLastIfAny(); }},
    };
    for (const auto &c : chiamate) {
        SCOPED_TRACE(c.nome);
        Database::closeAll();
        ASSERT_TRUE(QFile::resize(Database::filePath(kDb), 0));
        messages().clear();
        Scheda w;
        for (int volta = 0; volta < 3; ++volta) {
            bool sta = true;
            EXPECT_NO_THROW(sta = c.chiedi(*w.dati));
            EXPECT_FALSE(sta);
        }
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Data error event hit err:")));
        EXPECT_TRUE(messages()[0].text.contains(QDir::toNativeSeparators(Database::filePath(kDb))))
            << messages()[0].text.toStdString();

        Database::closeAll();
        for (const char *s : {"", "-wal", "-shm"})
            QFile::remove(Database::filePath(kDb) + QLatin1String(s));
        Database::createAll();
    }
}
