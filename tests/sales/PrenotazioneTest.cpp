// Reservations: add, save, delete and the printed list.
#include <QDate>
#include <QTest>

#include "ContrattiTables.h"
#include "DataControl.h"
#include "Database.h"
#include "PrintRecorder.h"
#include "Prenotazioni.h"
#include "Recordset.h"
#include "TestSupport.h"
#include "frmPrenotazione.h"

namespace {

class PrenotazioneTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        vendite::declareContrattiTables();
        DataFolderTest::SetUp();
    }
    void TearDown() override
    {
        if (formLoaded<frmPrenotazione>())
            form<frmPrenotazione>()->unload();
        testsupport::pump();
        DataFolderTest::TearDown();
    }
};

int conta()
{
    return Database::open("Archivio.mdb")->scalar("select count(*) from Prenotazione").toInt();
}

} // namespace

TEST_F(PrenotazioneTest, AddSaveDelete)
{
    frmPrenotazione *w = form<frmPrenotazione>();
    w->show();
    // No background picture in the data folder: the window's own colour.
    EXPECT_TRUE(w->palette().brush(QPalette::Window).texture().isNull());
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x00));
    w->Combo2->setCurrentText("Metallizzato");
    w->aggiungi();
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_EQ(w->Combo2->currentText(), "Metallizzato");
    w->Text3->setText("Alfa Romeo");
    w->Combo1->setCurrentText("Rosso");
    w->txtFields(0)->setText("Dell'Acqua Nicolò");
    ASSERT_TRUE(w->salva());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Text1->text().isEmpty());
    auto rs = Database::open("Archivio.mdb")->openRecordset("Prenotazione");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value("Colore").toString(), "Rosso Metallizzato");
    EXPECT_EQ(rs->value("Cliente").toString(), "Dell'Acqua Nicolò");
    EXPECT_EQ(rs->value("Modello").toString(), "");
    EXPECT_EQ(rs->value("DataPrenota").toDate(), QDate::currentDate());

    // Empty boxes: a single blank colour.
    w->Combo2->setCurrentText("");
    w->aggiungi();
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(conta(), 2);
    EXPECT_EQ(w->datPrimaryRS->recordset()->value("Colore").toString(), " ");

    w->elimina();
    EXPECT_EQ(conta(), 1);
}

TEST_F(PrenotazioneTest, PrintedListBreaksAfter72Rows)
{
    for (int n : {0, 72, 73}) {
        QList<vendite::RigaPrenotazione> righe;
        for (int i = 0; i < n; ++i)
            righe.append({"Fiat", QString::number(i), "Rosso", "Cliente", "0547"});
        ScopedPrintRecorder rec;
        ASSERT_TRUE(vendite::stampaPrenotazioni(righe));
        ASSERT_EQ(rec.jobs().size(), 1);
        EXPECT_EQ(rec.jobs().first().pages, n < 72 ? 1 : 2) << n;
        EXPECT_TRUE(rec.findText("Elenco Veicoli in Prenotazione"));
        const QStringList testi = rec.textStrings();
        EXPECT_EQ(testi.count(QString(105, QChar(0xAF))), n < 72 ? 1 : 2) << n;
        EXPECT_EQ(testi.count(QString(130, QChar(0xAF))), n < 72 ? 1 : 2) << n;
        if (n == 73) {
            EXPECT_EQ(testi.count("Fiat 72"), 1);
        }
    }
}

TEST_F(PrenotazioneTest, WindowPrintsOnThePrinter)
{
    auto db = Database::open("Archivio.mdb");
    db->execute("insert into Prenotazione (Marca, Modello, Colore, Cliente, TelCliente) values "
                "('Lancia','Ypsilon','Nero ','Bianchi','333')");
    frmPrenotazione *w = form<frmPrenotazione>();
    w->show();
    ScopedPrintRecorder rec;
    ASSERT_TRUE(w->stampa());
    EXPECT_TRUE(rec.findText("Lancia Ypsilon"));
    EXPECT_TRUE(rec.findText("Bianchi"));
}
