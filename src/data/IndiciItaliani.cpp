// The indexes in the program's Italian order: one for each declared index
// with a text field, on the same fields with the texts in the collation,
// so that SQLite walks it for a list's order and its searches. An archive
// without them gets them at its first start with this program, and one
// whose indexes name another version of the collation has those rebuilt;
// so do those on another version of the identifier form.
#include <QRegularExpression>

#include "ChiaveIdentificativo.h"
#include "Collazione.h"
#include "DataInternal.h"
#include "SqlFunctions.h"

namespace dataimpl {

namespace {

bool testoDaOrdinare(const FieldDef *f)
{
    return f && (f->type == FieldType::Text || f->type == FieldType::Memo);
}

} // namespace

QString collatedIndexName(const QString &table, const QString &index)
{
    return table + QLatin1Char('.') + index + QLatin1Char('.') + QLatin1String(collazione::kNome);
}

QStringList collatedIndexStatements(const TableDef &t, const QString &tableName, QSet<QString> &existing)
{
    QStringList out;
    for (const IndexDef &ix : t.indexes) {
        QStringList cols;
        bool anyText = false;
        for (const QString &c : ix.fields) {
            const FieldDef *f = t.field(c);
            QString col = quoteIdent(f ? f->name : c);
            if (testoDaOrdinare(f)) {
                col += QStringLiteral(" COLLATE ") + QLatin1String(sqlfn::kCollation);
                anyText = true;
            }
            cols.append(col);
        }
        if (!anyText)
            continue;
        // Never unique: the declared index keeps the uniqueness it always had.
        const QString n = collatedIndexName(tableName, ix.name);
        if (existing.contains(n.toCaseFolded()))
            continue;
        existing.insert(n.toCaseFolded());
        out.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(quoteIdent(n), quoteIdent(tableName), cols.join(QStringLiteral(", "))));
    }
    return out;
}

QString identifierIndexName(const QString &table, const QString &column)
{
    return table + QLatin1Char('.') + column + QStringLiteral(".chiave");
}

QStringList staleCollationDrops(const QList<QPair<QString, QString>> &indexes, QSet<QString> &existing)
{
    static const QRegularExpression named(
        QStringLiteral("\\bCOLLATE\\s+[\"'`\\[]?%1(\\d+)\\b").arg(QLatin1String(collazione::kPrefissoNome)),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression form(
        QStringLiteral("\\b%1(\\d+)\\s*\\(").arg(QLatin1String(chiaveid::kPrefissoFunzione)),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const auto &[name, sql] : indexes) {
        bool stale = false;
        for (auto it = named.globalMatch(sql); it.hasNext();)
            stale = stale || it.next().captured(1).toInt() != collazione::kVersione;
        for (auto it = form.globalMatch(sql); it.hasNext();)
            stale = stale || it.next().captured(1).toInt() != chiaveid::kVersione;
        if (!stale)
            continue;
        existing.remove(name.toCaseFolded());
        out.append(QStringLiteral("DROP INDEX %1").arg(quoteIdent(name)));
    }
    return out;
}

} // namespace dataimpl
