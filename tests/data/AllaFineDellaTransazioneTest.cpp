// What waits on a transaction hears how it ended: committed once the
// outermost transaction is in the file, rolled back as soon as the
// savepoint it was asked in is undone, even when the transaction around it
// commits later. The link table carries a change to other archives on it.
#include "DataTestUtil.h"

using namespace datatest;

namespace {

const QString kMovimenti = QStringLiteral("Movimenti.mdb");

class AllaFineDellaTransazione : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        TableDef t;
        t.database = kMovimenti;
        t.name = QStringLiteral("Movimenti");
        t.fields = {{QStringLiteral("Id"), FieldType::Counter},
                    {QStringLiteral("Causale"), FieldType::Text, 60}};
        Schema::add(t);
        db = Database::open(kMovimenti);
    }
    void TearDown() override
    {
        db.reset();
        DataTest::TearDown();
    }
    // Asks to be told, recording "<name>:<ended>" and whether the row was in the file then.
    void chiedi(const QString &nome)
    {
        db->allaFineDellaTransazione([this, nome](bool scritta) {
            const qlonglong righe = db->scalar(QStringLiteral("select count(*) from Movimenti")).toLongLong();
            detti << QStringLiteral("%1:%2:%3")
                         .arg(nome, scritta ? QStringLiteral("scritta") : QStringLiteral("annullata"))
                         .arg(righe);
        });
    }
    void scrivi()
    {
        db->execute(QStringLiteral("insert into Movimenti (Causale) values (?)"),
                    {QStringLiteral("Versamento dell'Ottàvio")});
    }
    std::shared_ptr<Database> db;
    QStringList detti;
};

TEST_F(AllaFineDellaTransazione, SenzaTransazioneSubito)
{
    chiedi(QStringLiteral("subito"));
    EXPECT_EQ(detti, QStringList{QStringLiteral("subito:scritta:0")});
}

TEST_F(AllaFineDellaTransazione, DettoAlCommitDiFuoriNonPrima)
{
    {
        Database::Transaction fuori(*db);
        {
            Database::Transaction dentro(*db);
            scrivi();
            chiedi(QStringLiteral("dentro"));
            dentro.commit();
        }
        EXPECT_TRUE(detti.isEmpty()) << "told before the outer commit";
        fuori.commit();
    }
    EXPECT_EQ(detti, QStringList{QStringLiteral("dentro:scritta:1")});
}

TEST_F(AllaFineDellaTransazione, UnSavepointAnnullatoLoDiceSoloAChiVeniva)
{
    {
        Database::Transaction fuori(*db);
        scrivi();
        chiedi(QStringLiteral("fuori"));
        {
            Database::Transaction dentro(*db);
            scrivi();
            chiedi(QStringLiteral("dentro"));
            // Rolled back: no commit.
        }
        EXPECT_EQ(detti, QStringList{QStringLiteral("dentro:annullata:1")});
        fuori.commit();
    }
    EXPECT_EQ(detti, (QStringList{QStringLiteral("dentro:annullata:1"), QStringLiteral("fuori:scritta:1")}));

    detti.clear();
    {
        Database::Transaction tutto(*db);
        scrivi();
        chiedi(QStringLiteral("tutto"));
    }
    EXPECT_EQ(detti, QStringList{QStringLiteral("tutto:annullata:1")});
}

} // namespace
