#pragma once
// Where a recordset keeps the rows it has read (private to src/data): their
// values in blocks kept from one read to the next, the rows by rowid, which
// fields a read holds, and the texts of a column met lately.
#include <QVariant>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "DataInternal.h"

namespace rsimpl {

using Rowid = qint64;

// Runs of T handed out from blocks that are kept when emptied. The blocks
// grow fourfold from `first` to `most` T; a longer run gets a block of its
// own size.
template <typename T> class Blocks
{
public:
    Blocks(size_t first, size_t most) : first_(first), most_(most) {}
    T *take(size_t n)
    {
        if (left_ < n) {
            const size_t at = next_ ? at_ + 1 : 0;
            if (at >= blocks_.size() || blocks_[at].size < n) {
                // small at first: a window reads a few rows, a grid many
                const size_t size =
                    std::max(n, std::min(most_, first_ << std::min<size_t>(blocks_.size() * 2, 16)));
                // (not zeroed: a run is written whole before it is read)
                blocks_.insert(blocks_.begin() + std::ptrdiff_t(at),
                               Block{std::unique_ptr<T[]>(new T[size]), size});
            }
            at_ = at;
            next_ = blocks_[at].p.get();
            left_ = blocks_[at].size;
        }
        T *out = next_;
        next_ += n;
        left_ -= n;
        used_ += n;
        return out;
    }
    // Every run given back; `release` frees the blocks too.
    void empty(bool release)
    {
        if (release)
            blocks_.clear();
        at_ = 0;
        next_ = nullptr;
        left_ = used_ = 0;
    }
    size_t used() const { return used_; }
    // The T the blocks hold, used or not.
    size_t capacity() const
    {
        size_t n = 0;
        for (const Block &b : blocks_)
            n += b.size;
        return n;
    }

private:
    struct Block {
        std::unique_ptr<T[]> p;
        size_t size = 0;
    };
    std::vector<Block> blocks_;
    size_t at_ = 0; // blocks 0..at_ hold runs
    T *next_ = nullptr;
    size_t left_ = 0, used_ = 0;
    size_t first_, most_;
};

// Which fields a read row holds, shared by the rows of one read.
struct Layout {
    std::vector<int> slot; // per field: its place among the values, -1 when not read
    bool full = false;
    std::vector<dataconv::Kind> kinds; // per value: its field's kind, in the values' order
};

// A row's values as SQLite gave them: a QVariant is made of one only when
// asked for (Impl::shown), so scrolling a list makes none for the cells
// nobody reads, and frees none.
struct CachedRow {
    const Layout *layout = nullptr; // kept by the recordset while rows use it
    dataconv::Stored *v = nullptr;  // in the recordset's blocks of values; texts in its blocks of bytes
    const dataconv::Stored *get(int fi) const
    {
        const int k = layout->slot[size_t(fi)];
        return k < 0 ? nullptr : &v[size_t(k)];
    }
};

// The cached rows by rowid, in one array (open addressing, linear probing):
// a row read is one entry, not an allocation of its own. An entry moves
// when the map grows or another is erased: a pointer to one is good until then.
class RowMap
{
public:
    using value_type = std::pair<Rowid, CachedRow>;
    using iterator = value_type *;

    RowMap() = default;
    // (the map moved from is left empty, as a moved vector is)
    RowMap(RowMap &&o) noexcept { *this = std::move(o); }
    RowMap &operator=(RowMap &&o) noexcept
    {
        if (this != &o) {
            slots_ = std::move(o.slots_);
            full_ = std::move(o.full_);
            size_ = std::exchange(o.size_, 0);
            mask_ = std::exchange(o.mask_, 0);
            shift_ = std::exchange(o.shift_, 64);
            o.slots_.clear();
            o.full_.clear();
        }
        return *this;
    }

    iterator end() const { return nullptr; }
    iterator find(Rowid r)
    {
        if (size_ == 0)
            return nullptr;
        for (size_t i = home(r);; i = (i + 1) & mask_) {
            if (!full_[i])
                return nullptr;
            if (slots_[i].first == r)
                return &slots_[i];
        }
    }
    CachedRow &operator[](Rowid r)
    {
        if ((size_ + 1) * 2 > slots_.size())
            rehash(std::max<size_t>(16, slots_.size() * 2));
        size_t i = home(r);
        for (; full_[i]; i = (i + 1) & mask_)
            if (slots_[i].first == r)
                return slots_[i].second;
        full_[i] = 1;
        slots_[i] = {r, CachedRow{}};
        ++size_;
        return slots_[i].second;
    }
    void erase(Rowid r)
    {
        iterator it = find(r);
        if (!it)
            return;
        // the entries after it in its run moved back where a look-up finds them
        size_t hole = size_t(it - slots_.data());
        full_[hole] = 0;
        --size_;
        for (size_t i = (hole + 1) & mask_; full_[i]; i = (i + 1) & mask_) {
            const size_t h = home(slots_[i].first);
            // moved unless its home lies after the hole, up to i (cyclically)
            if (((i - h) & mask_) >= ((i - hole) & mask_)) {
                slots_[hole] = slots_[i];
                full_[hole] = 1;
                full_[i] = 0;
                hole = i;
            }
        }
    }
    void clear()
    {
        if (size_)
            std::fill(full_.begin(), full_.end(), 0);
        size_ = 0;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void reserve(size_t n)
    {
        size_t cap = std::max<size_t>(16, slots_.size());
        while (cap < n * 2)
            cap *= 2;
        if (cap != slots_.size())
            rehash(cap);
    }
    size_t bucket_count() const { return slots_.size(); }
    float max_load_factor() const { return 0.5f; }

private:
    // Eight rowids in a row share a run of slots (a read in table order
    // writes a few lines, not a line for each row); the runs are scattered.
    size_t home(Rowid r) const
    {
        return (size_t(((quint64(r) >> 3) * 0x9E3779B97F4A7C15ull) >> (shift_ + 3)) << 3) | size_t(r & 7);
    }
    void rehash(size_t cap)
    {
        std::vector<value_type> old = std::move(slots_);
        std::vector<char> was = std::move(full_);
        slots_.assign(cap, value_type{});
        full_.assign(cap, 0);
        mask_ = cap - 1;
        shift_ = 64;
        for (size_t c = cap; c > 1; c >>= 1)
            --shift_;
        size_ = 0;
        for (size_t i = 0; i < old.size(); ++i)
            if (was[i])
                (*this)[old[i].first] = old[i].second;
    }
    std::vector<value_type> slots_;
    std::vector<char> full_;
    size_t size_ = 0;
    size_t mask_ = 0;
    int shift_ = 64;
};

// The texts of one column met lately, by a hash of their stored bytes: a
// make, a model or a supplier recurs over thousands of rows, and each cell
// asked for shares the text made once rather than making and freeing its own.
// Two texts share each set, the one found last kept longest: a few hundred
// suppliers take turns without pushing each other out. The sets' tags are
// kept apart from the texts, so a look-up reads one small line first.
struct TextPool {
    static constexpr size_t kSets = 512;
    static constexpr int kLongest = 32; // longer texts (notes, addresses) seldom recur
    struct Tags {
        quint32 hash[2] = {0, 0};
        qint8 n[2] = {-1, -1}; // the bytes of each way's text; -1 while empty
        quint8 older = 0;      // the way a new text takes
    };
    // One line each: a text found reads its bytes and its value together.
    struct alignas(64) Slot {
        QVariant value;
        char bytes[kLongest]; // as stored (no allocation of their own)
    };
    static_assert(sizeof(Slot) == 64);
    std::vector<Tags> tags;  // by set; none until the column's first text
    std::vector<Slot> slots; // way w of set s at 2 * s + w
    unsigned tries = 0, hits = 0;
    bool off = false; // a column of texts that seldom recur (plates, numbers)
};

} // namespace rsimpl
