#include "TargaPratica.h"

#include <QDir>
#include <QFile>

#include "Allegati.h"
#include "CambioFattura.h"
#include "Database.h"
#include "Recordset.h"

namespace pratica {

namespace {

QString chiaveTarga(const QString &t)
{
    return t.trimmed().toUpper().remove(QLatin1Char(' '));
}

const QString kPratiche = QStringLiteral("Pratiche.mdb");
const QString kPratica = QStringLiteral("Pratica");

} // namespace

CambioTarga pianoCambioTarga(Database &pratiche, const QVariant &idPratica, const QString &nuovaTarga)
{
    CambioTarga c;
    legami::Riga prima;
    {
        auto rs = pratiche.openRecordset(QStringLiteral("select * from [Pratica] where [IdPratica] = ?"),
                                         RecordsetType::Snapshot, {idPratica});
        if (rs->eof())
            return c;
        prima = legami::rigaCorrente(*rs);
    }
    c.vecchia = prima.value(QStringLiteral("Targa")).toString().trimmed();
    c.nuova = nuovaTarga.trimmed();
    if (chiaveTarga(c.vecchia) == chiaveTarga(c.nuova)) {
        c.vecchia = c.nuova;
        return c;
    }
    legami::Riga dopo = prima;
    dopo.insert(QStringLiteral("Targa"), c.nuova);
    c.cambio = legami::pianoDelCambio(kPratiche, kPratica, prima, dopo);
    if (!c.cambio.rifiuto.isEmpty())
        throw DbError(QStringLiteral("La targa %1 non si può cambiare in %2.\n%3")
                          .arg(c.vecchia, c.nuova, c.cambio.rifiuto));
    return c;
}

void salvaConCambioTarga(Database &pratiche, const CambioTarga &c,
                         const std::function<void(const std::function<void()> &segna)> &scriviPratica)
{
    if (c.cambio.vuoto())
        scriviPratica([] {});
    else
        fatture::portaCambio(pratiche, c.cambio, scriviPratica);
}

QStringList rinominaAllegati(const QString &cartellaImg, const QString &vecchia, const QString &nuova)
{
    QStringList lasciati;
    const QString da = QLatin1Char('_') + Allegati::targaSenzaSpazi(vecchia);
    const QString a = QLatin1Char('_') + Allegati::targaSenzaSpazi(nuova);
    if (Allegati::targaSenzaSpazi(vecchia).isEmpty() || Allegati::targaSenzaSpazi(nuova).isEmpty() ||
        Allegati::targaSenzaSpazi(vecchia) == Allegati::targaSenzaSpazi(nuova))
        return lasciati;
    const QDir img(cartellaImg);
    for (const QString &f : img.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const qsizetype punto = f.lastIndexOf(QLatin1Char('.'));
        if (punto < 0)
            continue;
        const QString estensione = f.mid(punto);
        if (estensione.compare(QStringLiteral(".pdf"), Qt::CaseInsensitive) != 0 &&
            estensione.compare(QStringLiteral(".jpg"), Qt::CaseInsensitive) != 0)
            continue;
        const QString base = f.left(punto);
        if (!base.endsWith(da, Qt::CaseInsensitive))
            continue;
        const QString nuovo = base.left(base.size() - da.size()) + a + estensione;
        if (img.exists(nuovo) || !QFile::rename(img.filePath(f), img.filePath(nuovo)))
            lasciati << f;
    }
    return lasciati;
}

} // namespace pratica
