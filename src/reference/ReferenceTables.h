#pragma once
// The reference tables of Italian places: the municipalities with their
// province and cadastral code (`Comuni` of Comuni.mdb) and the places with
// their postcodes (`Codici` of Cap.mdb). The program ships them filled.
// `Comuni` also holds the foreign states (province "EE", codes Z...) and the
// former municipalities, each code with the days it was valid, so that a
// fiscal code gets the code of the birth place as it was on the birth date.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace riferimenti {

// Declares `Comuni` and `Codici`. Called once at start-up (see Schema.h).
void declareReferenceTables();

// Fills each of the two tables from the shipped list when it is empty. A
// `Comuni` that holds rows gets the shipped places whose code it lacks, and
// the validity dates of its codes that have none; nothing else in it
// changes. The list is read and compared only when it changed since the last
// compare (its fingerprint is kept in Comuni.mdb) or `Comuni` is empty.
// A `Codici` that holds any row is left as it is. Needs the two declared. Throws DbError.
void loadReferenceData(const QString &source = QStringLiteral(":/ruk/comuni.tsv"));
// Fills `db` when it is Comuni.mdb or Cap.mdb being made (Database::createAll)
// and returns true; false for any other archive. Throws DbError.
bool fillReferenceArchive(Database &db, const QString &source = QStringLiteral(":/ruk/comuni.tsv"));

struct LuogoNascita {
    QString nome;      // COMU_DESCR
    QString provincia; // COMU_PROV, "EE" for a foreign state
    QString codice;    // COMU_COD
};

// The place named `nome` (whole name, any case) as it was for a person born
// on `nascita`: among the rows of `Comuni` with that name, the first valid on
// that day (from its first day to the day before its end); with none valid
// then, the first still valid, else the one that ended last. Nothing when
// no row has that name. `comuni` is Comuni.mdb. Throws DbError.
std::optional<LuogoNascita> luogoAllaData(Database &comuni, const QString &nome, const QDate &nascita);

// The names of `Comuni` that a typed place may mean, in the table's order of
// names, each once: the name equal to `digitato` (any case, blanks around
// it dropped) alone when there is one, else every name that begins with it.
// Nothing for an empty text. Throws DbError.
QStringList comuniPossibili(Database &comuni, const QString &digitato);

} // namespace riferimenti
