// The rows a recordset has read: values as SQLite gave them in blocks, a
// few layouts of which columns a row holds, and the reads that fill them.
#include "RecordsetImpl.h"

#include <algorithm>
#include <cstring>
#include <new>

using dataimpl::Stmt;
using namespace rsimpl;

namespace {

// Rows kept. Fewer make a grid scrolling on read again the rows of the
// screenful it is about to show, each time the cache is cleared; more are
// written each time to memory the last pass has left, which costs a scroll
// more than the rows read again.
constexpr size_t kCacheCap = 1024;
constexpr size_t kCellCap = 200000;           // values kept at most (a few MB)
constexpr size_t kByteCap = size_t(16) << 20; // texts' bytes kept at most
constexpr int kPage = 64;

// IN lists are padded to these sizes so their statements are reused.
int bucket(int n)
{
    for (int b : {1, 8, 32, kPage, 256})
        if (n <= b)
            return b;
    return n;
}

// A short text's hash for its pool's slot: its length, first and last
// eight bytes mixed (a slot's bytes are compared anyway), without a call.
// Two products: the set (the low bits) is told by every byte hashed, so
// names sharing a start and an end (suppliers' "S.R.L.") spread too.
inline size_t textHash(const char *p, int n)
{
    quint64 a = 0, b = 0;
    if (n >= 8) {
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + n - 8, 8);
    } else if (n >= 4) { // (the two halves may overlap)
        quint32 x, y;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, p + n - 4, 4);
        a = (quint64(x) << 32) | y;
    } else if (n > 0) {
        a = (quint64(quint8(p[0])) << 16) | (quint64(quint8(p[n / 2])) << 8) | quint8(p[n - 1]);
    }
    quint64 x = ((a ^ quint64(n)) * 0x9E3779B97F4A7C15ull) ^ b;
    x ^= x >> 31;
    x *= 0xC4CEB9FE1A85EC53ull;
    return size_t(x ^ (x >> 32));
}

// The n bytes (up to TextPool::kLongest) at a and b are the same: eight
// at a time, the last eight overlapping, without a call.
inline bool sameShort(const char *a, const char *b, int n)
{
    if (n >= 8) {
        quint64 x, y;
        for (int k = 0; k + 8 < n; k += 8) {
            std::memcpy(&x, a + k, 8);
            std::memcpy(&y, b + k, 8);
            if (x != y)
                return false;
        }
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        return x == y;
    }
    if (n >= 4) {
        quint32 x, y, u, v;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        std::memcpy(&u, a + n - 4, 4);
        std::memcpy(&v, b + n - 4, 4);
        return x == y && u == v;
    }
    for (int k = 0; k < n; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

} // namespace

void Recordset::Impl::markUsed(int fi)
{
    if (!used[size_t(fi)]) {
        used[size_t(fi)] = 1;
        usedList.push_back(fi);
        usedLayout.reset();
    }
}

std::shared_ptr<const Layout> Recordset::Impl::layoutOf(const std::vector<int> &list, bool full)
{
    // The latest first: the columns a source is read with settle after
    // its first opens, which leave the layouts of the columns asked so far.
    if (shape)
        for (auto it = shape->layouts.rbegin(); it != shape->layouts.rend(); ++it)
            if (it->second->full == full && it->first == list) {
                layouts.push_back(it->second);
                return it->second;
            }
    auto l = std::make_shared<Layout>();
    l->slot.assign(fields().size(), -1);
    l->kinds.reserve(list.size());
    for (size_t k = 0; k < list.size(); ++k) {
        l->slot[size_t(list[k])] = int(k);
        l->kinds.push_back(fields()[size_t(list[k])].kind);
    }
    l->full = full;
    layouts.push_back(l);
    if (shape) {
        if (shape->layouts.size() >= 16)
            shape->layouts.clear();
        shape->layouts.emplace_back(list, l);
    }
    return l;
}

const std::shared_ptr<const Layout> &Recordset::Impl::layoutFor(bool full)
{
    if (full) {
        if (!fullLayout) {
            std::vector<int> all(fields().size());
            for (size_t i = 0; i < all.size(); ++i)
                all[i] = int(i);
            fullLayout = layoutOf(all, true);
        }
        return fullLayout;
    }
    if (!usedLayout)
        usedLayout = layoutOf(usedList, false);
    return usedLayout;
}

void Recordset::Impl::storeRow(sqlite3_stmt *s, Rowid r, const std::vector<int> &list, const Layout *layout)
{
    const size_t buckets = cache.bucket_count();
    CachedRow &row = cache[r];
    if (cache.bucket_count() != buckets) // the rows moved
        lastRow = nullptr;
    if (row.layout && row.layout->full && !layout->full)
        return;
    if (lastRow == &row)
        lastRow = nullptr;
    row.layout = layout;
    const size_t n = list.size();
    dataconv::Stored *v = cellValues.take(n);
    row.v = v;
    // The layout's kinds are the list's (layoutOf): each value read as
    // dataconv::stored reads it, without looking its field up. A text's
    // bytes are copied at once: they stay SQLite's until it steps on.
    const dataconv::Kind *kinds = layout->kinds.data();
    for (size_t k = 0; k < n; ++k) {
        dataconv::Stored &c = v[k];
        sqlite3_value *x = sqlite3_column_value(s, int(k) + 1);
        const int t = sqlite3_value_type(x);
        if (kinds[k] == dataconv::Kind::Blob && t != SQLITE_NULL) {
            c = dataconv::stored(x, kinds[k]);
        } else {
            c.type = t;
            c.n = 0;
            if (t == SQLITE_INTEGER) {
                c.i = sqlite3_value_int64(x);
                continue;
            }
            if (t == SQLITE_FLOAT) {
                c.d = sqlite3_value_double(x);
                continue;
            }
            if (t == SQLITE_NULL) {
                c.i = 0;
                continue;
            }
            c.p = t == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_value_text(x))
                                   : static_cast<const char *>(sqlite3_value_blob(x));
            c.n = sqlite3_value_bytes(x);
        }
        if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB) {
            if (c.n > 0) {
                char *out = textBytes.take(size_t(c.n));
                std::memcpy(out, c.p, size_t(c.n));
                c.p = out;
            } else { // an empty text stays a text, and an empty blob holds no bytes
                c.p = c.type == SQLITE_TEXT ? "" : nullptr;
            }
        }
    }
}

const QVariant *Recordset::Impl::shown(const dataconv::Stored &s, int fi)
{
    const dataconv::Kind kind = fields()[size_t(fi)].kind;
    if (kind == dataconv::Kind::Text && s.type == SQLITE_TEXT)
        if (const QVariant *t = sharedText(s.p, s.n, fi))
            return t;
    if (shownValues.size() <= size_t(fi))
        shownValues.resize(size_t(fi) + 1);
    std::unique_ptr<QVariant> &slot = shownValues[size_t(fi)];
    if (!slot)
        slot = std::make_unique<QVariant>();
    QVariant &out = *slot;
    out = dataconv::fromStored(s, kind);
    return &out;
}

const dataconv::Stored *Recordset::Impl::storedAt(int at_, int fi)
{
    if (fi < 0 || fi >= int(fields().size()) || !used[size_t(fi)] || mode == Mode::Material)
        return nullptr;
    // (a grid going on to the next row of those read: no call)
    bool known = false;
    Rowid r = knownAt(at_, known);
    if (!known) {
        const std::optional<Rowid> x = peek(at_);
        if (!x)
            return nullptr;
        r = *x;
    } else if (r == kMinRowid) {
        return nullptr; // past an order's keys
    }
    const auto it = cache.find(r);
    if (it == cache.end())
        return nullptr;
    lastRowid = r;
    lastRow = &it->second;
    return lastRow->get(fi);
}

const dataconv::Stored *Recordset::Impl::currentCached(int fi)
{
    if (st != St::Record || firstPending || edit != EditMode::None || fi < 0 || size_t(fi) >= used.size() ||
        !used[size_t(fi)] || closed || mode == Mode::Material || dd->dataVersion() != version)
        return nullptr;
    const auto it = cache.find(cur);
    if (it == cache.end())
        return nullptr;
    lastRowid = cur;
    lastRow = &it->second;
    return lastRow->get(fi);
}

QVariant Recordset::Impl::madeText(const dataconv::Stored &s, int fi)
{
    if (const QVariant *t = sharedText(s.p, s.n, fi))
        return *t;
    return dataconv::fromStored(s, dataconv::Kind::Text);
}

namespace {

// A text of plain ASCII written into the room `out` has when it is its own
// (a grid's cell given up): false, with nothing written, otherwise.
bool asciiInto(QString &out, const char *p, int n)
{
    if (n <= 0 || !out.isDetached() || out.capacity() < n)
        return false;
    for (int k = 0; k < n; ++k)
        if (static_cast<unsigned char>(p[k]) >= 0x80)
            return false;
    out.resize(n);
    char16_t *c = reinterpret_cast<char16_t *>(out.data());
    for (int k = 0; k < n; ++k)
        c[k] = char16_t(static_cast<unsigned char>(p[k]));
    return true;
}

} // namespace

void Recordset::Impl::rowValueInto(Recordset::RowValue &out, const dataconv::Stored &s, int fi)
{
    using Kept = Recordset::RowValue::Kept;
    const dataconv::Kind kind = fields()[size_t(fi)].kind;
    if (kind == dataconv::Kind::Text && s.type == SQLITE_TEXT) {
        out.isText = true;
        out.kept = Kept::None;
        if (const QVariant *t = sharedText(s.p, s.n, fi))
            out.text = *static_cast<const QString *>(t->constData());
        else if (!asciiInto(out.text, s.p, s.n))
            out.text = QString::fromUtf8(s.p, s.n); // as dataconv::fromStored reads a text
        return;
    }
    out.isText = false;
    // Numbers, flags and days as kept: a grid writes their text without a
    // value made for each cell. The rest as dataconv::fromStored makes it.
    out.kept = Kept::None;
    switch (kind) {
    case dataconv::Kind::Int:
    case dataconv::Kind::Money:
        if (s.type == SQLITE_INTEGER)
            out.kept = kind == dataconv::Kind::Int ? Kept::Whole : Kept::Amount, out.number = s.i;
        else if (s.type == SQLITE_NULL)
            out.kept = Kept::Null;
        break;
    case dataconv::Kind::Bool:
        if (s.type == SQLITE_INTEGER || s.type == SQLITE_NULL)
            out.kept = Kept::Flag, out.number = s.type == SQLITE_INTEGER && s.i != 0 ? 1 : 0;
        break;
    case dataconv::Kind::Date:
        if (s.type == SQLITE_TEXT) {
            if (const int day = dataconv::dayFromStorage(s.p, s.n))
                out.kept = Kept::Day, out.number = day;
        } else if (s.type == SQLITE_NULL) {
            out.kept = Kept::Null;
        }
        break;
    case dataconv::Kind::Text:
        if (s.type == SQLITE_NULL)
            out.kept = Kept::Null;
        break;
    default:
        break;
    }
    if (out.kept == Kept::None)
        out.value = dataconv::fromStored(s, kind);
}

namespace {

constexpr unsigned kRound = 1024; // texts looked up between two checks of the share found

// A text's place in its pool: the set's tags, and the slot holding it
// (null when none does; the way found becomes the one kept longest).
struct Lookup {
    TextPool::Tags *tags;
    size_t set;
    quint32 hash;
    TextPool::Slot *found;
};

inline Lookup lookUp(TextPool &pool, const char *p, int n)
{
    const size_t h = textHash(p, n);
    Lookup l{nullptr, h % TextPool::kSets, quint32(h >> 32), nullptr};
    l.tags = &pool.tags[l.set];
    for (int w = 0; w < 2; ++w)
        if (l.tags->hash[w] == l.hash && l.tags->n[w] == n) {
            TextPool::Slot &slot = pool.slots[2 * l.set + size_t(w)];
            if (sameShort(slot.bytes, p, n)) {
                l.found = &slot;
                l.tags->older = quint8(1 - w);
                break;
            }
        }
    return l;
}

} // namespace

const QVariant *Recordset::Impl::sharedText(const char *p, int n, int fi)
{
    // A text found in a pool made before, short of the next check of the
    // share found: no call. The rest (a pool's making, a text not found,
    // the check, a field past the first 64) goes the whole way.
    if (unsigned(fi) < 64 && (poolsTouched >> fi & 1) && size_t(fi) < textPools.size()) {
        TextPool &pool = textPools[size_t(fi)];
        if (pool.off || n > TextPool::kLongest)
            return nullptr;
        if (!pool.tags.empty() && pool.tries + 1 < kRound) {
            const Lookup l = lookUp(pool, p, n);
            if (l.found) {
                ++pool.tries;
                ++pool.hits;
                return &l.found->value;
            }
        } else if (pool.tags.empty() && pool.tries + 1 < kRound / 4) {
            ++pool.tries; // no pool yet: the column's first rows make their own texts
            return nullptr;
        }
    }
    return poolText(p, n, fi);
}

Q_NEVER_INLINE const QVariant *Recordset::Impl::poolText(const char *p, int n, int fi)
{
    if (textPools.size() <= size_t(fi))
        textPools.resize(size_t(fi) + 1);
    TextPool &pool = textPools[size_t(fi)];
    if (fi < 64)
        poolsTouched |= quint64(1) << fi;
    if (pool.off || n > TextPool::kLongest)
        return nullptr;
    if (pool.tags.empty()) {
        // A window's few rows and a list's first screenfuls keep no pool:
        // only a column read over many rows, where it pays for its making.
        if (++pool.tries < kRound / 4)
            return nullptr;
        if (shape && size_t(fi) < shape->textsUnshared.size() && shape->textsUnshared[size_t(fi)]) {
            pool.off = true;
            return nullptr;
        }
        pool.tries = 0;
        pool.tags.resize(TextPool::kSets);
        pool.slots.resize(TextPool::kSets * 2);
    }
    const Lookup l = lookUp(pool, p, n);
    TextPool::Slot *found = l.found;
    ++pool.tries;
    if (found)
        ++pool.hits;
    if (pool.tries == kRound) {
        // Fewer than one in four found: making each text is cheaper than looking it up.
        if (pool.hits < kRound / 4) {
            pool.off = true;
            if (shape) {
                if (shape->textsUnshared.size() <= size_t(fi))
                    shape->textsUnshared.resize(size_t(fi) + 1);
                shape->textsUnshared[size_t(fi)] = 1;
            }
            pool.tags = {};
            pool.slots = {};
            return nullptr;
        }
        pool.tries = pool.hits = 0;
    }
    if (!found) {
        TextPool::Tags &tags = *l.tags;
        const int w = tags.older;
        tags.older = quint8(1 - w);
        tags.hash[w] = l.hash;
        tags.n[w] = qint8(n);
        found = &pool.slots[2 * l.set + size_t(w)];
        if (n > 0)
            std::memcpy(found->bytes, p, size_t(n));
        found->value = QString::fromUtf8(p, n);
    }
    return &found->value;
}

QString Recordset::Impl::usedColumns() const
{
    QString s;
    for (int fi : usedList)
        s += QStringLiteral(", ") + fields()[size_t(fi)].expr;
    return s;
}

void Recordset::Impl::makeRoom(size_t incoming)
{
    if (cache.size() + incoming > kCacheCap || cellValues.used() > kCellCap || textBytes.used() > kByteCap)
        clearCache();
    // Grown as rows come: a search that finds a few rows never pays for a
    // full table of buckets. Grown by half at least, and never shrunk: each
    // change of size moves every row.
    const size_t wanted = std::min(kCacheCap, cache.size() + incoming);
    if (wanted > size_t(float(cache.bucket_count()) * cache.max_load_factor())) {
        cache.reserve(std::min(kCacheCap, std::max(wanted, cache.size() + cache.size() / 2)));
        lastRow = nullptr; // the rows moved
    }
}

void Recordset::Impl::clearCache(bool release)
{
    cache.clear();
    lastRow = nullptr;
    if (release) {
        textPools.clear();
        shownValues.clear();
    }
    cellValues.empty(release);
    textBytes.empty(release);
    layouts.clear();
    if (usedLayout)
        layouts.push_back(usedLayout);
    if (fullLayout)
        layouts.push_back(fullLayout);
}

void Recordset::Impl::forget(Rowid r)
{
    cache.erase(r);
    lastRow = nullptr;
}

void Recordset::Impl::fetchRows(std::vector<Rowid> ids, bool all)
{
    if (ids.empty())
        return;
    std::vector<int> list = usedList;
    if (all) { // this row in full; the used columns stay as they are
        list.clear();
        for (size_t i = 0; i < fields().size(); ++i)
            list.push_back(int(i));
    }
    const Layout *layout = layoutFor(all).get();
    makeRoom(ids.size());
    size_t done = 0;
    while (done < ids.size()) {
        const int n = int(std::min<size_t>(ids.size() - done, 256));
        const int b = bucket(n);
        if (b != fetchBucket || list != fetchList || param(1) != fetchFirstParam) {
            QString cols, marks;
            for (int fi : list)
                cols += QStringLiteral(", ") + fields()[size_t(fi)].expr;
            for (int k = 0; k < b; ++k)
                marks += (k ? QStringLiteral(", ") : QString()) + p(k + 1);
            fetchSql = QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid IN (%3)").arg(cols, from, marks);
            fetchList = list;
            fetchBucket = b;
            fetchFirstParam = param(1);
        }
        Stmt s(dd, fetchSql);
        bindSource(s);
        for (int k = 0; k < n; ++k)
            s.bindInt(param(k + 1), ids[done + size_t(k)]);
        while (s.step()) {
            storeRow(s, s.int64(0), list, layout);
        }
        done += size_t(n);
    }
}

void Recordset::Impl::fetchRange(Rowid first, Rowid last, size_t expected)
{
    const Layout *layout = layoutFor(false).get();
    makeRoom(expected);
    if (rangeSqlUsed != usedList.size()) {
        rangeSql = QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid >= %3 AND rowid <= %4%5")
                       .arg(usedColumns(), from, p(1), p(2), andWhere());
        rangeSqlUsed = usedList.size();
    }
    Stmt s(dd, rangeSql);
    bindSource(s);
    s.bindInt(param(1), first);
    s.bindInt(param(2), last);
    while (s.step())
        storeRow(s, s.int64(0), usedList, layout);
}

const QVariant *Recordset::Impl::cell(Rowid r, int fi, int posHint, bool current)
{
    markUsed(fi);
    if (mode == Mode::Material) {
        if (r < 1 || (materialLazy ? !materialRow(int(r - 1)) : r > Rowid(rows.size())))
            return nullptr;
        return &rows[size_t(r - 1)][size_t(fi)];
    }
    if (lastRow && lastRowid == r)
        if (const dataconv::Stored *v = lastRow->get(fi))
            return shown(*v, fi);
    auto it = cache.find(r);
    if (it != cache.end()) {
        lastRowid = r;
        lastRow = &it->second;
        if (const dataconv::Stored *v = it->second.get(fi))
            return shown(*v, fi);
    }
    if (it != cache.end() && current) {
        fetchRows({r}, true);
    } else {
        std::vector<Rowid> ids{r};
        // The first row read is read alone (an open that shows one record,
        // a search's first match); the rows after it come a page at a time
        // once a second one is asked for.
        if (posHint >= 0 && !cache.empty())
            for (int k = 1; k < kPage; ++k) {
                const auto x = peek(posHint + k);
                if (!x)
                    break;
                const auto c = cache.find(*x);
                if (c == cache.end() || !c->second.get(fi))
                    ids.push_back(*x);
            }
        fetchRows(ids, false);
    }
    it = cache.find(r);
    if (it == cache.end())
        return nullptr;
    if (!it->second.get(fi)) {
        fetchRows({r}, true);
        it = cache.find(r);
        if (it == cache.end())
            return nullptr;
    }
    return shown(*it->second.get(fi), fi);
}

std::vector<QVariant> Recordset::Impl::fullRow(Rowid r)
{
    std::vector<QVariant> out(fields().size());
    for (size_t i = 0; i < fields().size(); ++i) {
        const QVariant *v = cell(r, int(i), pos, true);
        if (!v)
            throw DbError(QStringLiteral("Il record è stato eliminato."), 3167);
        out[i] = *v;
    }
    return out;
}
