// The map of a recordset's cached rows by rowid against a plain map: rows
// put, found, replaced and erased in long random runs, with rowids that
// crowd into the same places (runs of neighbours, a stride, the extremes),
// through growth and clearing.
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <unordered_map>
#include <vector>

#include "RecordsetImpl.h"

namespace {

using rsimpl::CachedRow;
using rsimpl::RowMap;
using Rowid = rsimpl::Rowid;

// a row told apart by its pointer's value alone (never followed)
CachedRow rowFor(Rowid r)
{
    CachedRow c;
    c.v = reinterpret_cast<dataconv::Stored *>(quintptr(r) * 16 + 16);
    return c;
}

void sameAs(RowMap &m, const std::unordered_map<Rowid, CachedRow> &plain, const std::vector<Rowid> &asked)
{
    ASSERT_EQ(m.size(), plain.size());
    for (const Rowid r : asked) {
        const auto it = m.find(r);
        const auto p = plain.find(r);
        if (p == plain.end()) {
            ASSERT_EQ(it, m.end()) << "rowid " << r << " found after it was erased";
        } else {
            ASSERT_NE(it, m.end()) << "rowid " << r << " lost";
            ASSERT_EQ(it->first, r);
            ASSERT_EQ(it->second.v, p->second.v) << "rowid " << r;
        }
    }
}

} // namespace

TEST(RowMap, KeepsWhatAPlainMapKeepsThroughPutsErasesAndGrowth)
{
    struct Keys {
        const char *what;
        std::function<Rowid(quint32)> rowid;
    };
    const Keys keys[] = {
        {"neighbours", [](quint32 x) { return Rowid(x % 3000) + 1; }},
        {"a stride of 4096", [](quint32 x) { return Rowid(x % 700) * 4096; }},
        // neighbours share a run of slots: runs whose homes fall together
        {"runs of eight a stride of 8192 apart",
         [](quint32 x) { return Rowid(x % 400) * 8192 + Rowid((x / 400) % 8); }},
        {"both signs and the extremes",
         [](quint32 x) {
             const Rowid pick[] = {std::numeric_limits<Rowid>::max(), std::numeric_limits<Rowid>::min() + 1,
                                   0, -1};
             return x % 10 == 0 ? pick[(x / 10) % 4] : Rowid(x % 900) - 450;
         }},
    };
    for (const Keys &k : keys) {
        SCOPED_TRACE(k.what);
        QRandomGenerator rnd(54);
        RowMap m;
        std::unordered_map<Rowid, CachedRow> plain;
        std::vector<Rowid> asked;
        EXPECT_EQ(m.find(7), m.end());
        m.erase(7); // nothing there: nothing happens
        for (int step = 0; step < 40000; ++step) {
            const Rowid r = k.rowid(rnd.generate());
            asked.push_back(r);
            switch (rnd.bounded(10)) {
            case 0:
            case 1:
            case 2:
                m.erase(r);
                plain.erase(r);
                break;
            case 3:
                m.reserve(m.size() + rnd.bounded(300));
                break;
            default: // put, or put again over the row kept
                m[r] = rowFor(r + step);
                plain[r] = rowFor(r + step);
            }
            if (step % 997 == 0) {
                sameAs(m, plain, asked);
                if (HasFailure())
                    return;
            }
            if (step == 20000) { // emptied, its room kept
                m.clear();
                plain.clear();
                EXPECT_TRUE(m.empty());
                sameAs(m, plain, asked);
            }
        }
        sameAs(m, plain, asked);
        // handed on whole (a closed recordset's parts to the next): the
        // one moved from is empty, and takes rows again
        RowMap next = std::move(m);
        sameAs(next, plain, asked);
        EXPECT_TRUE(m.empty());
        EXPECT_EQ(m.find(asked.front()), m.end());
        m[asked.front()] = rowFor(1);
        ASSERT_NE(m.find(asked.front()), m.end());
        EXPECT_EQ(m.find(asked.front())->second.v, rowFor(1).v);
    }
}
