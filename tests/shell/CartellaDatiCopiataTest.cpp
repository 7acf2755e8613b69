// The data folder every test gets is copied from one made once: it must be
// the folder the program would make, file by file and row by row.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "Schema.h"
#include "ShellTestUtil.h"

using namespace shelltest;

namespace {

// Every file of the folder with its permissions, and each database as text:
// its schema (not the mark its last log began with, which
// depends on the run's writes) and every row of every table.
QStringList contenuto(const QString &dir)
{
    QStringList out;
    const QFileInfoList files =
        QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : files) {
        out << QStringLiteral("file %1 %2").arg(f.fileName()).arg(int(f.permissions()), 0, 16);
        if (f.suffix() != QLatin1String("db"))
            continue;
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(f.filePath()).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK) {
            out << QStringLiteral("cannot open ") + f.fileName();
            sqlite3_close(db);
            continue;
        }
        const auto righe = [&](const QByteArray &sql) {
            QStringList r;
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
                return QStringList{QStringLiteral("error ") + QString::fromUtf8(sqlite3_errmsg(db))};
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList campi;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    campi << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
                r << campi.join(QLatin1Char('|'));
            }
            sqlite3_finalize(st);
            return r;
        };
        const QStringList schema =
            righe("select type, name, tbl_name, sql from sqlite_master order by type, name");
        out << schema;
        for (const QString &t : righe("select name from sqlite_master where type = 'table' order by name"))
            out << QStringLiteral("rows of ") + t
                << righe("select * from \"" + t.toUtf8().replace('"', "\"\"") + "\" order by rowid");
        sqlite3_close(db);
    }
    return out;
}

// The folder built anew, as the program builds it.
QStringList costruitaDaCapo()
{
    QTemporaryDir nuova;
    Database::setFolder(nuova.path());
    Database::createAll();
    Database::closeAll();
    return contenuto(nuova.path());
}

} // namespace

class CartellaDatiCopiata : public ShellTest
{
};

TEST_F(CartellaDatiCopiata, IsTheFolderBuiltAnewEvenAfterATableChanges)
{
    const TableDef postit = *Schema::table(QStringLiteral("Postit.mdb"), QStringLiteral("Postit"));
    TableDef cambiata = postit;
    cambiata.fields.append({QStringLiteral("Scaduto"), FieldType::YesNo, 0, false});
    cambiata.indexes.append({QStringLiteral("Scaduto"), {QStringLiteral("Scaduto")}});
    for (const TableDef &t : {postit, cambiata}) {
        SCOPED_TRACE(t.fields.size());
        Schema::add(t);
        QTemporaryDir copiata;
        testsupport::makeDataFolder(copiata.path());
        Database::closeAll();
        const QStringList avuta = contenuto(copiata.path());
        ASSERT_GT(avuta.size(), 20);
        EXPECT_EQ(avuta, costruitaDaCapo());
        // Each test's folder is its own: a row stored in one is in no later one.
        Database::setFolder(copiata.path());
        addRow(QStringLiteral("Postit.mdb"), QStringLiteral("Postit"), {{"postit", "solo qui"}});
        QTemporaryDir dopo;
        testsupport::makeDataFolder(dopo.path());
        Database::closeAll();
        EXPECT_NE(contenuto(copiata.path()), avuta);
        EXPECT_EQ(contenuto(dopo.path()), avuta);
    }
    Schema::add(postit);
    Database::setFolder(dataDir());
}
