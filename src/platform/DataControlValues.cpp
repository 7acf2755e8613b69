// The data control's value conversion: the text of a bound box read for
// its field's kind, and what kind a field is.
#include "DataControlPrivate.h"

#include <QRegularExpression>
#include <cmath>

#include "Format.h"
#include "Importo.h"
#include "VerificaCaselle.h"

using namespace datacontrolimpl;

namespace {

// The table a record source reads: the name itself, or the first table
// after FROM in an SQL text.
QString tableOf(const QString &source)
{
    const QString s = source.trimmed();
    static const QRegularExpression plain(QStringLiteral("^\\[?([^\\[\\]]+?)\\]?$"));
    if (!s.contains(QLatin1Char(' '))) {
        const auto m = plain.match(s);
        return m.hasMatch() ? m.captured(1) : s;
    }
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+(?:\\[([^\\]]+)\\]|([A-Za-z0-9_]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(s);
    if (!m.hasMatch())
        return {};
    return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
}

// The file's name without its folder and its last extension, as a view
// (a grid asks for every column's kind: no copy made).
QStringView completeBaseName(const QString &path)
{
    QStringView n(path);
    n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = n.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? n : n.left(dot);
}

bool sameDatabase(const QString &a, const QString &b)
{
    return completeBaseName(a).compare(completeBaseName(b), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace datacontrolimpl {

bool truthy(const QVariant &v)
{
    if (v.userType() == QMetaType::Bool)
        return v.toBool();
    if (v.userType() == QMetaType::QString)
        return parseYesNo(v.toString()).value_or(false);
    if (IsNumeric(v))
        return CDbl(v) != 0;
    return v.toBool();
}

} // namespace datacontrolimpl

const DataControl::Impl::Declared &DataControl::Impl::declaredTables() const
{
    const QString dbName = db ? db->name() : databaseName;
    const quint64 catalogo = Schema::generation();
    if (declared.read && declared.generation == catalogo && declared.database == dbName &&
        declared.source == recordSource)
        return declared;
    declared = Declared{catalogo, dbName, recordSource, {}, {}, true};
    const QString table = tableOf(recordSource);
    for (const QString &n : Schema::databases())
        if (sameDatabase(n, dbName))
            for (const TableDef &t : Schema::tables(n)) {
                if (!table.isEmpty() && t.name.compare(table, Qt::CaseInsensitive) == 0)
                    declared.own.append(t);
                declared.all.append(t);
            }
    return declared;
}

std::optional<FieldType> DataControl::Impl::fieldType(const QString &field) const
{
    const Declared &d = declaredTables();
    for (const QList<TableDef> *tables : {&d.own, &d.all})
        for (const TableDef &t : *tables)
            if (const FieldDef *f = t.field(field))
                return f->type;
    // A field the catalogue does not know: go by the value it holds.
    if (rs) {
        try {
            const QVariant v = rs->value(field);
            if (v.userType() == qMetaTypeId<Currency>())
                return FieldType::Currency;
            switch (v.userType()) {
            case QMetaType::Bool:
                return FieldType::YesNo;
            case QMetaType::Int:
            case QMetaType::LongLong:
                return FieldType::Long;
            case QMetaType::Double:
                return FieldType::Double;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
                return FieldType::DateTime;
            case QMetaType::QString:
                return FieldType::Text;
            default:
                break;
            }
        } catch (const DbError &) {
            // Not in the record either: its kind is unknown.
        }
    }
    return std::nullopt;
}

std::optional<FieldType> DataControl::fieldType(const QString &field) const
{
    return d->fieldType(field);
}

QVariant DataControl::valueForField(const QString &field, const QString &text) const
{
    if (text.isEmpty())
        return QVariant();
    const std::optional<FieldType> type = d->fieldType(field);
    if (!type)
        return text;
    auto invalid = [&]() -> DbError {
        // The box's caption where a bound box has one: the operator never sees field names.
        QString name = field;
        for (const Binding &b : d->bindings)
            if (b.field.compare(field, Qt::CaseInsensitive) == 0)
                if (const QString caption = verificacaselle::nomeCasella(b.control); !caption.isEmpty()) {
                    name = caption;
                    break;
                }
        // In the one wording of a refused box; a date box says the form it
        // wants: a card's "12/2026" is no date.
        QString cosa = QStringLiteral("Numero non valido");
        if (*type == FieldType::DateTime)
            return DbError(dataconv::notADate(name, text));
        if (*type == FieldType::Currency)
            cosa = QStringLiteral("Importo non valido");
        else if (*type == FieldType::YesNo)
            cosa = QStringLiteral("Valore non valido (Sì o No)");
        return DbError(QStringLiteral("%1 nella casella \"%2\": %3 !!!").arg(cosa, name, text.trimmed()));
    };
    if (*type != FieldType::Text && *type != FieldType::Memo && text.trimmed().isEmpty())
        return QVariant(); // blanks are no value, as the record reads them
    switch (*type) {
    case FieldType::Text:
    case FieldType::Memo:
        return text;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: {
        const auto n = parseNumber(text);
        if (!n || std::fabs(*n) > 9.0e18) // beyond any whole-number field
            throw invalid();
        return QVariant(qlonglong(roundHalfAway(*n, 0)));
    }
    case FieldType::Single:
    case FieldType::Double: {
        const auto n = parseNumber(text);
        if (!n)
            throw invalid();
        return QVariant(*n);
    }
    case FieldType::Currency: {
        // Every amount box stores whole cents, rounded as the boxes read them.
        const auto c = importo::leggi(text);
        if (!c)
            throw invalid();
        return QVariant::fromValue(*c);
    }
    case FieldType::DateTime: {
        const auto dt = parseDateTime(text);
        if (!dt)
            throw invalid();
        if (dt->time() == QTime(0, 0))
            return QVariant(dt->date());
        return QVariant(*dt);
    }
    case FieldType::YesNo: {
        const auto b = parseYesNo(text);
        if (!b)
            throw invalid();
        return QVariant(*b);
    }
    }
    return text;
}
