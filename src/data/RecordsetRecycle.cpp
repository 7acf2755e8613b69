// What an open makes and a close frees: a closed recordset's containers,
// emptied, and its very block go to the next open on the connection, so
// that an open that reads a row or two makes and frees next to nothing.
#include "RecordsetImpl.h"

#include <algorithm>
#include <utility>

using namespace rsimpl;

Recordset::Impl::~Impl()
{
    keepHint();
    stopListening();
    keepParts();
}

namespace {

// The block of the last recordset freed, for the next one made.
struct SpareBlock {
    void *p = nullptr;
    ~SpareBlock() { ::operator delete(p); }
};
thread_local SpareBlock spareBlock, spareShell;

// A vector small enough to keep for the next open.
template <typename V> bool small(const V &v, size_t most)
{
    return v.capacity() <= most;
}

} // namespace

void *Recordset::Impl::operator new(size_t size)
{
    if (size == sizeof(Impl) && spareBlock.p)
        return std::exchange(spareBlock.p, nullptr);
    return ::operator new(size);
}

void Recordset::Impl::operator delete(void *p, size_t size)
{
    if (size == sizeof(Impl) && !spareBlock.p) {
        spareBlock.p = p;
        return;
    }
    ::operator delete(p);
}

void *Recordset::operator new(size_t size)
{
    if (size == sizeof(Recordset) && spareShell.p)
        return std::exchange(spareShell.p, nullptr);
    return ::operator new(size);
}

void Recordset::operator delete(void *p, size_t size)
{
    if (size == sizeof(Recordset) && !spareShell.p) {
        spareShell.p = p;
        return;
    }
    ::operator delete(p);
}

void Recordset::Impl::keepParts()
{
    if (!dd)
        return;
    if (!dd->recordsetSpare)
        dd->recordsetSpare = std::make_shared<Spare>();
    Spare &s = *static_cast<Spare *>(dd->recordsetSpare.get());
    if (s.full)
        return;
    s.full = true;
    used.clear();
    s.used = small(used, 1024) ? std::move(used) : decltype(used)();
    usedList.clear();
    s.usedList = small(usedList, 1024) ? std::move(usedList) : decltype(usedList)();
    front.clear();
    // A list scrolled through a screenful after another leaves its table
    // order's rowids, its row cache and their values' blocks to the next
    // open, up to a few hundred KB: a list opened again fills them without
    // growing each anew.
    s.front = small(front, 16384) ? std::move(front) : decltype(front)();
    back.clear();
    s.back = small(back, 1024) ? std::move(back) : decltype(back)();
    keys.clear();
    s.keys = small(keys, 1024) ? std::move(keys) : decltype(keys)();
    paramsUtf8.clear();
    s.paramsUtf8 = small(paramsUtf8, 64) ? std::move(paramsUtf8) : decltype(paramsUtf8)();
    layouts.clear();
    s.layouts = small(layouts, 64) ? std::move(layouts) : decltype(layouts)();
    lastRow = nullptr;
    cache.clear();
    if (cache.bucket_count() <= 4096)
        s.cache = std::move(cache);
    cellValues.empty(false);
    if (cellValues.capacity() <= 16384)
        s.cellValues.emplace(std::move(cellValues));
    textBytes.empty(false);
    if (textBytes.capacity() <= 256 * 1024)
        s.textBytes.emplace(std::move(textBytes));
    if (shownValues.size() <= 64) {
        for (auto &v : shownValues)
            if (v)
                *v = QVariant();
        s.shownValues = std::move(shownValues);
    }
    s.poolsKept = 0;
    if (textPools.size() <= 256) {
        s.poolsKept = trimPools();
        s.textPools = std::move(textPools);
    }
    poolsTouched = 0;
}

quint64 Recordset::Impl::trimPools()
{
    // A few pools keep their texts: a text is the same whatever column it
    // comes from, and the next open (a list opened again) finds its makes
    // and suppliers at once. The others, emptied, are small whatever the
    // fields (a table of a hundred columns read up to its last text); only
    // those looked at, or kept before, are visited: a look-up reads a few.
    using Pool = std::decay_t<decltype(textPools[0])>;
    quint64 keptMask = 0;
    int kept = 0;
    auto empty = [&](size_t fi) {
        Pool &pool = textPools[fi];
        if (!pool.off && (pool.tags.empty() || kept < 4)) {
            // (one never made stays looked at: the next open counts its
            // first texts again without a call)
            kept += pool.tags.empty() ? 0 : 1;
            pool.tries = pool.hits = 0;
            if (fi < 64)
                keptMask |= quint64(1) << fi;
        } else if (pool.tries || pool.hits || pool.off || !pool.tags.empty()) {
            pool = Pool();
        }
    };
    for (quint64 m = poolsTouched; m; m &= m - 1) {
        const size_t fi = size_t(qCountTrailingZeroBits(m));
        if (fi < textPools.size())
            empty(fi);
    }
    for (size_t fi = 64; fi < textPools.size(); ++fi)
        empty(fi);
    return keptMask;
}

void Recordset::Impl::recycle()
{
    // A member added here is set back below (or by every open, in start()),
    // or an open on a kept object would find another's state in it; then
    // the size follows.
#if defined(__x86_64__) && defined(__GLIBCXX__)
    static_assert(sizeof(Impl) == 2296, "a member of Recordset::Impl not yet set back by recycle()");
#endif
    // (natScan and searchWideKnown: set by every open, in searchInTableOrder;
    // materialLazy, materialCount, materialChunk: by every open of a list read
    // whole, in materialise)
    if (mode == Mode::Keyset) {
        // a look-up's keys, read anew by the next open
        if (keys.capacity() > 1024)
            decltype(keys)().swap(keys);
        else
            keys.clear();
        keysValid = false;
        clearEnds();
        walkable.reset();
    }
    Q_ASSERT(untouchedElsewhere());
    keepHint();
    stopListening();
    ordinary = false;
    closed = false;
    followsWrites = false;
    // (the source's shape stays: an open of the same source sets none of it again)
    db.reset();
    params = QVariantList();
    used.clear();
    usedList.clear();
    // as keepParts keeps them: small ones only, emptied
    const auto trim = [](auto &v, size_t most) {
        if (v.capacity() > most)
            std::decay_t<decltype(v)>().swap(v);
        else
            v.clear();
    };
    trim(front, 16384);
    trim(back, 1024);
    trim(mid, 1024);
    trim(run, 1024);
    trim(added, 1024);
    trim(moved, 64);
    trim(paramsUtf8, 64);
    trim(buf, 64);
    trim(dirty, 64);
    midStart = 0;
    frontDone = false;
    countN.reset();
    countAtRead.reset();
    countAtReadVersion = 0;
    countAtReadChanges = -1;
    delPrev = kMinRowid;
    fetchBucket = fetchFirstParam = -1;
    cur = 0;
    saved = Saved{St::Bof, 0, -1, true, true};
    lastMod.clear();
    noMatch = false;
    // the rows read and their values
    lastRow = nullptr;
    lastRowid = 0;
    trim(layouts, 64);
    cache.clear();
    if (cache.bucket_count() > 4096)
        cache = RowMap();
    cellValues.empty(cellValues.capacity() > 16384);
    textBytes.empty(textBytes.capacity() > 256 * 1024);
    if (shownValues.size() <= 64) {
        for (auto &v : shownValues)
            if (v && v->isValid())
                *v = QVariant();
    } else {
        shownValues.clear();
    }
    if (textPools.size() <= 256) {
        poolsTouched = trimPools();
    } else {
        textPools.clear();
        poolsTouched = 0;
    }
    dd = nullptr; // (a kept object freed with its connection keeps nothing)
}

bool Recordset::Impl::untouchedElsewhere() const
{
    return keys.empty() && !keysValid && head.empty() && tail.empty() && !headRead && !tailRead &&
           !keyCount && !walkable && walkTerms.empty() && !headKey && !tailKey && kmid.empty() &&
           kmidStart == 0 && !kmidFirst && !kmidLast &&
           std::count(std::begin(walkChunk), std::end(walkChunk), kEnds) == 3 && !walkExact && rows.empty() &&
           indexName.isEmpty() && lastCriteria.text.isEmpty() && lastCriteria.generation == ~quint64(0) &&
           findSql.sql.isEmpty() && findSql.shape == -1 && edit == EditMode::None;
}

void Recordset::Impl::takeParts()
{
    Spare *s = static_cast<Spare *>(dd->recordsetSpare.get());
    if (!s || !s->full)
        return;
    s->full = false;
    used = std::move(s->used);
    usedList = std::move(s->usedList);
    front = std::move(s->front);
    back = std::move(s->back);
    keys = std::move(s->keys);
    paramsUtf8 = std::move(s->paramsUtf8);
    layouts = std::move(s->layouts);
    cache = std::move(s->cache);
    if (s->cellValues) {
        cellValues = std::move(*s->cellValues);
        s->cellValues.reset();
    }
    if (s->textBytes) {
        textBytes = std::move(*s->textBytes);
        s->textBytes.reset();
    }
    shownValues = std::move(s->shownValues);
    textPools = std::move(s->textPools);
    poolsTouched = s->poolsKept; // visited at the next close, so no more stay kept
}
