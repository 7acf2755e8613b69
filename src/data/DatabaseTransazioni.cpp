// Transactions: savepoints nested inside one another, a connection's
// Database::Transaction, and what waits on a transaction's end.
#include "Database.h"
#include "ArchiviDanneggiati.h"
#include "ChiusuraArchivi.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <QSet>
#include "DataInternal.h"
#include "DatabaseGuasti.h"
#include "DatabaseIdentita.h"
#include "InterruzioneDiProva.h"
#include "MotivoDiSistema.h"
#include "RegoleScritture.h"
#include "SqlFunctions.h"
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <utility>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

using dataimpl::ColumnInfo;
using dataimpl::Stmt;
using dataimpl::TableInfo;
using namespace guasti;

namespace dataimpl {

QString savepointBegin(Database::Impl *d)
{
    d->reopenIfWritable();
    // A transaction starts only on the archive opened, whole.
    if (d->savepointDepth == 0)
        if (const QString why = walIndexUnwritable(d->path); !why.isEmpty())
            throw DbError(why, 3027, d->path);
    if (d->savepointDepth == 0)
        d->checkFile();
    d->refuseIfFaulty();
    const QString name = QStringLiteral("ruk_sp%1").arg(d->savepointDepth + 1);
    d->exec(QStringLiteral("SAVEPOINT ") + name);
    ++d->savepointDepth;
    d->savepointMarks.emplace_back(d->writeSeq, sqlite3_total_changes64(d->db));
    return name;
}

std::vector<std::function<void(bool)>> savepointRelease(Database::Impl *d, const QString &name)
{
    if (d->savepointDepth == 1)
        controllaScritture(d);
    d->exec(QStringLiteral("RELEASE ") + name);
    --d->savepointDepth;
    if (!d->savepointMarks.empty())
        d->savepointMarks.pop_back();
    // What waited on this savepoint waits on the one around it, or runs now
    // that the work is in the file.
    std::vector<std::function<void(bool)>> scritte;
    for (auto &[livello, fatto] : d->allaFine)
        if (livello > d->savepointDepth)
            livello = d->savepointDepth;
    if (d->savepointDepth == 0) {
        for (auto &voce : d->allaFine)
            scritte.push_back(std::move(voce.second));
        d->allaFine.clear();
    }
    return scritte;
}

void eseguiScritte(const std::vector<std::function<void(bool)>> &scritte)
{
    for (const auto &fatto : scritte)
        fatto(true);
}

void savepointRollback(Database::Impl *d, const QString &name)
{
    // Nothing to report here: the work already failed or was abandoned.
    const QByteArray n = name.toUtf8();
    sqlite3_exec(d->db, QByteArray("ROLLBACK TO " + n).constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(d->db, QByteArray("RELEASE " + n).constData(), nullptr, nullptr, nullptr);
    --d->savepointDepth;
    // (nothing written inside: what was read before, counts included, still holds)
    const auto mark =
        d->savepointMarks.empty() ? std::pair<quint64, qint64>(~quint64(0), -1) : d->savepointMarks.back();
    if (!d->savepointMarks.empty())
        d->savepointMarks.pop_back();
    if (mark.first != d->writeSeq || mark.second != sqlite3_total_changes64(d->db))
        ++d->rollbacks;
    if (d->savepointDepth == 0)
        d->scritteDaControllare.clear();
    // What waited on the work undone is told so, last first.
    std::vector<std::function<void(bool)>> annullate;
    for (auto it = d->allaFine.begin(); it != d->allaFine.end();) {
        if (it->first > d->savepointDepth) {
            annullate.push_back(std::move(it->second));
            it = d->allaFine.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = annullate.rbegin(); it != annullate.rend(); ++it) {
        try {
            (*it)(false);
        } catch (...) {
            // Called while the work unwinds: what is left undone is finished at the next start.
        }
    }
}

Savepoint::Savepoint(Database::Impl *d) : m_d(d), m_name(savepointBegin(d)) {}

Savepoint::~Savepoint()
{
    if (!m_done)
        savepointRollback(m_d, m_name);
}

void Savepoint::commit()
{
    const auto scritte = savepointRelease(m_d, m_name);
    m_done = true;
    eseguiScritte(scritte);
}

} // namespace dataimpl

Database::Transaction::Transaction(Database &db) : m_db(db), m_name(dataimpl::savepointBegin(db.d.get())) {}

Database::Transaction::~Transaction()
{
    if (!m_done)
        dataimpl::savepointRollback(m_db.d.get(), m_name);
}

void Database::Transaction::commit()
{
    if (m_done)
        return;
    const auto scritte = dataimpl::savepointRelease(m_db.d.get(), m_name);
    m_done = true;
    dataimpl::eseguiScritte(scritte);
}

void Database::allaFineDellaTransazione(std::function<void(bool scritta)> fatto)
{
    if (d->savepointDepth == 0) {
        fatto(true);
        return;
    }
    d->allaFine.emplace_back(d->savepointDepth, std::move(fatto));
}
