// Positions and moves in every mode: the count, the row at a position,
// the first, last, next and previous rows, and the current record.
#include "RecordsetImpl.h"

#include <algorithm>

using namespace rsimpl;

// Forgets every stretch of rows read so far and the count, and puts the read sizes back to their
// first values, so the next request reads afresh. The rows in added are left alone: start() clears
// those itself.
void Recordset::Impl::resetNav(bool keepPos)
{
    front.clear();
    back.clear();
    mid.clear();
    run.clear();
    // frontDone and countN go with the stretches: nCount() and natPeek() take either one as proof
    // of the row count.
    frontDone = false;
    countN.reset();
    chunk = kFirstChunk;
    chunkBack = kFirstChunkBack;
    if (mode == Mode::Keyset) {
        keysValid = false;
        clearEnds();
        walkable.reset();
        // what the texts hold now
        chooseOrder();
    }
    if (!keepPos)
        pos = -1;
}

int Recordset::Impl::total()
{
    switch (mode) {
    case Mode::Natural:
        // Rows stored through this recordset since the open take the positions after the counted
        // ones: with 10 counted and 2 added, they are at 10 and 11.
        return nCount() + int(added.size());
    case Mode::Keyset:
        return keyTotal();
    case Mode::Material:
        return materialLazy ? materialTotal() : int(rows.size());
    }
    return 0;
}

std::optional<Rowid> Recordset::Impl::at(int p)
{
    if (p < 0)
        return std::nullopt;
    switch (mode) {
    case Mode::Natural:
        return natAt(p);
    case Mode::Keyset:
        return keyAt(p);
    case Mode::Material:
        // A row read whole has no rowid of its own, so its position plus one stands in: position 0
        // gives 1, and posOf() takes the one off again. A lazy source reads the row here if it is
        // not held yet.
        if (materialLazy ? materialRow(p) : p < int(rows.size()))
            return Rowid(p) + 1;
        return std::nullopt;
    }
    return std::nullopt;
}

// In table order this looks only at rows already held, so an empty result can mean "not read yet"
// as well as "no such row".
std::optional<Rowid> Recordset::Impl::peek(int p)
{
    if (mode == Mode::Natural)
        return natPeek(p);
    if (mode == Mode::Keyset)
        return keyPeek(p);
    return at(p);
}

int Recordset::Impl::knownPos(Rowid r)
{
    switch (mode) {
    case Mode::Natural:
        return natKnownPos(r);
    case Mode::Keyset:
        return posOf(r);
    case Mode::Material:
        return r >= 1 && r <= Rowid(rows.size()) ? int(r - 1) : -1;
    }
    return -1;
}

int Recordset::Impl::posOf(Rowid r)
{
    switch (mode) {
    case Mode::Natural:
        return natPosOf(r);
    case Mode::Keyset:
        return keyPosOf(r);
    case Mode::Material:
        return r >= 1 && r <= Rowid(rows.size()) ? int(r - 1) : -1;
    }
    return -1;
}

std::optional<Pos> Recordset::Impl::first()
{
    const auto r = at(0);
    if (!r)
        return std::nullopt;
    return Pos{*r, 0};
}

std::optional<Pos> Recordset::Impl::last()
{
    // Table order finds its last row without counting, so the position returned may be -1 until a
    // count is known.
    if (mode == Mode::Natural)
        return natLast();
    const int n = total();
    if (n == 0)
        return std::nullopt;
    return Pos{*at(n - 1), n - 1};
}

std::optional<Pos> Recordset::Impl::step(Rowid r, int at_, bool deleted, bool forward)
{
    if (mode == Mode::Natural)
        return natStep(r, at_, deleted, forward);
    if (at_ < 0)
        at_ = posOf(r);
    if (at_ < 0)
        return std::nullopt;
    // A deleted row has left the positions and those after it moved down one. From position 4,
    // next is 5, but 4 if the row was deleted; previous is 3 either way. Going back from 0 asks
    // for -1, which at() refuses.
    const int np = forward ? (deleted ? at_ : at_ + 1) : at_ - 1;
    const auto x = at(np);
    if (!x)
        return std::nullopt;
    return Pos{*x, np};
}

void Recordset::Impl::removed(Rowid r, int at_)
{
    forget(r);
    if (mode == Mode::Natural) {
        natRemoved(r);
        return;
    }
    if (lazyKeys())
        clearEnds(); // read again when next asked for
    if (mode == Mode::Keyset && keysValid) {
        // The position given is only a hint: unless that key is really r, it is looked up again,
        // so no other row's key is erased.
        if (at_ < 0 || at_ >= int(keys.size()) || keys[size_t(at_)] != r)
            at_ = posOf(r);
        if (at_ >= 0)
            keys.erase(keys.begin() + at_);
    }
    auto a = std::lower_bound(added.begin(), added.end(), r);
    if (a != added.end() && *a == r)
        added.erase(a);
}

void Recordset::Impl::onAdded(Rowid r)
{
    if (mode == Mode::Natural) {
        natAdded(r);
        return;
    }
    if (live)
        return;
    // The new row goes to the end of the keys, wherever the sort order would place it.
    added.push_back(r);
    if (keysValid)
        keys.push_back(r);
}

void Recordset::Impl::cancelEdit()
{
    if (edit == EditMode::None && buf.empty())
        return;
    // Only an abandoned new record restores the saved position; cancelling an edit leaves the
    // current record where it is.
    if (edit == EditMode::Add) {
        st = saved.st;
        cur = saved.cur;
        pos = saved.pos;
        bofFlag = saved.bof;
        eofFlag = saved.eof;
    }
    edit = EditMode::None;
    buf.clear();
    dirty.clear();
}

void Recordset::Impl::setCurrent(const Pos &x)
{
    // start() leaves the first record to be read on demand; an explicit move replaces that pending
    // read.
    firstPending = false;
    st = St::Record;
    cur = x.rowid;
    pos = x.pos;
    bofFlag = eofFlag = false;
}

void Recordset::Impl::setBof()
{
    firstPending = false;
    st = St::Bof;
    pos = -1;
    bofFlag = true;
    // With no rows, both flags are true.
    eofFlag = isEmpty();
}

void Recordset::Impl::setEof()
{
    firstPending = false;
    st = St::Eof;
    pos = -1;
    eofFlag = true;
    bofFlag = isEmpty();
}

void Recordset::Impl::moveFirst()
{
    cancelEdit();
    if (const auto f = first())
        setCurrent(*f);
    else
        setBof();
}

void Recordset::Impl::moveLast()
{
    cancelEdit();
    if (const auto l = last())
        setCurrent(*l);
    else
        setEof();
}

void Recordset::Impl::moveNext()
{
    cancelEdit();
    switch (st) {
    case St::Bof:
        if (const auto f = first())
            setCurrent(*f);
        else
            setBof();
        return;
    case St::Eof:
        return;
    case St::Record:
    case St::Deleted:
        if (const auto n = step(cur, pos, st == St::Deleted, true))
            setCurrent(*n);
        else
            setEof();
        return;
    }
}

void Recordset::Impl::movePrevious()
{
    cancelEdit();
    switch (st) {
    case St::Eof:
        if (const auto l = last())
            setCurrent(*l);
        else
            setEof();
        return;
    case St::Bof:
        return;
    case St::Record:
    case St::Deleted:
        if (const auto n = step(cur, pos, st == St::Deleted, false))
            setCurrent(*n);
        else
            setBof();
        return;
    }
}

int Recordset::Impl::currentPos()
{
    if (st != St::Record)
        return -1;
    // Moves in table order can leave the position unknown, so it is worked out here, when asked
    // for, and kept.
    if (pos < 0)
        pos = posOf(cur);
    return pos;
}
