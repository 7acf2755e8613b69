// Long random walks over recordsets checked step by step against a plain
// list of rows: positions, both ends, finds, deletes, adds and requery.
#include <QRandomGenerator>
#include <map>

#include "DataTestUtil.h"

using datatest::DataTest;

namespace {

struct Row {
    int n;
    QString testo;
    int gruppo;
};

// The model never parses sql: rebuild, belongs and the add branches of the walk follow the flags
// alone. A new source must therefore carry flags that match its where and order by clauses, or the
// model and the recordset drift apart.
struct Source {
    const char *sql;
    RecordsetType type;
    bool sorted;     // order by Testo desc
    bool filtered;   // Gruppo <> 3
    bool seesOthers; // rows added elsewhere appear without requery
};

// GoogleTest picks this overload up by argument lookup and uses it to print the parameter. A
// dynaset gets no suffix.
void PrintTo(const Source &s, std::ostream *os)
{
    *os << s.sql
        << (s.type == RecordsetType::Table      ? " (table)"
            : s.type == RecordsetType::Snapshot ? " (snapshot)"
                                                : "");
}

// Each step applies one operation to the recordset and its counterpart to this model, then check
// compares the two. The model's state has to change in the same step as the recordset, because
// later steps build on it.
class Walk : public DataTest, public ::testing::WithParamInterface<Source>
{
protected:
    // Deleted is the gap left by a removed row: at neither end, yet with no values to read.
    enum class St { Record, Bof, Eof, Deleted };

    std::map<qint64, Row> table; // every stored row by rowid
    std::vector<qint64> members; // the recordset's rows in order
    St st = St::Bof;
    // Means something only in Record, where it is the current row, and in Deleted, where it is the
    // place the next row has slid into. At Bof and Eof it may be stale, so next, previous and find
    // set it afresh from there.
    int idx = -1;
    // Shared by insertRow and the AddNew branch, so N is unique across the table and is enough to
    // identify a row in check.
    int nextN = 1;

    bool belongs(const Row &r) const { return !GetParam().filtered || r.gruppo != 3; }

    void rebuild()
    {
        members.clear();
        for (const auto &[id, r] : table)
            if (belongs(r))
                members.push_back(id);
        // Iterating the map has already given rowid order, which the stable sort would keep among
        // equal texts.
        if (GetParam().sorted)
            std::stable_sort(members.begin(), members.end(),
                             [&](qint64 a, qint64 b) { return table[a].testo > table[b].testo; });
        if (members.empty()) {
            st = St::Bof;
            idx = -1;
        } else {
            st = St::Record;
            idx = 0;
        }
    }

    qint64 insertRow(int gruppo)
    {
        const int n = nextN++;
        // 7919 shares no factor with 100000, so the texts do not repeat for the first 100000
        // numbers, and they are not in the order of N: 1 gives t07919, 2 gives t15838, 13 gives
        // t02947.
        const QString testo = QStringLiteral("t%1").arg((n * 7919) % 100000, 5, 10, QLatin1Char('0'));
        db->execute(QStringLiteral("INSERT INTO Righe (N, Testo, Gruppo) VALUES (?, ?, ?)"),
                    {n, testo, gruppo});
        const qint64 id = db->scalar(QStringLiteral("select max(rowid) from Righe")).toLongLong();
        // Only the table is updated here. Whether the row also joins members is left to the
        // caller, since most sources don't show it before a requery.
        table[id] = Row{n, testo, gruppo};
        return id;
    }

    // Asking the position settles it, so it is asked only now and then.
    void check(Recordset &rs, const QString &what, bool askPosition)
    {
        SCOPED_TRACE(what.toStdString());
        const bool empty = members.empty();
        switch (st) {
        case St::Record:
            ASSERT_FALSE(rs.bof());
            ASSERT_FALSE(rs.eof());
            ASSERT_EQ(rs.value(QStringLiteral("N")).toInt(), table[members[size_t(idx)]].n);
            if (askPosition) {
                ASSERT_EQ(rs.absolutePosition(), idx);
            }
            break;
        case St::Bof:
            ASSERT_TRUE(rs.bof());
            // An empty recordset is at both ends at once, so the other end is expected exactly
            // when there are no members.
            ASSERT_EQ(rs.eof(), empty);
            break;
        case St::Eof:
            ASSERT_TRUE(rs.eof());
            ASSERT_EQ(rs.bof(), empty);
            break;
        case St::Deleted:
            ASSERT_FALSE(rs.bof());
            ASSERT_FALSE(rs.eof());
            ASSERT_THROW(rs.value(0), DbError);
            break;
        }
    }

    void next()
    {
        // Deleted has no branch because its idx already names the following row. With five rows,
        // removing index 2 leaves old row 3 at index 2, and that is where next lands. If the last
        // row was removed, idx equals the size and the result is Eof.
        if (st == St::Bof)
            idx = 0;
        else if (st == St::Record)
            ++idx;
        else if (st == St::Eof)
            return;
        if (idx < int(members.size()))
            st = St::Record;
        else
            st = St::Eof;
    }

    void previous()
    {
        if (st == St::Eof)
            idx = int(members.size()) - 1;
        else if (st == St::Record || st == St::Deleted)
            --idx;
        else
            return;
        // From Eof on an empty list idx becomes -1, which gives Bof.
        st = idx >= 0 ? St::Record : St::Bof;
    }

    // Model of FindFirst/Next/Previous/Last on Gruppo = g.
    bool find(int how, int g)
    {
        int from = 0, step = 1;
        switch (how) {
        case 0: // first
            from = 0;
            break;
        case 1: // next
            if (st == St::Eof)
                return false;
            // From a record the search starts after it, from a gap at the gap itself: at idx 4
            // that is 5 for Record but 4 for Deleted, where the row now at 4 has not been visited
            // yet.
            from = st == St::Bof ? 0 : st == St::Deleted ? idx : idx + 1;
            break;
        case 2: // previous
            if (st == St::Bof)
                return false;
            from = st == St::Eof ? int(members.size()) - 1 : idx - 1;
            step = -1;
            break;
        default: // last
            from = int(members.size()) - 1;
            step = -1;
        }
        for (int k = from; k >= 0 && k < int(members.size()); k += step)
            if (table[members[size_t(k)]].gruppo == g) {
                st = St::Record;
                idx = k;
                return true;
            }
        // A failed search leaves st and idx alone, so the check that follows also proves that the
        // recordset stayed where it was.
        return false;
    }
};

TEST_P(Walk, AgreesWithAPlainList)
{
    // RUK_WALK_SEED explores other walks.
    QRandomGenerator rnd(qEnvironmentVariableIsSet("RUK_WALK_SEED")
                             ? qEnvironmentVariableIntValue("RUK_WALK_SEED")
                             : 20240611);
    {
        Database::Transaction tx(*db);
        for (int i = 0; i < 1500; ++i)
            insertRow(int(rnd.bounded(7)));
        tx.commit();
    }
    auto rs = db->openRecordset(QString::fromUtf8(GetParam().sql), GetParam().type);
    rebuild();
    check(*rs, QStringLiteral("open"), true);
    const bool canWrite = GetParam().type != RecordsetType::Snapshot;
    std::vector<QByteArray> marks;
    std::vector<qint64> markIds;
    for (int step = 0; step < 4000; ++step) {
        const int op = int(rnd.bounded(100));
        QString what = QStringLiteral("step %1 op %2").arg(step).arg(op);
        // The first branch whose range and guard both hold takes the draw, so a failed guard
        // passes it on rather than wasting it. For example, op 62 on a deleted record goes to
        // AddNew, and on a snapshot to a row inserted from elsewhere.
        if (op < 20) {
            rs->moveNext();
            next();
        } else if (op < 32) {
            rs->movePrevious();
            previous();
        } else if (op < 35) {
            rs->moveFirst();
            st = members.empty() ? St::Bof : St::Record;
            idx = members.empty() ? -1 : 0;
        } else if (op < 38) {
            rs->moveLast();
            st = members.empty() ? St::Eof : St::Record;
            idx = int(members.size()) - 1;
        } else if (op < 43 && !members.empty()) {
            const int p = int(rnd.bounded(quint32(members.size())));
            rs->setAbsolutePosition(p);
            st = St::Record;
            idx = p;
        } else if (op < 50) {
            // Reaches up to three places past the last row, where an invalid value is expected.
            // Reading by position must not move the current record, which check confirms.
            const int p = int(rnd.bounded(quint32(members.size() + 3)));
            const QVariant v = rs->valueAt(p, rs->fieldIndex(QStringLiteral("n")));
            if (p < int(members.size()))
                ASSERT_EQ(v.toInt(), table[members[size_t(p)]].n) << what.toStdString() << " at " << p;
            else
                ASSERT_FALSE(v.isValid()) << what.toStdString();
        } else if (op < 53) {
            ASSERT_EQ(rs->recordCount(), int(members.size())) << what.toStdString();
        } else if (op < 60) {
            const int how = int(rnd.bounded(4));
            // Stored groups run from 0 to 6, so 7 is a search that must fail.
            const int g = int(rnd.bounded(8));
            const QString crit = QStringLiteral("Gruppo = ?");
            bool ok = false;
            switch (how) {
            case 0:
                ok = rs->findFirst(crit, {g});
                break;
            case 1:
                ok = rs->findNext(crit, {g});
                break;
            case 2:
                ok = rs->findPrevious(crit, {g});
                break;
            default:
                ok = rs->findLast(crit, {g});
            }
            // This call also moves the model, so it has to run exactly once for each find on the
            // recordset.
            ASSERT_EQ(ok, find(how, g)) << what.toStdString() << " find " << how << " " << g;
            ASSERT_EQ(rs->noMatch(), !ok);
        } else if (op < 66 && st == St::Record && canWrite) {
            rs->remove();
            // The rowid is taken from members, so the table entry has to go before the members
            // entry.
            table.erase(members[size_t(idx)]);
            members.erase(members.begin() + idx);
            st = St::Deleted;
        } else if (op < 71 && canWrite) {
            rs->addNew();
            const int n = nextN++;
            const int g = int(rnd.bounded(7));
            const QString testo = QStringLiteral("t%1").arg((n * 7919) % 100000, 5, 10, QLatin1Char('0'));
            rs->setValue(QStringLiteral("N"), n);
            rs->setValue(QStringLiteral("Testo"), testo);
            rs->setValue(QStringLiteral("Gruppo"), g);
            rs->update();
            const qint64 id = db->scalar(QStringLiteral("select max(rowid) from Righe")).toLongLong();
            table[id] = Row{n, testo, g};
            // Added even when its group is 3 and the source filters that out: the row stays
            // visible until rebuild drops it. The current position does not change.
            members.push_back(id); // shown at the end until requery
        } else if (op < 74) {
            const qint64 id = insertRow(int(rnd.bounded(7)));
            if (GetParam().seesOthers && belongs(table[id]))
                members.push_back(id);
        } else if (op < 78 && st == St::Record) {
            marks.push_back(rs->bookmark());
            markIds.push_back(members[size_t(idx)]);
        } else if (op < 82 && !marks.empty()) {
            const size_t k = rnd.bounded(quint32(marks.size()));
            // Looked up by rowid, since requery, deletes and adds may have shifted the row. A row
            // no longer listed must make setBookmark throw and leave the position as it was.
            const auto it = std::find(members.begin(), members.end(), markIds[k]);
            if (it == members.end()) {
                ASSERT_THROW(rs->setBookmark(marks[k]), DbError) << what.toStdString();
            } else {
                rs->setBookmark(marks[k]);
                st = St::Record;
                idx = int(it - members.begin());
            }
        } else if (op < 84) {
            const int k = int(rnd.bounded(41)) - 20;
            if (st == St::Record) {
                rs->move(k);
                // k runs from -20 to 20. From idx 5, -8 gives -3 and so Bof, while 0 stays on the
                // row.
                const int target = idx + k;
                if (k == 0) {
                } else if (target < 0) {
                    st = St::Bof;
                } else if (target >= int(members.size())) {
                    st = St::Eof;
                } else {
                    idx = target;
                }
            }
        } else if (op < 86) {
            rs->requery();
            rebuild();
        } else if (op < 90 && st == St::Record && canWrite) {
            rs->edit();
            const QString testo = QStringLiteral("e%1").arg(step);
            rs->setValue(QStringLiteral("Testo"), testo);
            rs->update();
            // Only the text changes. In a sorted source the row keeps its place until a requery,
            // so members is not sorted again.
            table[members[size_t(idx)]].testo = testo;
            ASSERT_EQ(rs->value(QStringLiteral("Testo")), testo);
        } else {
            continue;
        }
        check(*rs, what, rnd.bounded(5) == 0);
        // A failed ASSERT inside check returns from check only. Without this the walk would go on
        // with a model that no longer matches.
        if (HasFatalFailure())
            return;
    }
}

// The cases are named by index because GoogleTest does not accept spaces or symbols, as the SQL
// has them, in test names.
INSTANTIATE_TEST_SUITE_P(Sources, Walk,
                         ::testing::Values(Source{"Righe", RecordsetType::Dynaset, false, false, false},
                                           Source{"Righe", RecordsetType::Table, false, false, true},
                                           Source{"select * from Righe where Gruppo <> 3",
                                                  RecordsetType::Dynaset, false, true, false},
                                           Source{"select * from Righe where Gruppo <> 3 order by Testo desc",
                                                  RecordsetType::Dynaset, true, true, false},
                                           Source{"select * from Righe order by Testo desc",
                                                  RecordsetType::Snapshot, true, false, false}),
                         [](const auto &testInfo) { return std::to_string(testInfo.index); });

} // namespace
