#include "VerificaCaselle.h"

#include <QRegularExpression>
#include <limits>

#include <QLineEdit>

#include "Conversions.h"
#include "DataControl.h"
#include "Importo.h"
#include "MsgBox.h"

namespace verificacaselle {

namespace {

std::optional<QString> data(const QString &t)
{
    // A date box holds a day, not a day and a time.
    if (t.contains(QLatin1Char(' ')))
        return std::nullopt;
    const std::optional<QDate> d = parseDate(t);
    if (!d || !d->isValid())
        return std::nullopt;
    return dataconv::formatDate(*d);
}

std::optional<QString> ora(const QString &t)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})[:.](\\d{2})$"));
    const QRegularExpressionMatch m = forma.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime o(m.captured(1).toInt(), m.captured(2).toInt());
    if (!o.isValid())
        return std::nullopt;
    return o.toString(QStringLiteral("hh:mm"));
}

std::optional<QString> meseAnno(const QString &t)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int mese = m.captured(1).toInt();
    int anno = m.captured(2).toInt();
    if (m.captured(2).size() == 2)
        anno += anno < 30 ? 2000 : 1900; // as two-digit years of dates read
    if (mese < 1 || mese > 12 || anno < 1900)
        return std::nullopt;
    return QStringLiteral("%1/%2").arg(mese, 2, 10, QLatin1Char('0')).arg(anno);
}

std::optional<QString> chilometri(const QString &t)
{
    // Digits, grouped by thousands points or not ("45.000", "45000").
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,3}(\\.\\d{3})+|\\d+)$"));
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    // Stored as a whole number of the archive: no more than it holds.
    bool ok = false;
    const qint64 n = QString(t).remove(QLatin1Char('.')).toLongLong(&ok);
    if (!ok || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return t;
}

} // namespace

std::optional<QString> normalizza(Tipo tipo, const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return QString();
    switch (tipo) {
    case Tipo::Importo: {
        const std::optional<Currency> c = importo::leggi(t);
        if (!c)
            return std::nullopt;
        return importo::mostra(*c);
    }
    case Tipo::Data:
        return data(t);
    case Tipo::Ora:
        return ora(t);
    case Tipo::MeseAnno:
        return meseAnno(t);
    case Tipo::Chilometri:
    case Tipo::Quantita:
        return chilometri(t);
    }
    return std::nullopt;
}

QString messaggio(Tipo tipo, const QString &casella, const QString &testo)
{
    QString cosa;
    switch (tipo) {
    case Tipo::Importo:
        cosa = QStringLiteral("Importo non valido");
        break;
    case Tipo::Data:
        return dataconv::notADate(casella, testo);
    case Tipo::Ora:
        cosa = QStringLiteral("Ora non valida (hh:mm)");
        break;
    case Tipo::MeseAnno:
        cosa = QStringLiteral("Scadenza non valida (mm/aaaa)");
        break;
    case Tipo::Chilometri:
        cosa = QStringLiteral("Chilometri non validi");
        break;
    case Tipo::Quantita:
        cosa = QStringLiteral("Numero non valido");
        break;
    }
    return QStringLiteral("%1 nella casella \"%2\": %3 !!!").arg(cosa, casella, testo.trimmed());
}

std::optional<Errore> verifica(const QList<Controllo> &controlli, const std::function<QString(int)> &testo,
                               QList<std::pair<int, QString>> *verificati)
{
    for (const Controllo &c : controlli) {
        const QString t = testo(c.casella);
        const std::optional<QString> valido = normalizza(c.tipo, t);
        if (!valido)
            return Errore{c.casella, messaggio(c.tipo, c.nome, t)};
        verificati->append({c.casella, *valido});
    }
    return std::nullopt;
}

bool controlla(const QList<CasellaFinestra> &caselle)
{
    for (const CasellaFinestra &c : caselle) {
        if (!c.box || normalizza(c.tipo, c.box->text()))
            continue;
        MsgBox(messaggio(c.tipo, c.nome, c.box->text()), vb::Exclamation);
        c.box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void registra(DataControl &dati, const QList<CasellaFinestra> &caselle)
{
    dati.addCheck([caselle] { return controlla(caselle); });
}

} // namespace verificacaselle
