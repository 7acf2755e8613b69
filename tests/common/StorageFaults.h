#pragma once
// Faults of the disk under one database, each undone when its guard goes.
#include <QString>
#include <QStringList>
#include <memory>

class Database;

namespace testsupport {

// A full disk under one database (or several): while full, every write to its files (the
// archive, its log) fails as on a full disk (SQLITE_FULL), so a save fails
// when it reaches the disk. Only connections opened while the guard lives go
// through it: make it before the windows open. It closes the cached
// connections on both ends.
class DiscoPieno
{
public:
    // `database`: the Access name, e.g. "scadenze.mdb".
    explicit DiscoPieno(const QString &database);
    explicit DiscoPieno(const QStringList &databases);
    ~DiscoPieno();
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;

    void pieno(bool si);
    // Writes refused since the guard was made.
    int rifiutate() const;
};

// Every commit on the database's shared connection is refused and rolled
// back, after every row was written, as when the disk fills at the commit.
class CommitRifiutato
{
public:
    explicit CommitRifiutato(const QString &database);
    ~CommitRifiutato();
    CommitRifiutato(const CommitRifiutato &) = delete;
    CommitRifiutato &operator=(const CommitRifiutato &) = delete;

private:
    std::shared_ptr<Database> m_db;
};

// Makes the database refuse every new or changed row of `table`, as a
// table's own validation rules would, for the rest of the test.
void refuseWrites(const QString &database, const QString &table);
// The table takes rows again.
void acceptWrites(const QString &database, const QString &table);

} // namespace testsupport
