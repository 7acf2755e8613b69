#pragma once
// What every recordset on one source shares (private to src/data), made
// once per source by buildShape and kept by the connection.
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "DataInternal.h"
#include "Recordset.h"
#include "RecordsetRows.h"

namespace rsimpl {

// A mask of the values a statement names: not yet learnt, or too many to tell.
constexpr quint8 kBoundUnknown = 0xff, kBoundAll = 0x80;

// One term of an order: its expression and direction.
struct OrderTerm {
    QString expr;
    bool desc = false;
};
// The order's terms, split at the commas outside brackets, quotes and calls.
QStringList orderTerms(const QString &order);

struct Field {
    QString name; // as the recordset shows it
    FieldDef def; // def.name is the stored column when updatable
    dataconv::Kind kind = dataconv::Kind::Auto;
    QString expr; // what selects it
    bool updatable = false;
    bool counter = false;
};

} // namespace rsimpl

// What every recordset on one source shares: its fields, how it is read,
// and what the last one learnt (the columns it read, its write statements).
struct RecordsetShape {
    enum class Mode { Natural, Keyset, Material };
    SqlText text; // the translated source, for its parameters
    std::shared_ptr<const dataimpl::TableInfo> info;
    QString table, from, where, order, materialSql;
    // the one table a statement read whole reads, if one
    std::shared_ptr<const dataimpl::TableInfo> materialInfo;
    Mode mode = Mode::Natural;
    bool simple = false; // a table of the file: updatable unless a snapshot
    std::vector<rsimpl::Field> fields;
    QHash<QString, int> exactIdx, foldedIdx;
    std::vector<QVariant> defaults; // as AddNew sets them
    std::vector<char> hasDefault;
    // The parameters of the last open as given, and as bound (converted,
    // their texts in UTF-8): a window opens a source again with the same.
    QVariantList paramsGiven, paramsBound;
    std::vector<QByteArray> paramsUtf8;
    bool paramsKept = false;
    std::vector<int> usedHint;           // columns the last recordset read
    QHash<QByteArray, QString> writeSql; // INSERT/UPDATE by changed columns
    // By field: its texts seldom recur (a plate, a number), as a recordset
    // found sharing them: the next one makes each text without trying.
    std::vector<char> textsUnshared;

    // How an order chosen is read, found once for the source: whether an
    // index serves it and its terms.
    // Only the indexes change that, and a change of the schema makes every
    // shape anew.
    struct WalkPlan {
        QString order;
        bool walkable = false;
        std::vector<rsimpl::OrderTerm> terms;
    };
    std::vector<WalkPlan> walkPlans;
    // The tables and columns a condition and an order read ("table" and
    // "table.column", case folded), by the two: what a write must not
    // touch for a list walked in that order to go on being walked.
    QHash<QString, QSet<QString>> orderReads;
    // The statements reading an end of an order, by what they select: a
    // list opened again reads its first screenful by the same text.
    struct EndSql {
        QString order, asked; // as read, and as chosen
        std::vector<int> used;
        int limit = 0;
        bool reversed = false, walked = false;
        QString sql;
    };
    std::vector<EndSql> endSqls;
    // The reads in table order by what they select, alike.
    struct NaturalSql {
        int kind = 0; // Impl::natSql's; 4 and 5 its reads from the table's end; 6.. natSqlUnbounded's
        int nParams = 0;
        std::vector<int> used;
        QString sql;
    };
    std::vector<NaturalSql> naturalSqls;
    bool wholeTable = false; // the whole of one table, without a condition

    // The order chosen last for an order asked (what indexableOrder gave),
    // and the stamps of the writes it saw: what the texts hold changes only
    // by a write, so a list opened or sorted again keeps it until one.
    struct OrderChoice {
        QString asked, order;
        quint64 version = 0;
        qint64 changes = -1, fileVersion = -1;
    };
    std::vector<OrderChoice> orderChoices;

    // The texts an order is walked by (Impl::walkText's), by the order and
    // the columns read: a list opened again walks by the same texts.
    struct WalkSql {
        QString order;
        std::vector<int> used;
        QString cols, forward, back;
    };
    std::vector<WalkSql> walkSqls;

    // Learnt by the searches on this source: the statement of a look-up's
    // few rows for the columns read, and whether its count's plan reads
    // the table through an index (as of namesGeneration).
    QString fewRowsSql;
    std::vector<int> fewRowsList;
    // The same without the rows beyond ASCII, and the column they are of
    // (SqlText::whereAsciiOnly).
    QString fewRowsAsciiSql, fewRowsPointSql; // and as one index value (SqlText::whereAsciiPoint)
    std::shared_ptr<dataimpl::AsciiColumn> asciiColumn;
    // Which parameters each of the three names (the whole, ASCII, one value),
    // for so many parameters; and whether those bound last (held here) make
    // the ASCII range one value.
    quint8 fewRowsBound[3] = {rsimpl::kBoundUnknown, rsimpl::kBoundUnknown, rsimpl::kBoundUnknown};
    qsizetype fewRowsBoundFor = -1;
    QVariantList fewRowsPointFor;
    bool fewRowsPoint = false;
    quint64 countPlanGeneration = ~quint64(0);
    int countPlanRange = 0; // Recordset::Impl::RangePlan

    // The layouts of read rows by the columns they hold, shared by the
    // recordsets on the source: an open reading the columns read before
    // makes none.
    std::vector<std::pair<std::vector<int>, std::shared_ptr<const rsimpl::Layout>>> layouts;
    // The fields found by name, by the address of the name's text: the
    // names the windows pass are mostly literals, the same text each time,
    // on every recordset they open on the source. Room for every field of
    // the widest table and more; a name is kept among four slots from its first.
    struct NameHit {
        QString name;
        int index = -1;
    };
    static constexpr size_t kNameHits = 256;
    NameHit nameHits[kNameHits];
    // Which of the four a name takes when all are taken: each in turn, so
    // that the few names a loop asks row after row stay, even two with the
    // same first slot, while those asked once (a store of every field by
    // name, before) give way.
    size_t nameHitTurn = 0;

    void addField(rsimpl::Field f)
    {
        const int i = int(fields.size());
        if (!exactIdx.contains(f.name))
            exactIdx.insert(f.name, i);
        const QString folded = f.name.toCaseFolded();
        if (!foldedIdx.contains(folded))
            foldedIdx.insert(folded, i);
        fields.push_back(std::move(f));
    }
};
