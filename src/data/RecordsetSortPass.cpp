// A list whose condition SQLite counts by reading the whole table (the
// unsold list: a flag of every row) and whose order is texts of the
// program's order going one way: the pass that counts the rows also sorts
// every key, whatever share of each column is accented.
#include "RecordsetImpl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "SqlFunctions.h"

using namespace rsimpl;
using dataimpl::Stmt;

bool Recordset::Impl::sortEveryKeyInPass()
{
    const size_t nt = walkTerms.size();
    if (nt == 0 || folded.size() != nt)
        return false;
    for (size_t i = 0; i < nt; ++i)
        if (!folded[i] || walkTerms[i].desc != walkTerms[0].desc)
            return false;
    // Each row's terms as stored, as one run of bytes: per term a Null (1)
    // or a text (2) and its bytes, ended by a 0. A list holds few distinct
    // runs (a make and a model each), so each is folded and placed in the
    // order once, and the rows, which the pass reads in table order, are
    // put in their run's place in that same order: ties go by rowid.
    std::unordered_map<std::string, quint32> ids;
    std::vector<std::string> runs; // by id
    std::vector<std::pair<quint32, Rowid>> rowRuns;
    if (const auto kept = keptCount())
        rowRuns.reserve(size_t(*kept));
    bool ascending = true;
    const Database::Impl::TableCount before = tableStamps();
    const QString rowsAndOrder = countKey() + QChar(0) + order;
    if (const auto &kept = shape->sortedKeys;
        kept && kept->rowsAndOrder == rowsAndOrder && kept->stamps.sameStamps(before)) {
        keys.clear();
        keys.reserve(kept->keys.size() + added.size());
        keys.assign(kept->keys.begin(), kept->keys.end());
        return true;
    }
    {
        Stmt s(dd, QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3").arg(walkColumns(false), from, where));
        bindSource(s);
        std::string bytes;
        Rowid last = kMinRowid;
        while (s.step()) {
            bytes.clear();
            for (size_t i = 0; i < nt; ++i) {
                const int c = int(i) + 1;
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
                    return false; // (a number or a blob: the walk compares those)
                }
                bytes += '\0';
            }
            const auto [at, isNew] = ids.try_emplace(bytes, quint32(runs.size()));
            if (isNew)
                runs.push_back(bytes);
            const Rowid r = s.int64(0);
            ascending = ascending && r > last;
            last = r;
            rowRuns.emplace_back(at->second, r);
        }
    }
    // Each run folded as the program's comparison folds its texts (ASCII,
    // most texts: its letters in lower case, as the fold makes them). Byte
    // order of UTF-8 is the order of its characters; the shorter of two
    // runs alike so far comes first.
    std::vector<std::string> foldedRuns(runs.size());
    for (size_t id = 0; id < runs.size(); ++id) {
        const std::string &raw = runs[id];
        std::string &out = foldedRuns[id];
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
    }
    std::vector<quint32> byOrder(runs.size());
    for (quint32 id = 0; id < byOrder.size(); ++id)
        byOrder[id] = id;
    std::sort(byOrder.begin(), byOrder.end(),
              [&foldedRuns](quint32 a, quint32 b) { return foldedRuns[a] < foldedRuns[b]; });
    // Runs that fold alike share a place.
    std::vector<quint32> place(runs.size());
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
    std::vector<Rowid> sorted(rowRuns.size());
    for (const auto &[id, r] : rowRuns)
        sorted[start[place[id]]++] = r;
    if (!ascending) // (a pass not in table order: each place's rows by rowid)
        for (size_t p = 0; p + 1 < bounds.size(); ++p)
            std::sort(sorted.begin() + std::ptrdiff_t(bounds[p]),
                      sorted.begin() + std::ptrdiff_t(bounds[p + 1]));
    keepCount(before, qint64(rowRuns.size()));
    keys.clear();
    keys.reserve(sorted.size() + added.size());
    // (every term going down: the whole order turned round, ties by rowid too)
    if (walkTerms[0].desc)
        keys.assign(sorted.rbegin(), sorted.rend());
    else
        keys.swap(sorted);
    shape->sortedKeys = RecordsetShape::SortedKeys{rowsAndOrder, before, keys};
    return true;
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
