#include "ContrattoNoleggio.h"

#include "Conversions.h"
#include "Format.h"
#include "Importo.h"
#include "Stampa.h"

namespace {

enum class Forma { Testo, Data, Importo, Fisso };

struct Posto {
    float x, y;
    int casella; // txtFields index; -1 for a fixed text
    Forma forma;
    const char *prima; // fixed text before the value
    const char *dopo;  // fixed text after it
};

// Page 1, in the order the form is filled.
const Posto pagina1[] = {
    {85, 20, 0, Forma::Testo, "", ""},
    {130, 17, 2, Forma::Testo, "", ""},
    {85, 30, 1, Forma::Data, "", ""},
    {130, 27, -1, Forma::Fisso, "In caso di assistenza contattare i", ""},
    {130, 31, -1, Forma::Fisso, "nostri numeri", ""},
    {10, 41, 4, Forma::Testo, "", ""},
    {10, 46, 5, Forma::Testo, "", ""},
    {10, 51, -2, Forma::Testo, "", ""}, // postcode - town - province
    {10, 56, 9, Forma::Testo, "P. Iva: ", ""},
    {15, 67, 10, Forma::Testo, "", ""},
    {63, 67, 11, Forma::Testo, "", ""},
    {120, 67, 24, Forma::Testo, "", ""},
    {168, 67, 25, Forma::Testo, "", ""},
    {15, 76, 12, Forma::Testo, "", ""},
    {63, 76, 13, Forma::Data, "", ""},
    {120, 76, 26, Forma::Testo, "", ""},
    {168, 76, 27, Forma::Data, "", ""},
    {15, 85, 14, Forma::Testo, "", ""},
    {63, 85, 15, Forma::Testo, "", ""},
    {120, 85, 28, Forma::Testo, "", ""},
    {162, 85, 29, Forma::Testo, "", ""},
    {15, 94, -3, Forma::Testo, "", ""}, // postcode, four blanks, province
    {63, 94, 17, Forma::Testo, "", ""},
    {120, 94, 30, Forma::Testo, "", ""},
    {162, 94, 31, Forma::Testo, "", ""},
    {15, 102, 18, Forma::Testo, "", ""},
    {63, 102, 19, Forma::Testo, "", ""},
    {120, 102, 32, Forma::Testo, "", ""},
    {162, 102, 33, Forma::Testo, "", ""},
    {15, 111, 20, Forma::Testo, "", ""},
    {63, 111, 21, Forma::Testo, "", ""},
    {120, 111, 34, Forma::Testo, "", ""},
    {162, 111, 35, Forma::Testo, "", ""},
    {15, 119, 22, Forma::Testo, "", ""},
    {63, 119, 23, Forma::Testo, "", ""},
    {120, 119, 36, Forma::Testo, "", ""},
    {162, 119, 37, Forma::Testo, "", ""},
    {15, 127, 38, Forma::Testo, "", ""},
    {15, 145, 39, Forma::Testo, "", ""},
    {120, 145, 40, Forma::Testo, "", ""},
    {162, 145, 41, Forma::Testo, "", ""},
    {15, 154, 42, Forma::Testo, "", ""},
    {80, 154, 43, Forma::Testo, "", ""},
    {130, 154, 46, Forma::Testo, "", ""},
    {30, 163, 44, Forma::Testo, "", ""},
    {85, 163, 45, Forma::Testo, "", ""},
    {130, 163, 47, Forma::Testo, "", ""},
    {158, 163, -1, Forma::Fisso, "Kit di manutenzione", ""},
    {15, 172, 48, Forma::Testo, "", ""},
    {70, 172, 49, Forma::Testo, "", ""},
    {130, 172, 50, Forma::Testo, "", ""},
    {158, 172, -1, Forma::Fisso, "in dotazione", ""},
    {15, 180, 51, Forma::Testo, "", ""},
    {70, 180, 52, Forma::Testo, "", ""},
    {130, 180, 53, Forma::Testo, "", ""},
    {60, 191, 54, Forma::Testo, "", ""},
    {20, 199, 55, Forma::Testo, "", ""},
    {20, 207, 56, Forma::Testo, "", ""},
    {15, 216, 57, Forma::Testo, "", ""},
    {70, 232, 58, Forma::Importo, "€  ", ""},
    {135, 236, 65, Forma::Importo, "€  ", ""},
    {15, 245, 60, Forma::Testo, "", ""},
    {60, 245, 63, Forma::Testo, "", ""},
    {140, 245, 66, Forma::Importo, "", "% DEL VALORE AUTO"},
    {15, 254, 61, Forma::Testo, "", ""},
    {60, 254, 62, Forma::Testo, "", ""},
    {140, 254, 59, Forma::Importo, "€  ", ""},
};

QString data(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return testo;
    const auto d = parseDate(testo);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : testo;
}

} // namespace

QList<VoceContratto> vociPagina1(const DatiContrattoNoleggio &d)
{
    const auto c = [&d](int n) { return d.caselle.value(n); };
    QList<VoceContratto> voci;
    for (const Posto &p : pagina1) {
        QString valore;
        switch (p.casella) {
        case -1:
            break;
        case -2:
            valore = c(7) + QStringLiteral(" - ") + c(6) + QStringLiteral(" - ") + c(8);
            break;
        case -3:
            valore = c(16) + QStringLiteral("    ") + c(68);
            break;
        default:
            valore = c(p.casella);
            if (p.forma == Forma::Data)
                valore = data(valore);
            else if (p.forma == Forma::Importo)
                valore = importo::riscrivi(valore);
        }
        voci.append({p.x, p.y, QString::fromUtf8(p.prima) + valore + QString::fromUtf8(p.dopo)});
    }
    return voci;
}

QList<VoceContratto> vociPagina2(const DatiContrattoNoleggio &d)
{
    const QString sede = d.ragioneSociale + QStringLiteral(" ") + d.nominativo + QStringLiteral(" ") +
                         d.indirizzo + QStringLiteral(" - ") + d.cap + QStringLiteral(" - ") + d.citta +
                         QStringLiteral(" - ") + d.provincia;
    return {{24, 15, d.ragioneSociale},
            {12, 204, d.ragioneSociale},
            {49, 223, d.ragioneSociale},
            {35, 242, d.ragioneSociale},
            {9, 253, sede}};
}

QImage paginaContratto(int pagina)
{
    return QImage(QStringLiteral(":/sales/ContrattoNoleggio%1.png").arg(pagina));
}

bool StampaContrattoNoleggio(Stampa &s, const DatiContrattoNoleggio &d)
{
    // The layout is a portrait page: a printer left in landscape must not turn it.
    s.Orientation(1);
    s.PaperSize(9);
    s.Titolo(QStringLiteral("Contratto di noleggio ") + d.caselle.value(0));
    s.FontName(QStringLiteral("Cambria"));
    s.Fontsize(10);
    s.FontBold(false);
    if (!d.pagina1.isNull())
        s.PrintPicture(-1, -1, d.pagina1, 302, 213);
    if (!d.testata.isNull())
        s.PrintPicture(3, 6, d.testata, 30, 79);
    for (const VoceContratto &v : vociPagina1(d))
        if (!v.testo.isEmpty())
            s.PrintLeft(v.x, v.y, v.testo);
    s.NewPage();
    if (!d.pagina2.isNull())
        s.PrintPicture(-1, -1, d.pagina2, 302, 213);
    s.Fontsize(6);
    s.FontBold(true);
    s.FontName(QStringLiteral("Arial"));
    for (const VoceContratto &v : vociPagina2(d))
        if (!v.testo.isEmpty())
            s.PrintLeft(v.x, v.y, v.testo);
    s.FontBold(false);
    return s.EndDoc();
}
