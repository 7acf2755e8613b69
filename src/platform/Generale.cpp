/*
 * Keeps one process-wide copy of the working rates, refilled from the Parametri table and handed
 * out by const reference, beside small conversions for database values and text. The loader writes
 * straight into the shared copy, so a caller holding the reference sees the new values after a
 * reload.
 */
#include "Generale.h"

#include "Database.h"
#include "Format.h"

namespace {

ParametriLavoro &parametri()
{
    static ParametriLavoro p;
    return p;
}

// Null is no rate; a field that holds no number is a fault of the record.
std::optional<double> numero(const Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    if (isNull(v))
        return std::nullopt;
    try {
        return CDbl(v);
    } catch (const std::invalid_argument &) {
        throw DbError(
            QStringLiteral("Il campo %1 della tabella Parametri non contiene un numero").arg(field));
    }
}

} // namespace

const ParametriLavoro &parametriLavoro()
{
    return parametri();
}

void CaricaParametri()
{
    ParametriLavoro &p = parametri();
    // Cleared before anything is opened, so that a rate from an earlier load cannot outlive a load
    // that fails part way.
    p = ParametriLavoro();
    const DatabasePtr db = Database::open(QStringLiteral("Tabelle.mdb"));
    std::unique_ptr<Recordset> rs = db->openRecordset(QStringLiteral("Parametri"), RecordsetType::Snapshot);
    if (rs->recordCount() == 0 || (rs->bof() && rs->eof()))
        throw DbError(QStringLiteral("La tabella Parametri non contiene alcun record"));
    rs->moveLast();
    rs->moveFirst();
    p.ritenuta = numero(*rs, QStringLiteral("Ritenuta di acconto"));
    p.iva = numero(*rs, QStringLiteral("Iva"));
    // A number read as a flag: 0 gives false, 1 or -1 gives true, and null leaves it unset.
    if (const std::optional<double> euro = numero(*rs, QStringLiteral("Euro")))
        p.euro = *euro != 0;
    p.ivaDisabili = numero(*rs, QStringLiteral("IVADisabili"));
    rs->close();
}

QString StrNonNull(const QVariant &v)
{
    return isNull(v) ? QString() : CStr(v);
}

QVariant VarNonNull(const QVariant &v)
{
    return isNull(v) ? QVariant(QStringLiteral("")) : v;
}

QString TogliSpazi(QString &text)
{
    // For "a b" followed by two blanks, end drops from 5 to 3: the caller's text becomes "a b" and
    // the result "ab".
    int end = int(text.size());
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            result += c;
    return result;
}

QString RaddoppiaApici(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\''), QStringLiteral("''"));
    return result;
}
