#include "Generale.h"

#include "Database.h"
#include "Format.h"

QVariant gRitenuta;
QVariant gIva;
QVariant gIvaDisabili;
QVariant gEuro;

void CaricaParametri()
{
    gRitenuta = gIva = gIvaDisabili = gEuro = QVariant();
    const DatabasePtr db = Database::open(QStringLiteral("Tabelle.mdb"));
    std::unique_ptr<Recordset> rs = db->openRecordset(QStringLiteral("Parametri"), RecordsetType::Snapshot);
    if (rs->recordCount() == 0 || (rs->bof() && rs->eof()))
        throw DbError(QStringLiteral("La tabella Parametri non contiene alcun record"));
    rs->moveLast();
    rs->moveFirst();
    gRitenuta = rs->value(QStringLiteral("Ritenuta di acconto"));
    gIva = rs->value(QStringLiteral("Iva"));
    gEuro = rs->value(QStringLiteral("Euro"));
    gIvaDisabili = rs->value(QStringLiteral("IVADisabili"));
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
