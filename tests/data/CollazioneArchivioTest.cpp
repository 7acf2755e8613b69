// The Italian order as the collation the archive's indexes are on: the
// sqlite3 shell reads, writes and checks an archive with the program's
// extension loaded, and fails loudly without it; an archive without those
// indexes gets them once, nothing else changing; indexes on another version
// of the collation are made anew; a list reads that order at every place.
#include <QDir>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

#include "Collazione.h"
#include "DataTestUtil.h"
#include "RicercaIdentificativo.h"
#include "SqlFunctions.h"

namespace {

using datatest::DataTest;

struct Shell {
    int code = -1;
    QStringList out;
    QString err;
};

// The sqlite3 shell on `file`, as a user runs it: `sql` given on the
// command line, after `.load` of the program's extension when asked.
Shell sqliteShell(const QString &file, const QString &sql, bool withExtension)
{
    QStringList args;
    if (withExtension)
        args << QStringLiteral("-cmd") << QStringLiteral(".load ") + QStringLiteral(RUK_ESTENSIONE_ITALIANO);
    args << QStringLiteral("-bail") << file << sql;
    QProcess p;
    p.start(QStringLiteral("sqlite3"), args);
    Shell r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
        r.err = QStringLiteral("sqlite3 did not run (scripts/install-deps.sh --test installs it): ") +
                p.errorString();
        return r;
    }
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// One text per row of `sql` on a connection of the program's.
QStringList texts(Database &db, const QString &sql)
{
    auto rs = db.openRecordset(sql);
    QStringList out;
    for (; !rs->eof(); rs->moveNext())
        out << rs->value(0).toString();
    return out;
}

// What the file holds besides the indexes on the collation: its schema
// and its rows, as a plain connection reads them.
QStringList contents(const QString &path)
{
    sqlite3 *h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    QStringList out;
    for (const char *sql :
         {"SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master WHERE name NOT LIKE "
          "'%.ITALIANO!_%' ESCAPE '!' ORDER BY name",
          "SELECT quote(IdCliente) || quote(\"Ragione Sociale\") || quote(\"Città\") || quote(Codice) FROM "
          "Clienti ORDER BY rowid",
          "SELECT quote(Nome) || quote(Provincia) FROM Comuni ORDER BY rowid"}) {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

// The archive as the program before wrote it, with no index on the collation.
void dropIndexes(const QString &path, const QSet<QString> &names)
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
    for (const QString &n : names)
        EXPECT_EQ(
            sqlite3_exec(h, ("DROP INDEX \"" + n + "\"").toUtf8().constData(), nullptr, nullptr, nullptr),
            SQLITE_OK)
            << n.toStdString();
    sqlite3_close(h);
}

QSet<QString> collatedIndexes(const QString &path)
{
    sqlite3 *h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(
                  h, "SELECT name FROM sqlite_master WHERE sql LIKE '%COLLATE ITALIANO!_%' ESCAPE '!'", -1,
                  &st, nullptr),
              SQLITE_OK);
    QSet<QString> out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

class CollazioneArchivio : public DataTest
{
protected:
    QString file() const { return QDir(dir()).filePath(QStringLiteral("Prova.db")); }
    void closeProgram()
    {
        db.reset();
        Database::closeAll();
    }
    void reopen()
    {
        closeProgram();
        db = Database::open(QStringLiteral("Prova.mdb"));
    }
    const QString byName = QStringLiteral("select [Ragione Sociale] from Clienti order by [Ragione Sociale]");
};

TEST_F(CollazioneArchivio, TheShellWritesAndChecksTheArchiveWithTheExtensionAndFailsLoudlyWithout)
{
    int code = 0;
    for (const char *name : {"Zeta", "Èrcole", "D'Amico", "Da Ros", "ercole", "Ørsted", "Åland"})
        addCliente(QString::fromUtf8(name), QStringLiteral("Forlì"), QStringLiteral("C%1").arg(++code));
    closeProgram();

    const Shell with = sqliteShell(
        file(),
        QStringLiteral(
            "INSERT INTO Clienti (\"Ragione Sociale\", Codice) VALUES ('Ærø', 'X1');"
            "UPDATE Clienti SET \"Città\" = 'Cesena' WHERE \"Ragione Sociale\" = 'zeta';"
            "PRAGMA integrity_check;"
            "SELECT \"Ragione Sociale\" FROM Clienti ORDER BY \"Ragione Sociale\" COLLATE ITALIANO_2;"),
        true);
    ASSERT_EQ(with.code, 0) << with.err.toStdString();
    const QStringList italian =
        QString::fromUtf8("Åland|D'Amico|Da Ros|Èrcole|ercole|Ørsted|Zeta|Ærø").split(QLatin1Char('|'));
    EXPECT_EQ(with.out, QStringList{QStringLiteral("ok")} + italian);

    // without it: every write and the check stop at the index, nothing written
    for (const char *sql : {"INSERT INTO Clienti (\"Ragione Sociale\") VALUES ('Bianchi');",
                            "UPDATE Clienti SET \"Ragione Sociale\" = 'Zita' WHERE Codice = 'C1';",
                            "PRAGMA integrity_check;"}) {
        const Shell without = sqliteShell(file(), QString::fromUtf8(sql), false);
        EXPECT_NE(without.code, 0) << sql;
        EXPECT_TRUE(without.err.contains(QStringLiteral("no such collation sequence: ITALIANO_2")))
            << sql << ": " << without.err.toStdString();
    }

    // the program reads what the shell wrote, in its order
    db = Database::open(QStringLiteral("Prova.mdb"));
    EXPECT_EQ(texts(*db, byName), italian);
    EXPECT_EQ(db->scalar(QStringLiteral("select [Città] from Clienti where Codice = 'C1'")),
              QStringLiteral("Cesena"));
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

TEST_F(CollazioneArchivio, AnArchiveOfTheEarlierFormGetsTheIndexesOnceAndNothingElseChanges)
{
    for (const char *name : {"Rossi", "Àlfa", "l'Ottica", "Zeta"})
        addCliente(QString::fromUtf8(name), QStringLiteral("Cesena"));
    db->execute(
        QStringLiteral("INSERT INTO Comuni (Nome, Provincia) VALUES ('Forlì', 'FC'), ('Érba', 'CO')"));
    const QSet<QString> twins = collatedIndexes(file());
    EXPECT_EQ(twins, (QSet<QString>{"Clienti.Codice.ITALIANO_2", "Clienti.Nome.ITALIANO_2",
                                    "Comuni.COMUNI2L.ITALIANO_2", "Comuni.ProvNome.ITALIANO_2"}));
    closeProgram();

    // the archive as the program before wrote it: no index on the collation
    dropIndexes(file(), twins);
    const QStringList before = contents(file());

    db = Database::open(QStringLiteral("Prova.mdb"));
    EXPECT_EQ(collatedIndexes(file()), twins);
    EXPECT_EQ(contents(file()), before);
    EXPECT_EQ(texts(*db, byName), QString::fromUtf8("Àlfa|l'Ottica|Rossi|Zeta").split(QLatin1Char('|')));
    const QVariant version = db->scalar(QStringLiteral("PRAGMA schema_version"));

    // once: the next start finds nothing to do
    reopen();
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA schema_version")), version);
}

int reversed(void *, int na, const void *a, int nb, const void *b)
{
    return -collazione::confronta(static_cast<const char *>(a), na, static_cast<const char *>(b), nb);
}

// The indexes are sorted as SQLite sorts by default; the connection then
// keeps its pages and temporary storage as at any other start.
TEST_F(CollazioneArchivio, AfterTheIndexesAreMadeTheConnectionIsAsAtAnyStart)
{
    for (const char *name : {"D'Annunzio", "Ñandù", "Öztürk", "Zàccaro"})
        addCliente(QString::fromUtf8(name), QStringLiteral("Forlì"));
    reopen();
    const auto impostazioni = [this] {
        return QVariantList{db->scalar(QStringLiteral("PRAGMA temp_store")),
                            db->scalar(QStringLiteral("PRAGMA cache_size"))};
    };
    const QVariantList comeSempre = impostazioni();
    const QSet<QString> twins = collatedIndexes(file());
    closeProgram();
    dropIndexes(file(), twins);
    db = Database::open(QStringLiteral("Prova.mdb"));
    EXPECT_EQ(collatedIndexes(file()), twins);
    EXPECT_EQ(impostazioni(), comeSempre);
    EXPECT_EQ(texts(*db, byName),
              QString::fromUtf8("D'Annunzio|Ñandù|Öztürk|Zàccaro").split(QLatin1Char('|')));
}

TEST_F(CollazioneArchivio, IndexesOnAnotherVersionOfTheCollationAreMadeAnew)
{
    for (const char *name : {"Rossi", "Àlfa", "Zeta"})
        addCliente(QString::fromUtf8(name), QStringLiteral("Cesena"));
    closeProgram();
    {
        // a program whose collation sorted otherwise, under its own name
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_create_collation(h, "ITALIANO_0", SQLITE_UTF8, nullptr, reversed), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "DROP INDEX \"Clienti.Nome.ITALIANO_2\";"
                               "CREATE INDEX \"Clienti.Nome.ITALIANO_0\" ON Clienti (\"Ragione Sociale\" "
                               "COLLATE ITALIANO_0);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(h);
        sqlite3_close(h);
    }

    db = Database::open(QStringLiteral("Prova.mdb"));
    const QSet<QString> now = collatedIndexes(file());
    EXPECT_TRUE(now.contains(QStringLiteral("Clienti.Nome.ITALIANO_2")));
    EXPECT_FALSE(now.contains(QStringLiteral("Clienti.Nome.ITALIANO_0")));
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    addCliente(QStringLiteral("Bianchi"), QStringLiteral("Forlì"));
    EXPECT_EQ(texts(*db, byName), QString::fromUtf8("Àlfa|Bianchi|Rossi|Zeta").split(QLatin1Char('|')));
}

// A list in the Italian order, checked against the same rows sorted here:
// its first screen, a jump, a page on, its end, and again after a write of
// this program's and one of another program's.
TEST_F(CollazioneArchivio, AListReadsTheItalianOrderAtEveryPlace)
{
    // accented surnames in several shares, apostrophes, letters that fold
    // to nothing ASCII, and half the towns empty
    const QStringList stems =
        QString::fromUtf8("Rossi|Ròssi|ROSSI|D'Amico|Da Ros|Èrcole|ercole|Ørsted|Straße|"
                          "Ærø|Zanè|zane|Àlfa|alfa|Nicolò|NICOLO")
            .split(QLatin1Char('|'));
    {
        Database::Transaction tx(*db);
        for (int i = 0; i < 400; ++i)
            db->execute(QStringLiteral("INSERT INTO Clienti ([Ragione Sociale], [Città]) VALUES (?, ?)"),
                        QVariantList{QVariant(stems[i % stems.size()] +
                                              (i % 3 ? QString() : QStringLiteral(" %1").arg(i % 7))),
                                     i % 2 ? QVariant() : QVariant(QStringLiteral("Forlì"))});
        tx.commit();
    }
    auto expected = [&] {
        std::vector<std::pair<QByteArray, int>> rows;
        auto rs = db->openRecordset(QStringLiteral("select IdCliente, [Ragione Sociale] from Clienti"));
        for (; !rs->eof(); rs->moveNext())
            rows.emplace_back(rs->value(1).toString().toUtf8(), rs->value(0).toInt());
        std::stable_sort(rows.begin(), rows.end(), [](const auto &x, const auto &y) {
            const int c = sqlfn::compareText(x.first.constData(), int(x.first.size()), y.first.constData(),
                                             int(y.first.size()));
            return c != 0 ? c < 0 : x.second < y.second;
        });
        std::vector<int> ids;
        for (const auto &r : rows)
            ids.push_back(r.second);
        return ids;
    };
    auto rs = db->openRecordset(QStringLiteral("select * from Clienti order by [Ragione Sociale]"),
                                RecordsetType::Dynaset);
    auto check = [&](const char *when) {
        const std::vector<int> want = expected();
        ASSERT_EQ(rs->recordCount(), int(want.size())) << when;
        auto idAt = [&](int p) {
            return rs->valueAt(p, rs->fieldIndex(QStringLiteral("IdCliente"))).toInt();
        };
        // first screen, moved through
        rs->moveFirst();
        for (int p = 0; p < 30; ++p, rs->moveNext())
            ASSERT_EQ(rs->value(QStringLiteral("IdCliente")).toInt(), want[size_t(p)]) << when << " at " << p;
        // a jump (the scroll bar dragged), then a page on
        rs->setAbsolutePosition(int(want.size()) / 2);
        for (int p = int(want.size()) / 2; p < int(want.size()) / 2 + 60; ++p, rs->moveNext())
            ASSERT_EQ(rs->value(QStringLiteral("IdCliente")).toInt(), want[size_t(p)]) << when << " at " << p;
        // the end, going back
        rs->moveLast();
        for (int p = int(want.size()) - 1; p > int(want.size()) - 30; --p, rs->movePrevious())
            ASSERT_EQ(rs->value(QStringLiteral("IdCliente")).toInt(), want[size_t(p)]) << when << " at " << p;
        for (int p : {0, 1, 137, int(want.size()) - 1})
            EXPECT_EQ(idAt(p), want[size_t(p)]) << when << " at " << p;
    };
    check("open");

    // this program saves a row that moves in the order
    rs->moveFirst();
    rs->edit();
    rs->setValue(QStringLiteral("Ragione Sociale"), QString::fromUtf8("Ùltimo"));
    rs->update();
    rs->requery();
    check("after this program's save");

    // another program writes: a row added, a row moved
    datatest::writeFromAnotherConnection(
        *db, "INSERT INTO Clienti (\"Ragione Sociale\") VALUES ('Øster');"
             "UPDATE Clienti SET \"Ragione Sociale\" = 'Aaron' WHERE IdCliente = 200;");
    rs->requery();
    check("after another program's write");
}

// A list shown to the operator follows every save: the row changed takes
// its new place in the Italian order at the next read, the current record
// stays the same row at that place, a row another program adds or removes
// comes or goes; program code that goes through rows while it writes still
// meets each row of its open once.
TEST_F(CollazioneArchivio, ARowSavedTakesItsNewPlaceInAListShown)
{
    const QStringList names =
        QString::fromUtf8("Rossi|Ròssi|D'Amico|Da Ros|Èrcole|Ørsted|Straße|Ærø|Zanè|Àlfa|Nicolò|NICOLO|Molè")
            .split(QLatin1Char('|'));
    {
        Database::Transaction tx(*db);
        for (int i = 0; i < 1500; ++i)
            db->execute(QStringLiteral("INSERT INTO Clienti ([Ragione Sociale], [Città]) VALUES (?, ?)"),
                        QVariantList{QString(names[i % names.size()] + QStringLiteral(" %1").arg(i % 97)),
                                     QStringLiteral("Forlì")});
        tx.commit();
    }
    const char *const plain[] = {
        "SELECT IdCliente FROM Clienti ORDER BY \"Ragione Sociale\" COLLATE ITALIANO_2, rowid",
        "SELECT IdCliente FROM Clienti ORDER BY \"Ragione Sociale\" COLLATE ITALIANO_2 DESC, rowid DESC"};
    const char *const sources[] = {"select * from Clienti order by [Ragione Sociale]",
                                   "select * from Clienti order by [Ragione Sociale] desc"};
    for (int o = 0; o < 2; ++o) {
        SCOPED_TRACE(sources[o]);
        auto list = db->openRecordset(QString::fromUtf8(sources[o]), RecordsetType::Dynaset);
        list->followWrites();
        const int fid = list->fieldIndex(QStringLiteral("IdCliente"));
        // the list as read now, at the first screen, the end going back, and
        // around the current record
        auto check = [&](const char *when) {
            db->dataVersion(); // (as a grid's paint asks whether another program wrote)
            const std::vector<int> want = datatest::plainInts(*db, plain[o]);
            ASSERT_EQ(list->recordCount(), int(want.size())) << when;
            const int n = int(want.size());
            for (int p = 0; p < 40; ++p)
                ASSERT_EQ(list->valueAt(p, fid).toInt(), want[size_t(p)]) << when << " at " << p;
            for (int p = n - 1; p >= n - 40; --p)
                ASSERT_EQ(list->valueAt(p, fid).toInt(), want[size_t(p)]) << when << " at " << p;
            const int here = list->absolutePosition();
            ASSERT_EQ(list->value(QStringLiteral("IdCliente")).toInt(), want[size_t(here)]) << when;
            for (int p = std::max(0, here - 70); p < std::min(n, here + 70); ++p)
                ASSERT_EQ(list->valueAt(p, fid).toInt(), want[size_t(p)]) << when << " at " << p;
        };
        list->setAbsolutePosition(700);
        const int id = list->value(QStringLiteral("IdCliente")).toInt();
        check("open");

        // the list's own row saved: it moves to the other end, still current
        list->edit();
        list->setValue(QStringLiteral("Ragione Sociale"),
                       o ? QStringLiteral("Abate") : QStringLiteral("Zuccà"));
        list->update();
        check("saved in the list");
        EXPECT_EQ(list->value(QStringLiteral("IdCliente")).toInt(), id);
        EXPECT_NE(list->absolutePosition(), 700);

        // saved by another window of the program (its own recordset)
        {
            auto window = db->openRecordset(QStringLiteral("select * from Clienti where IdCliente = ?"),
                                            RecordsetType::Dynaset, {id});
            window->edit();
            window->setValue(QStringLiteral("Ragione Sociale"), QString::fromUtf8("Ærø 50"));
            window->update();
        }
        check("saved by another window");
        EXPECT_EQ(list->value(QStringLiteral("IdCliente")).toInt(), id);

        // another program moves the current row, adds one and removes one
        datatest::writeFromAnotherConnection(
            *db, QByteArray("UPDATE Clienti SET \"Ragione Sociale\" = 'Øster' WHERE IdCliente = ") +
                     QByteArray::number(id) +
                     ";INSERT INTO Clienti (\"Ragione Sociale\") VALUES ('Ànfora');"
                     "DELETE FROM Clienti WHERE IdCliente = 7;");
        check("written by another program");
        EXPECT_EQ(list->value(QStringLiteral("IdCliente")).toInt(), id);
    }

    // code going through the rows of an order while it changes that order
    // meets each row once
    auto rs = db->openRecordset(QStringLiteral("select * from Clienti order by [Ragione Sociale]"),
                                RecordsetType::Dynaset);
    QSet<int> met;
    int steps = 0;
    for (rs->moveFirst(); !rs->eof() && steps < 10000; rs->moveNext(), ++steps) {
        met.insert(rs->value(QStringLiteral("IdCliente")).toInt());
        rs->edit();
        rs->setValue(QStringLiteral("Ragione Sociale"),
                     QString(QStringLiteral("Zz ") + rs->value(1).toString()));
        rs->update();
    }
    EXPECT_EQ(steps, rs->recordCount());
    EXPECT_EQ(met.size(), steps);
}

} // namespace

// The index of the plates' compare form is read alike by the shell with the
// extension: a plate it writes, however typed, is found by the program's
// look-up; without the extension the write stops at the index.
TEST_F(CollazioneArchivio, TheShellWritesAPlateThatTheProgramsLookUpFinds)
{
    Schema::add({QStringLiteral("Prova.mdb"),
                 QStringLiteral("Targhe"),
                 {{QStringLiteral("N"), FieldType::Long}, {QStringLiteral("Targa"), FieldType::Text, 12}},
                 {{QStringLiteral("Targa"), {QStringLiteral("Targa")}, false, false, true, true}}});
    reopen();
    db->execute(QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (1, 'AB123CD')"));
    closeProgram();
    const Shell with = sqliteShell(
        file(),
        QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (2, ' ab 123 cd');PRAGMA integrity_check;"),
        true);
    ASSERT_EQ(with.code, 0) << with.err.toStdString();
    EXPECT_EQ(with.out, QStringList{QStringLiteral("ok")});
    const Shell without =
        sqliteShell(file(), QStringLiteral("INSERT INTO Targhe (N, Targa) VALUES (3, 'AB123CD');"), false);
    EXPECT_NE(without.code, 0);
    EXPECT_TRUE(without.err.contains(QStringLiteral("chiaveidentificativo_1"))) << without.err.toStdString();
    db = Database::open(QStringLiteral("Prova.mdb"));
    QList<int> trovate;
    for (const QVariant &n :
         ricercaidentificativo::chiavi(*db, QStringLiteral("Targhe"), QStringLiteral("N"),
                                       QStringLiteral("Targa"), QStringLiteral("AB123CD")))
        trovate << n.toInt();
    EXPECT_EQ(trovate, (QList<int>{1, 2}));
}
