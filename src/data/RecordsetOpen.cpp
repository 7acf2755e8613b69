// Opening a recordset: the shape of a source (a table, a select one table
// serves, or any other statement read whole), kept for every open on it,
// and the recordset set up on that shape.
#include "RecordsetImpl.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "SqlFunctions.h"

using dataimpl::quoteIdent;
using dataimpl::Stmt;
using dataimpl::TableInfo;
using namespace rsimpl;

namespace {

// The kinds of the columns of `s` as the source's fields declare them.
std::vector<dataconv::Kind> kindsOf(sqlite3_stmt *s, const std::vector<rsimpl::Field> &fields)
{
    const int n = sqlite3_column_count(s);
    std::vector<dataconv::Kind> kinds(size_t(n), dataconv::Kind::Auto);
    for (int i = 0; i < n && i < int(fields.size()); ++i)
        kinds[size_t(i)] = fields[size_t(i)].kind;
    return kinds;
}

std::vector<QVariant> readRow(sqlite3_stmt *s, const std::vector<dataconv::Kind> &kinds)
{
    std::vector<QVariant> row(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        row[i] = dataconv::read(s, int(i), kinds[i]);
    return row;
}

} // namespace

void Recordset::Impl::materialise()
{
    rows.clear();
    materialCount = -1;
    materialChunk = kEnds;
    // A DISTINCT list of one table (a register drawn from the dossiers) is
    // read as its rows are shown: the first page costs a page, never every
    // row, when an index gives its order.
    static const QRegularExpression distinct(QStringLiteral("^\\s*SELECT\\s+DISTINCT\\s"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limited(QStringLiteral("\\bLIMIT\\b|;"),
                                            QRegularExpression::CaseInsensitiveOption);
    materialLazy = shape && shape->materialInfo && distinct.match(materialSql).hasMatch() &&
                   !limited.match(materialSql).hasMatch();
    if (materialLazy)
        return;
    Stmt s(dd, indexableSql(materialSql));
    bindSource(s);
    const std::vector<dataconv::Kind> kinds = kindsOf(s, fields());
    while (s.step())
        rows.push_back(readRow(s, kinds));
}

bool Recordset::Impl::materialRow(int want)
{
    if (want < 0 || (materialCount >= 0 && want >= materialCount))
        return false;
    const auto read = [this](int at) {
        return at >= 0 && at < int(rows.size()) && !rows[size_t(at)].empty();
    };
    if (read(want))
        return true;
    // On from a row read, forward or back, each stretch twice the last (a
    // pass over every row reads each once, whatever the offsets); else a
    // stretch around the row asked.
    const bool onward = read(want - 1) || read(want + 1);
    const int n = onward ? materialChunk : std::min(materialChunk, kMaxChunk);
    if (onward)
        materialChunk = std::min(materialChunk, std::numeric_limits<int>::max() / 4) * 2;
    int first = want;
    if (!read(want - 1))
        first = read(want + 1) ? std::max(0, want - n + 1) : std::max(0, want - n / 2);
    if (materialCount >= 0)
        first = std::max(0, std::min<int>(first, int(materialCount) - n));
    Stmt s(dd, indexableSql(materialSql) + QStringLiteral(" LIMIT %1 OFFSET %2").arg(p(1), p(2)));
    bindSource(s);
    s.bindInt(param(1), n);
    s.bindInt(param(2), first);
    const std::vector<dataconv::Kind> kinds = kindsOf(s, fields());
    int at = first;
    for (; s.step(); ++at) {
        if (at >= int(rows.size()))
            rows.resize(size_t(at) + 1);
        if (rows[size_t(at)].empty())
            rows[size_t(at)] = readRow(s, kinds);
    }
    // The end met: the rows end there (unless the stretch began past them).
    if (at < first + n && (at > first || first == 0)) {
        materialCount = at;
        rows.resize(size_t(at));
    } else if (at == first) {
        materialTotal();
    }
    return read(want);
}

int Recordset::Impl::materialTotal()
{
    if (materialCount < 0) {
        Stmt s(dd, QStringLiteral("SELECT count(*) FROM (%1)").arg(indexableSql(materialSql)));
        bindSource(s);
        s.step();
        materialCount = s.int64(0);
        rows.resize(size_t(materialCount));
    }
    return int(materialCount);
}

void Recordset::Impl::start()
{
    added.clear();
    clearCache();
    resetNav(false); // (which chooses the order)
    hwm = kMaxRowid;
    stopListening();
    hwmPending = mode == Mode::Natural && !live;
    listening = !live && mode != Mode::Material;
    if (listening)
        dd->listen(this);
    if (mode == Mode::Material)
        materialise();
    keepHint();
    used.assign(fields().size(), 0);
    usedList.clear();
    usedList.reserve(shape->usedHint.size());
    // (as markUsed marks each, in one pass)
    const int nFields = int(fields().size());
    for (int fi : shape->usedHint)
        if (fi >= 0 && fi < nFields && !used[size_t(fi)]) {
            used[size_t(fi)] = 1;
            usedList.push_back(fi);
        }
    // An object opened again on its source, to read the same columns, keeps
    // their layout and the texts of its reads (each made for the columns
    // used when it was, the first so many of these).
    if (usedLayout && !usedLayout->full && usedLayout->kinds.size() == usedList.size() &&
        usedLayout->slot.size() == fields().size()) {
        for (size_t k = 0; k < usedList.size(); ++k)
            if (usedLayout->slot[size_t(usedList[k])] != int(k)) {
                usedLayout.reset();
                break;
            }
    } else {
        usedLayout.reset();
    }
    if (!usedLayout) {
        std::fill(std::begin(natSqlUsed), std::end(natSqlUsed), size_t(-1));
        std::fill(std::begin(natSqlUnboundedUsed), std::end(natSqlUnboundedUsed), size_t(-1));
        endSqlUsed = size_t(-1);
        rangeSqlUsed = size_t(-1);
    }
    walkText.made = false;
    version = openVersion = dd->dataVersion();
    edit = EditMode::None;
    buf.clear();
    dirty.clear();
    // on the first record, read when first asked for
    st = St::Record;
    pos = 0;
    bofFlag = eofFlag = false;
    firstPending = true;
}

// ------------------------------------------------------------ Database

namespace {

// What the source is as SQL: a table named alone (read whole), or the
// select it translates to.
SqlText sourceText(Database::Impl *d, const QString &source)
{
    const QString trimmed = source.trimmed();
    static const QRegularExpression bare(QStringLiteral("^(\\[[^\\]]+\\]|[^\\s\\[\\]();,'\"]+)$"));
    const bool isTable =
        bare.match(trimmed).hasMatch() && !trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    if (!isTable) {
        SqlText text = d->translate(source);
        if (!text.isSelect)
            throw DbError(QStringLiteral("Il testo non è una query di selezione: %1").arg(source), 3065);
        return text;
    }
    QString name = trimmed;
    if (name.startsWith(QLatin1Char('[')))
        name = name.mid(1, name.size() - 2);
    const auto info = d->tableInfo(name);
    if (!info)
        throw DbError(QStringLiteral("La tabella %1 non esiste nel file %2.")
                          .arg(name, QDir::toNativeSeparators(d->path)),
                      3078);
    SqlText text;
    text.isSelect = text.simpleSelect = true;
    text.selectStar = true;
    text.table = info->name;
    text.fromClause = quoteIdent(info->name);
    return text;
}

// A select of one table of the file: its fields are its columns (or the
// items selected, each a column or an expression), read by rowid or by key.
void tableShape(Database::Impl *d, RecordsetShape &sh, const SqlText &text,
                const std::shared_ptr<const dataimpl::TableInfo> &info)
{
    sh.simple = true;
    sh.info = info;
    sh.table = info->name;
    sh.from = text.fromClause;
    sh.where = text.where;
    sh.order = text.orderBy;
    sh.wholeTable = sh.where.isEmpty() && sh.from == quoteIdent(info->name);
    // An index range reads its keys at once (also its count); the
    // table's own order goes by rowid a stretch at a time.
    sh.mode = sh.order.isEmpty() && !text.rangeSearch ? RecordsetShape::Mode::Natural
                                                      : RecordsetShape::Mode::Keyset;
    auto columnField = [&](const dataimpl::ColumnInfo &c, const QString &shown, const QString &expr) {
        Field f;
        f.name = shown;
        f.def = c.def;
        f.def.name = c.name;
        f.kind = c.kind;
        f.expr = expr;
        f.counter = c.rowidAlias || c.def.type == FieldType::Counter;
        f.updatable = !f.counter;
        return f;
    };
    if (text.selectStar) {
        for (const auto &c : info->cols)
            sh.addField(columnField(c, c.name, quoteIdent(c.name)));
    } else {
        for (int i = 0; i < text.items.size(); ++i) {
            const auto *c = text.itemColumns[i].isEmpty() ? nullptr : info->column(text.itemColumns[i]);
            if (c) {
                sh.addField(columnField(*c, text.itemNames[i], text.items[i]));
            } else {
                Field f;
                f.name = text.itemNames[i];
                f.def.name = f.name;
                f.def.type = text.itemTypes[i].value_or(FieldType::Memo);
                f.kind = text.itemTypes[i] ? dataconv::kindOf(*text.itemTypes[i]) : dataconv::Kind::Auto;
                f.expr = text.items[i];
                sh.addField(std::move(f));
            }
        }
    }
    // a misspelt name or a broken condition is reported on opening
    QString check = QStringLiteral("SELECT rowid");
    for (const Field &f : sh.fields)
        check += QStringLiteral(", ") + f.expr;
    check += QStringLiteral(" FROM ") + sh.from;
    if (!sh.where.isEmpty())
        check += QStringLiteral(" WHERE ") + sh.where;
    if (!sh.order.isEmpty())
        check += QStringLiteral(" ORDER BY ") + sh.order;
    Stmt validate(d, check);
}

// Any other statement (a join, a grouping, a view): read whole at the
// open; its fields as SQLite names and types them, or as the columns they
// come from.
void materialShape(Database::Impl *d, RecordsetShape &sh, const SqlText &text)
{
    sh.mode = RecordsetShape::Mode::Material;
    sh.materialSql = text.sql;
    if (sh.materialSql.endsWith(QLatin1Char(';')))
        sh.materialSql.chop(1);
    sh.table = text.tables.isEmpty() ? QString() : text.tables.first();
    if (text.tables.size() == 1)
        if (const auto ti = d->tableInfo(sh.table); ti && !ti->isView)
            sh.materialInfo = ti;
    Stmt s(d, sh.materialSql);
    const int n = sqlite3_column_count(s);
    const bool named = text.itemNames.size() == n;
    for (int i = 0; i < n; ++i) {
        Field f;
        f.name = named ? text.itemNames[i] : QString::fromUtf8(sqlite3_column_name(s, i));
        f.def.name = f.name;
        f.kind = dataconv::kindOfDecl(sqlite3_column_decltype(s, i));
        if (f.kind == dataconv::Kind::Auto && named && text.itemTypes[i])
            f.kind = dataconv::kindOf(*text.itemTypes[i]);
        if (f.kind == dataconv::Kind::Auto && named && !text.itemColumns[i].isEmpty()) {
            for (const QString &t : text.tables) {
                const auto ti = d->tableInfo(t);
                if (const auto *c = ti ? ti->column(text.itemColumns[i]) : nullptr) {
                    f.kind = c->kind;
                    f.def = c->def;
                    f.def.name = f.name;
                    break;
                }
            }
        }
        sh.addField(std::move(f));
    }
}

// What AddNew puts in a new record: each updatable field's default that
// fits it, false for a yes/no field without one.
void newRecordDefaults(RecordsetShape &sh)
{
    sh.defaults.assign(sh.fields.size(), QVariant());
    sh.hasDefault.assign(sh.fields.size(), 0);
    for (size_t i = 0; i < sh.fields.size(); ++i) {
        const Field &f = sh.fields[i];
        if (!f.updatable)
            continue;
        if (f.def.defaultValue.isValid()) {
            try {
                sh.defaults[i] = dataconv::toField(f.def, f.def.defaultValue, false);
                sh.hasDefault[i] = 1;
            } catch (const DbError &) {
                // a default that does not fit its field is left out
            }
        } else if (f.def.type == FieldType::YesNo) {
            sh.defaults[i] = false;
            sh.hasDefault[i] = 1;
        }
    }
}

std::shared_ptr<RecordsetShape> buildShape(Database::Impl *d, const QString &source)
{
    auto shape = std::make_shared<RecordsetShape>();
    RecordsetShape &sh = *shape;
    sh.text = sourceText(d, source);
    const auto info = sh.text.simpleSelect ? d->tableInfo(sh.text.table) : nullptr;
    if (info && !info->isView)
        tableShape(d, sh, sh.text, info);
    else
        materialShape(d, sh, sh.text);
    newRecordDefaults(sh);
    return shape;
}

} // namespace

std::unique_ptr<Recordset> Database::openRecordset(const QString &source, RecordsetType type,
                                                   const QVariantList &params)
{
    d->ensureSchema();
    d->loadTables(); // the shapes follow the tables
    Database::Impl::LastShape &last = d->lastShape;
    if (!last.shape || last.generation != d->namesGeneration ||
        last.source.constData() != source.constData() || last.source.size() != source.size()) {
        auto it = d->shapes.find(source);
        if (it == d->shapes.end()) {
            if (d->shapes.size() > 200)
                d->shapes.clear();
            it = d->shapes.insert(source, buildShape(d.get(), source));
        }
        last = {source, *it, d->namesGeneration};
    }
    const std::shared_ptr<RecordsetShape> shape = last.shape;
    // the object a recordset only read in table order left, else one made
    // with the parts the last one closed left (before anything is copied into them)
    auto *spare = static_cast<Recordset::Impl::Spare *>(d->recordsetSpare.get());
    std::unique_ptr<Recordset::Impl> kept = spare ? std::move(spare->whole) : nullptr;
    const bool whole = kept != nullptr;
    std::unique_ptr<Recordset> rs(
        new Recordset(whole ? std::move(kept) : std::make_unique<Recordset::Impl>()));
    Recordset::Impl &r = *rs->d;
    r.db = shared_from_this();
    r.dd = d.get();
    if (!whole)
        r.takeParts();
    // A kept object last open on the same source holds its parts already.
    const bool sameShape = whole && r.shape == shape;
    Q_ASSERT(!sameShape || (r.table == shape->table && r.from == shape->from && r.where == shape->where &&
                            r.order == shape->order && r.orderAsked == shape->order &&
                            r.materialSql == shape->materialSql && r.info == shape->info));
    r.source = source;
    if (!sameShape) {
        r.shape = shape;
        r.usedLayout.reset();
        r.fullLayout.reset();
    }
    const bool bareTable = shape->text.selectStar && shape->text.sql.isEmpty();
    if (type == RecordsetType::Table && !bareTable)
        type = RecordsetType::Dynaset;
    r.type = type;
    if (!shape->paramsKept || !sameValues(shape->paramsGiven, params)) {
        shape->paramsKept = false; // until converted: a value that does not fit throws
        shape->paramsBound = d->convertParams(shape->text, params);
        Stmt::keptUtf8(shape->paramsBound, shape->paramsUtf8);
        shape->paramsGiven = params;
        shape->paramsKept = true;
    }
    r.params = shape->paramsBound;
    r.paramsUtf8 = shape->paramsUtf8;
    const int nParams = std::max<int>(shape->text.paramCount, int(params.size()));
    if (nParams != r.nParams)
        r.usedLayout.reset(); // (its statements' texts number their bounds after the parameters)
    r.nParams = nParams;
    if (!sameShape) {
        r.info = shape->info;
        r.table = shape->table;
        r.from = shape->from;
        r.where = shape->where;
        r.order = r.orderAsked = shape->order;
        r.materialSql = shape->materialSql;
    }
    r.mode = shape->mode;
    r.searchInTableOrder();
    r.updatable = shape->simple && type != RecordsetType::Snapshot;
    r.live = shape->simple && type == RecordsetType::Table;
    r.start();
    r.ordinary = true;
    return rs;
}
