/*
 * Reads the company's details from the Intestazione table and prints them as a letterhead block,
 * or prints a picture in their place. Database errors end as empty fields or an empty Emittente,
 * so the printing code has only empty text to test for. The picture is tried first, then the name,
 * and the remaining lines are laid out downwards from it.
 */
#include "Emittente.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

#include "Database.h"
#include "Marchio.h"
#include "Recordset.h"
#include "Stampa.h"

namespace {

// A column that cannot be read costs only its own text: the error stops here and the other fields
// are still filled.
QString campo(Recordset &rs, const char *nome)
{
    try {
        const QVariant v = rs.value(QString::fromUtf8(nome));
        return v.isNull() ? QString() : v.toString();
    } catch (const DbError &) {
        return {};
    }
}

} // namespace

Emittente emittenteDellaDitta()
{
    Emittente h;
    try {
        auto rs = Database::open(QStringLiteral("Tabelle.mdb"))
                      ->openRecordset(QStringLiteral("Intestazione"), RecordsetType::Snapshot);
        if (rs->eof())
            return h;
        // The values fill Emittente by position, so their order has to follow the order of its
        // fields.
        h = {campo(*rs, "Ragione Sociale"), campo(*rs, "Nome"),      campo(*rs, "Cognome"),
             campo(*rs, "Indirizzo"),       campo(*rs, "Civico"),    campo(*rs, "CAP"),
             campo(*rs, "Città"),           campo(*rs, "Provincia"), campo(*rs, "Partita iva"),
             campo(*rs, "Codice Fiscale")};
    } catch (const DbError &) {
        // No company header: the page names nobody rather than failing.
    }
    return h;
}

QImage marchioAttuale()
{
    return marchioDellaDitta(QDir(Database::folder()).filePath(QStringLiteral("Marchio.bmp")));
}

float StampaEmittente(Stampa &s, float x, float y, float larghezza, float altezza, const Emittente &h,
                      const QImage &logo)
{
    if (!logo.isNull()) {
        // At its own size (96 dots per inch), never beyond its room.
        const float w = std::min(larghezza, logo.width() * 25.4f / 96.0f);
        const float a = std::min(altezza, logo.height() * 25.4f / 96.0f);
        s.PrintPicture(x, y, logo, a, w);
        return a;
    }
    QString nome = h.ragioneSociale.trimmed();
    // The outer trim drops the joining blank when either part is missing. With both missing
    // nothing is printed, so an address never stands without a name.
    if (nome.isEmpty())
        nome = QString(h.cognome.trimmed() + QLatin1Char(' ') + h.nome.trimmed()).trimmed();
    if (nome.isEmpty())
        return 0;
    const QStringList righe = {
        QString(h.indirizzo.trimmed() + QLatin1Char(' ') + h.civico.trimmed()).trimmed(),
        QStringList{h.cap.trimmed(), h.citta.trimmed(), h.provincia.trimmed()}
            .join(QLatin1Char(' '))
            .trimmed(),
        h.partitaIva.trimmed().isEmpty() ? QString() : QStringLiteral("P.Iva: ") + h.partitaIva.trimmed(),
        h.codiceFiscale.trimmed().isEmpty() ? QString()
                                            : QStringLiteral("Cod.Fisc.: ") + h.codiceFiscale.trimmed(),
    };
    s.FontName(QStringLiteral("Arial"));
    s.FontItalic(false);
    s.FontUnderline(false);
    s.FontBold(true);
    s.Fontsize(12);
    // A line that wraps moves the ones below it down.
    const auto riga = [&](float yRiga, const QString &t, float passo) {
        const int n = s.PrintBox(x, yRiga, larghezza, t, Stampa::BoxAlign::Left, 2, Stampa::BoxFit::Shrink);
        // A text on two lines adds one PassoRiga to passo; the max keeps a count of 0 from moving
        // the next line up.
        return yRiga + float(std::max(n, 1) - 1) * s.PassoRiga() + passo;
    };
    float yRiga = riga(y + 3, nome, 6);
    s.FontBold(false);
    s.Fontsize(9);
    // With no further line to print, a name on one line gives a height of 3 + 6 = 9 mm.
    float fine = yRiga;
    for (const QString &r : righe) {
        if (r.isEmpty())
            continue;
        fine = yRiga + s.PassoRiga();
        yRiga = riga(yRiga, r, 4.5f);
    }
    return fine - y;
}

QString nomeDaParti(std::initializer_list<QString> parti)
{
    QStringList pieni;
    for (const QString &p : parti)
        if (const QString t = p.trimmed(); !t.isEmpty())
            pieni << t;
    return pieni.join(QLatin1Char(' '));
}
