/*
 * Reads a dossier's stored plate and renames the attachment files that carry a plate at the end of
 * their name. Only .pdf and .jpg files are touched, whatever the case of their extension.
 */
#include "TargaPratica.h"

#include <QDir>
#include <QFile>

#include "Allegati.h"
#include "Database.h"
#include "Recordset.h"

namespace pratica {

QString targaSalvata(Database &pratiche, const QVariant &idPratica)
{
    auto rs = pratiche.openRecordset(QStringLiteral("select [Targa] from [Pratica] where [IdPratica] = ?"),
                                     RecordsetType::Snapshot, {idPratica});
    return rs->eof() ? QString() : rs->value(QStringLiteral("Targa")).toString().trimmed();
}

QStringList rinominaAllegati(const QString &cartellaImg, const QString &vecchia, const QString &nuova)
{
    QStringList lasciati;
    const QString da = QLatin1Char('_') + Allegati::targaSenzaSpazi(vecchia);
    const QString a = QLatin1Char('_') + Allegati::targaSenzaSpazi(nuova);
    // An empty old plate would leave "_" alone as the suffix to look for, and an empty new one
    // would strip the plate from the names.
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
        // With suffixes "_AB123CD" and "_EF456GH", "fronte_AB123CD.JPG" becomes
        // "fronte_EF456GH.JPG"; the extension keeps its case.
        const QString nuovo = base.left(base.size() - da.size()) + a + estensione;
        // A taken name and a failed rename are reported alike, by the file's old name, and the
        // loop goes on.
        if (img.exists(nuovo) || !QFile::rename(img.filePath(f), img.filePath(nuovo)))
            lasciati << f;
    }
    return lasciati;
}

} // namespace pratica
