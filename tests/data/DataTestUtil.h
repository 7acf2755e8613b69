#pragma once
// A fresh data folder per test and the small tables the data tests use.
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <sqlite3.h>
#include <vector>

#include "Currency.h"
#include "Database.h"
#include "Recordset.h"
#include "Schema.h"

namespace datatest {

// Prova.mdb: Clienti (counter key, "Ragione Sociale", Città, amounts, dates),
// Comuni (no counter, index COMUNI2L on Nome), Note (plain rows).
inline void declareTables()
{
    Schema::add({QStringLiteral("Prova.mdb"),
                 QStringLiteral("Clienti"),
                 {{QStringLiteral("IdCliente"), FieldType::Counter},
                  {QStringLiteral("Ragione Sociale"), FieldType::Text, 50},
                  {QStringLiteral("Città"), FieldType::Text, 30},
                  {QStringLiteral("Codice"), FieldType::Text, 5},
                  {QStringLiteral("NumRif"), FieldType::Long},
                  {QStringLiteral("Fido"), FieldType::Currency},
                  {QStringLiteral("Sconto"), FieldType::Double},
                  {QStringLiteral("DataNascita"), FieldType::DateTime},
                  {QStringLiteral("Attivo"), FieldType::YesNo},
                  {QStringLiteral("Tipo"), FieldType::Text, 10, QStringLiteral("PRIVATO")},
                  {QStringLiteral("Note"), FieldType::Memo}},
                 {{QStringLiteral("PrimaryKey"), {QStringLiteral("IdCliente")}, true, true},
                  {QStringLiteral("Codice"), {QStringLiteral("Codice")}, true, false},
                  {QStringLiteral("Nome"), {QStringLiteral("Ragione Sociale")}, false, false}}});
    Schema::add({QStringLiteral("Prova.mdb"),
                 QStringLiteral("Comuni"),
                 {{QStringLiteral("Nome"), FieldType::Text, 60},
                  {QStringLiteral("Provincia"), FieldType::Text, 2},
                  {QStringLiteral("Cap"), FieldType::Text, 5}},
                 {{QStringLiteral("COMUNI2L"), {QStringLiteral("Nome")}, false, false},
                  {QStringLiteral("ProvNome"),
                   {QStringLiteral("Provincia"), QStringLiteral("Nome")},
                   false,
                   false}}});
    Schema::add({QStringLiteral("Prova.mdb"),
                 QStringLiteral("Righe"),
                 {{QStringLiteral("N"), FieldType::Long},
                  {QStringLiteral("Testo"), FieldType::Text, 40},
                  {QStringLiteral("Gruppo"), FieldType::Integer}},
                 {}});
}

class DataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_dir->isValid());
        Database::closeAll();
        Database::setFolder(m_dir->path());
        // The tables a case declares are forgotten when it ends.
        m_catalogo = Schema::snapshot();
        declareTables();
        db = Database::open(QStringLiteral("Prova.mdb"));
    }
    void TearDown() override
    {
        db.reset();
        Database::closeAll();
        Schema::restore(m_catalogo);
        m_dir.reset();
    }
    QString dir() const { return m_dir->path(); }

    // Adds a customer through a recordset and returns its IdCliente.
    int addCliente(const QString &name, const QString &city, const QVariant &code = QVariant())
    {
        auto rs = db->openRecordset(QStringLiteral("Clienti"));
        rs->addNew();
        rs->setValue(QStringLiteral("Ragione Sociale"), name);
        rs->setValue(QStringLiteral("Città"), city);
        if (code.isValid())
            rs->setValue(QStringLiteral("Codice"), code);
        rs->update();
        rs->setBookmark(rs->lastModified());
        return rs->value(QStringLiteral("IdCliente")).toInt();
    }

    void addRighe(int count)
    {
        Database::Transaction tx(*db);
        for (int i = 1; i <= count; ++i)
            db->execute(QStringLiteral("INSERT INTO Righe (N, Testo, Gruppo) VALUES (?, ?, ?)"),
                        {i, QStringLiteral("riga %1").arg(i), i % 7});
        tx.commit();
    }

    DatabasePtr db;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    Schema::Snapshot m_catalogo;
};

// The first column of `sql` as integers, in its order, run as written on `db`.
inline std::vector<int> plainInts(Database &db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr), SQLITE_OK) << sql;
    std::vector<int> out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    return out;
}

// The screenfuls of a list from rows `tops` (64 rows each, as a grid reads
// them): field `fn` of each row as `expected` has it.
inline void screenfulsAre(const Recordset &rs, int fn, const std::vector<int> &expected,
                          std::initializer_list<int> tops)
{
    const int n = int(expected.size());
    for (const int top : tops)
        if (top < n) {
            rs.prefetch(top, 64, {fn});
            for (int q = top; q < std::min(n, top + 64); ++q)
                ASSERT_EQ(rs.valueAt(q, fn).toInt(), expected[size_t(q)]) << "at " << q;
        }
}

// Prova.mdb: `table` of used vehicles (number, make, model, sold) with the
// indexes an unsold list in make and model order reads.
inline void declareVehicles(const QString &table)
{
    Schema::add({QStringLiteral("Prova.mdb"),
                 table,
                 {{QStringLiteral("N"), FieldType::Long},
                  {QStringLiteral("Marca"), FieldType::Text, 30},
                  {QStringLiteral("Modello"), FieldType::Text, 30},
                  {QStringLiteral("Venduta"), FieldType::YesNo}},
                 {{QStringLiteral("Marca"), {QStringLiteral("Marca")}, false, false},
                  {QStringLiteral("Modello"), {QStringLiteral("Modello")}, false, false},
                  {QStringLiteral("MarcaModello"),
                   {QStringLiteral("Marca"), QStringLiteral("Modello")},
                   false,
                   false}}});
}

// Another program's connection to `path`: the program's collation loaded
// as the sqlite3 shell loads it, so that it writes the tables whose
// indexes are on it.
inline sqlite3 *openAsAnotherProgram(const char *path)
{
    sqlite3 *other = nullptr;
    EXPECT_EQ(sqlite3_open(path, &other), SQLITE_OK);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_enable_load_extension(other, 1), SQLITE_OK);
    EXPECT_EQ(sqlite3_load_extension(other, RUK_ESTENSIONE_ITALIANO, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    return other;
}

// `sql` run by another connection on the file of `db`.
inline void writeFromAnotherConnection(Database &db, const QByteArray &sql)
{
    sqlite3 *other = openAsAnotherProgram(sqlite3_db_filename(db.handle(), "main"));
    ASSERT_TRUE(other);
    EXPECT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.constData();
    sqlite3_close(other);
}

} // namespace datatest

inline void PrintTo(const Currency &c, std::ostream *os)
{
    *os << c.toString().toStdString();
}
