// A list whose condition SQLite counts by reading the whole table (the
// unsold list: a flag of every row) and whose order is texts of the
// program's order going one way: the pass that counts the rows also sorts
// every key, whatever share of each column is accented. The keys sorted
// are kept for the next open; this program's writes of a few rows mend
// them (those rows read again and put in their place) instead of a pass.
#include "RecordsetImpl.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "SqlFunctions.h"

using namespace rsimpl;
using dataimpl::Stmt;

namespace {

// The rows this connection's writes touched, as SQLite's update hook tells
// them (triggers' and cascades' rows too): every row event counted, and the
// rows of the tables a kept order reads logged, the last kLog of them. A
// change the hook does not see (the whole table emptied at once) is
// counted by SQLite's total of changed rows and not here: the two apart
// tell that the log misses a write. Neither names a row a REPLACE removes
// for another unique key than the rowid: the tables these lists read have
// no such key, and the program writes no REPLACE.
struct RowsWritten {
    quint64 epoch = 0; // moved when set on a connection opened again
    qint64 events = 0;
    std::vector<QByteArray> tables; // watched, as the schema names them
    std::deque<std::pair<quint32, Rowid>> log;
    quint64 logged = 0; // entries ever logged: the next one's number
    static constexpr size_t kLog = 256;
};

void onRowWritten(void *p, int, const char *, const char *table, sqlite3_int64 rowid)
{
    auto *w = static_cast<RowsWritten *>(p);
    ++w->events;
    // (whatever database the table is in: a row more read again costs little)
    for (quint32 i = 0; i < w->tables.size(); ++i)
        if (qstricmp(table, w->tables[i].constData()) == 0) {
            w->log.emplace_back(i, rowid);
            ++w->logged;
            if (w->log.size() > RowsWritten::kLog)
                w->log.pop_front();
            return;
        }
}

// The connection's log, its hook set (nothing else in the program sets
// one), watching `table` (its number to `id`). A connection opened again
// starts a new log, which no kept order knows.
RowsWritten &watchRows(Database::Impl *dd, const QString &table, quint32 &id)
{
    if (!dd->rowsWritten)
        dd->rowsWritten = std::make_shared<RowsWritten>();
    auto *w = static_cast<RowsWritten *>(dd->rowsWritten.get());
    if (sqlite3_update_hook(dd->db, onRowWritten, w) != w) {
        ++w->epoch;
        w->events = 0;
        w->log.clear();
    }
    const QByteArray name = table.toUtf8();
    const auto at = std::find_if(w->tables.begin(), w->tables.end(),
                                 [&name](const QByteArray &t) { return qstricmp(t, name) == 0; });
    id = quint32(at - w->tables.begin());
    if (at == w->tables.end())
        w->tables.push_back(name);
    return *w;
}

// A row's terms as stored (columns from `first` on), as one run of bytes:
// per term a Null (1) or a text (2) and its bytes, ended by a 0. False for
// a value that is not a text (the walk compares those) or holds a 0.
bool storedRun(sqlite3_stmt *s, int first, size_t nt, std::string &bytes)
{
    bytes.clear();
    for (size_t i = 0; i < nt; ++i) {
        const int c = int(i) + first;
        const int kind = sqlite3_column_type(s, c);
        if (kind == SQLITE_NULL) {
            bytes += '\x01';
        } else if (kind == SQLITE_TEXT) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
            const int nb = sqlite3_column_bytes(s, c);
            if (std::memchr(t, 0, size_t(nb)))
                return false; // (a 0 inside would end the term early)
            bytes += '\x02';
            bytes.append(t, size_t(nb));
        } else {
            return false;
        }
        bytes += '\0';
    }
    return true;
}

// The run folded as the program's comparison folds its texts (ASCII, most
// texts: its letters in lower case, as the fold makes them). Byte order of
// UTF-8 is the order of its characters; the shorter of two runs alike so
// far comes first. False when a fold holds a 0.
bool foldRun(const std::string &raw, std::string &out)
{
    for (size_t k = 0; k < raw.size();) {
        const char tag = raw[k++];
        out += tag;
        if (tag == '\x02') {
            const size_t e = raw.find('\0', k);
            const char *t = raw.data() + k;
            const int nb = int(e - k);
            int a = 0;
            while (a < nb && static_cast<unsigned char>(t[a]) < 0x80)
                ++a;
            if (a == nb) {
                for (int j = 0; j < nb; ++j)
                    out += (t[j] >= 'A' && t[j] <= 'Z') ? char(t[j] + 32) : t[j];
            } else {
                const QByteArray f = sqlfn::foldedText(t, nb);
                if (f.contains('\0'))
                    return false;
                out.append(f.constData(), size_t(f.size()));
            }
            k = e;
        }
        out += raw[k++]; // the 0 that ends the term
    }
    return true;
}

// The id of a run as stored, folded and numbered at its first sight.
bool runId(RecordsetShape::SortedKeys &k, const std::string &raw, quint32 &id)
{
    const auto [at, isNew] = k.runIds.try_emplace(raw, quint32(k.folded.size()));
    if (isNew) {
        k.folded.emplace_back();
        if (!foldRun(raw, k.folded.back())) {
            k.folded.pop_back();
            k.runIds.erase(at);
            return false;
        }
    }
    id = at->second;
    return true;
}

} // namespace

bool Recordset::Impl::sortEveryKeyInPass()
{
    const size_t nt = walkTerms.size();
    if (nt == 0 || folded.size() != nt)
        return false;
    for (size_t i = 0; i < nt; ++i)
        if (!folded[i] || walkTerms[i].desc != walkTerms[0].desc)
            return false;
    const Database::Impl::TableCount before = tableStamps();
    const QString rowsAndOrder = countKey() + QChar(0) + order;
    auto &kept = shape->sortedKeys;
    const bool known = kept && kept->rowsAndOrder == rowsAndOrder &&
                       (kept->stamps.sameStamps(before) || mendSortedKeys(*kept, before));
    if (!known) {
        RecordsetShape::SortedKeys made;
        made.rowsAndOrder = rowsAndOrder;
        made.stamps = before;
        if (!sortInPass(made))
            return false;
        kept = std::move(made);
    }
    keepCount(kept->stamps, qint64(kept->keys.size()));
    keys.clear();
    keys.reserve(kept->keys.size() + added.size());
    keys.assign(kept->keys.begin(), kept->keys.end());
    return true;
}

bool Recordset::Impl::sortInPass(RecordsetShape::SortedKeys &made)
{
    // A list holds few distinct runs (a make and a model each): each is
    // folded and placed in the order once, and the rows, which the pass
    // reads in table order, are put in their run's place in that same
    // order: ties go by rowid.
    const size_t nt = walkTerms.size();
    std::vector<std::pair<quint32, Rowid>> rowRuns;
    if (const auto kept = keptCount())
        rowRuns.reserve(size_t(*kept));
    bool ascending = true;
    {
        Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3").arg(walkColumns(false), from, where));
        bindSource(s);
        std::string bytes;
        Rowid last = kMinRowid;
        quint32 id = 0;
        while (s.step()) {
            if (!storedRun(s, 1, nt, bytes) || !runId(made, bytes, id))
                return false;
            const Rowid r = s.int64(0);
            ascending = ascending && r > last;
            last = r;
            rowRuns.emplace_back(id, r);
        }
    }
    const std::vector<std::string> &foldedRuns = made.folded;
    std::vector<quint32> byOrder(foldedRuns.size());
    for (quint32 id = 0; id < byOrder.size(); ++id)
        byOrder[id] = id;
    std::sort(byOrder.begin(), byOrder.end(),
              [&foldedRuns](quint32 a, quint32 b) { return foldedRuns[a] < foldedRuns[b]; });
    // Runs that fold alike share a place.
    std::vector<quint32> place(foldedRuns.size());
    quint32 places = 0;
    for (size_t k = 0; k < byOrder.size(); ++k) {
        if (k > 0 && foldedRuns[byOrder[k]] != foldedRuns[byOrder[k - 1]])
            ++places;
        place[byOrder[k]] = places;
    }
    // The rows by place, each place's in the order read (a counting sort).
    std::vector<size_t> start(size_t(places) + 2, 0);
    for (const auto &[id, r] : rowRuns)
        ++start[size_t(place[id]) + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    const std::vector<size_t> bounds = start;
    std::vector<std::pair<Rowid, quint32>> sorted(rowRuns.size());
    for (const auto &[id, r] : rowRuns)
        sorted[start[place[id]]++] = {r, id};
    rowRuns = {};
    if (!ascending) // (a pass not in table order: each place's rows by rowid)
        for (size_t p = 0; p + 1 < bounds.size(); ++p)
            std::sort(sorted.begin() + std::ptrdiff_t(bounds[p]),
                      sorted.begin() + std::ptrdiff_t(bounds[p + 1]));
    // (every term going down: the whole order turned round, ties by rowid too)
    if (walkTerms[0].desc)
        std::reverse(sorted.begin(), sorted.end());
    made.keys.resize(sorted.size());
    made.runOf.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        made.keys[i] = sorted[i].first;
        made.runOf[i] = sorted[i].second;
    }
    keepMendable(made);
    return true;
}

void Recordset::Impl::keepMendable(RecordsetShape::SortedKeys &k)
{
    // Outside a transaction every row read is committed: a rollback later
    // undoes only rows written since, which the log names. One table, so
    // that the log's rows are the list's.
    k.mendable = sqlite3_get_autocommit(dd->db) && info && from == dataimpl::quoteIdent(info->name);
    if (!k.mendable)
        return;
    quint32 watched = 0;
    const RowsWritten &w = watchRows(dd, info->name, watched);
    k.hookEpoch = w.epoch;
    k.logAt = w.logged;
    k.rowEvents = w.events;
}

bool Recordset::Impl::mendSortedKeys(RecordsetShape::SortedKeys &k, const Database::Impl::TableCount &now)
{
    // Only this connection's writes, all of them in the log: another
    // program's commit (the file's version) sorts again.
    constexpr size_t kMostMended = 64;
    if (!k.mendable || now.fileVersion != k.stamps.fileVersion || !sqlite3_get_autocommit(dd->db))
        return false;
    quint32 watched = 0;
    const RowsWritten &w = watchRows(dd, info->name, watched);
    const quint64 oldest = w.logged - w.log.size();
    if (w.epoch != k.hookEpoch || k.logAt < oldest ||
        now.changes - k.stamps.changes != w.events - k.rowEvents)
        return false;
    std::vector<Rowid> touched;
    for (size_t i = size_t(k.logAt - oldest); i < w.log.size(); ++i)
        if (w.log[i].first == watched)
            touched.push_back(w.log[i].second);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    if (touched.size() > kMostMended)
        return false;
    // The rows touched as stored now, those the condition keeps: each run's id.
    std::vector<std::pair<Rowid, quint32>> stored;
    {
        Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid = %3 AND (%4)")
                       .arg(walkColumns(false), from, p(1), where));
        bindSource(s);
        std::string bytes;
        quint32 id = 0;
        for (const Rowid r : touched) {
            sqlite3_reset(s);
            s.bindInt(param(1), r);
            if (!s.step())
                continue; // (gone, or no longer kept by the condition)
            if (!storedRun(s, 1, walkTerms.size(), bytes) || !runId(k, bytes, id))
                return false;
            stored.emplace_back(r, id);
        }
    }
    placeRows(k, touched, stored);
    k.stamps = now;
    k.logAt = w.logged;
    k.rowEvents = w.events;
    return true;
}

void Recordset::Impl::placeRows(RecordsetShape::SortedKeys &k, const std::vector<Rowid> &touched,
                                const std::vector<std::pair<Rowid, quint32>> &placed)
{
    // Out where they were, in where the order puts them now: by the folded
    // run, then the rowid, the whole turned round going down.
    size_t out = 0;
    for (size_t i = 0; i < k.keys.size(); ++i)
        if (!std::binary_search(touched.begin(), touched.end(), k.keys[i])) {
            k.keys[out] = k.keys[i];
            k.runOf[out++] = k.runOf[i];
        }
    k.keys.resize(out);
    k.runOf.resize(out);
    const bool desc = walkTerms[0].desc;
    for (const auto &[r, id] : placed) {
        const std::string &f = k.folded[id];
        // the first place the row comes before (after, going down)
        size_t lo = 0, hi = k.keys.size();
        while (lo < hi) {
            const size_t m = (lo + hi) / 2;
            const int c = k.folded[k.runOf[m]].compare(f);
            const bool before = c < 0 || (c == 0 && k.keys[m] < r); // m's row before r, going up
            if (before != desc)
                lo = m + 1;
            else
                hi = m;
        }
        k.keys.insert(k.keys.begin() + std::ptrdiff_t(lo), r);
        k.runOf.insert(k.runOf.begin() + std::ptrdiff_t(lo), id);
    }
}

bool Recordset::Impl::countScansTheTable()
{
    Stmt plan(dd, QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM %1%2").arg(from, whereClause()));
    bool scan = false;
    while (plan.step()) {
        const QString step = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
        if (!step.startsWith(QLatin1String("SCAN ")) || step.contains(QLatin1String("INDEX")))
            return false;
        scan = true;
    }
    return scan;
}
