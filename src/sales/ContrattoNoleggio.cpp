#include "ContrattoNoleggio.h"

#include "Conversions.h"
#include "Format.h"
#include "Importo.h"
#include "Stampa.h"

namespace vendite {

namespace {

// Parte: a name of the contract's party, never cut (printed smaller to fit).
enum class Forma { Testo, Data, Importo, Fisso, Parte };

struct Posto {
    float x, y;
    float larghezza; // the box drawn on the page, from x
    int righe;       // lines the box has room for
    int casella;     // txtFields index; -1 for a fixed text
    Forma forma;
    const char *prima; // fixed text before the value
    const char *dopo;  // fixed text after it
};

// Page 1, in the order the form is filled.
const Posto pagina1[] = {
    {85, 20, 39, 1, 0, Forma::Testo, "", ""},
    {130, 17, 76, 2, 2, Forma::Testo, "", ""},
    {85, 30, 39, 1, 1, Forma::Data, "", ""},
    {130, 27, 76, 1, -1, Forma::Fisso, "In caso di assistenza contattare i", ""},
    {130, 31, 76, 1, -1, Forma::Fisso, "nostri numeri", ""},
    {10, 41, 99, 1, 4, Forma::Parte, "", ""},
    {10, 46, 99, 1, 5, Forma::Testo, "", ""},
    {10, 51, 99, 1, -2, Forma::Testo, "", ""}, // postcode - town - province
    {10, 56, 99, 1, 9, Forma::Testo, "P. Iva: ", ""},
    {15, 67, 45, 1, 10, Forma::Parte, "", ""},
    {63, 67, 49, 1, 11, Forma::Parte, "", ""},
    {120, 67, 45, 1, 24, Forma::Testo, "", ""},
    {168, 67, 38, 1, 25, Forma::Testo, "", ""},
    {15, 76, 45, 1, 12, Forma::Testo, "", ""},
    {63, 76, 49, 1, 13, Forma::Data, "", ""},
    {120, 76, 45, 1, 26, Forma::Testo, "", ""},
    {168, 76, 38, 1, 27, Forma::Data, "", ""},
    {15, 85, 45, 1, 14, Forma::Testo, "", ""},
    {63, 85, 49, 1, 15, Forma::Testo, "", ""},
    {120, 85, 39, 1, 28, Forma::Testo, "", ""},
    {162, 85, 44, 1, 29, Forma::Testo, "", ""},
    {15, 94, 45, 1, -3, Forma::Testo, "", ""}, // postcode, four blanks, province
    {63, 94, 49, 1, 17, Forma::Testo, "", ""},
    {120, 94, 39, 1, 30, Forma::Testo, "", ""},
    {162, 94, 44, 1, 31, Forma::Testo, "", ""},
    {15, 102, 45, 1, 18, Forma::Testo, "", ""},
    {63, 102, 49, 1, 19, Forma::Testo, "", ""},
    {120, 102, 39, 1, 32, Forma::Testo, "", ""},
    {162, 102, 44, 1, 33, Forma::Testo, "", ""},
    {15, 111, 45, 1, 20, Forma::Testo, "", ""},
    {63, 111, 49, 1, 21, Forma::Testo, "", ""},
    {120, 111, 39, 1, 34, Forma::Testo, "", ""},
    {162, 111, 44, 1, 35, Forma::Testo, "", ""},
    {15, 119, 45, 1, 22, Forma::Testo, "", ""},
    {63, 119, 49, 1, 23, Forma::Testo, "", ""},
    {120, 119, 39, 1, 36, Forma::Testo, "", ""},
    {162, 119, 44, 1, 37, Forma::Testo, "", ""},
    {15, 127, 191, 3, 38, Forma::Testo, "", ""},
    {15, 145, 102, 1, 39, Forma::Testo, "", ""},
    {120, 145, 39, 1, 40, Forma::Testo, "", ""},
    {162, 145, 44, 1, 41, Forma::Testo, "", ""},
    {15, 154, 62, 1, 42, Forma::Testo, "", ""},
    {80, 154, 47, 1, 43, Forma::Testo, "", ""},
    {130, 154, 25, 1, 46, Forma::Testo, "", ""},
    {30, 163, 47, 1, 44, Forma::Testo, "", ""},
    {85, 163, 42, 1, 45, Forma::Testo, "", ""},
    {130, 163, 25, 1, 47, Forma::Testo, "", ""},
    {158, 163, 48, 1, -1, Forma::Fisso, "Kit di manutenzione", ""},
    {15, 172, 52, 1, 48, Forma::Testo, "", ""},
    {70, 172, 57, 1, 49, Forma::Testo, "", ""},
    {130, 172, 25, 1, 50, Forma::Testo, "", ""},
    {158, 172, 48, 1, -1, Forma::Fisso, "in dotazione", ""},
    {15, 180, 52, 1, 51, Forma::Testo, "", ""},
    {70, 180, 57, 1, 52, Forma::Testo, "", ""},
    {130, 180, 25, 1, 53, Forma::Testo, "", ""},
    {60, 191, 57, 1, 54, Forma::Testo, "", ""},
    {20, 199, 97, 1, 55, Forma::Testo, "", ""},
    {20, 207, 97, 1, 56, Forma::Testo, "", ""},
    {15, 216, 102, 3, 57, Forma::Testo, "", ""},
    {70, 232, 47, 1, 58, Forma::Importo, "€  ", ""},
    {135, 236, 71, 1, 65, Forma::Importo, "€  ", ""},
    {15, 245, 42, 1, 60, Forma::Testo, "", ""},
    {60, 245, 57, 1, 63, Forma::Testo, "", ""},
    {140, 245, 66, 1, 66, Forma::Importo, "", "% DEL VALORE AUTO"},
    {15, 254, 42, 1, 61, Forma::Testo, "", ""},
    {60, 254, 57, 1, 62, Forma::Testo, "", ""},
    {140, 254, 66, 1, 59, Forma::Importo, "€  ", ""},
};

void stampaVoce(Stampa &s, const VoceContratto &v)
{
    if (!v.testo.isEmpty())
        s.PrintBox(v.x, v.y, v.larghezza, v.testo, Stampa::BoxAlign::Left, v.righe,
                   v.intera ? Stampa::BoxFit::Shrink : Stampa::BoxFit::Cut);
}

QString data(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return testo;
    const auto d = parseDate(testo);
    return d ? dataconv::formatDate(*d) : testo;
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
        voci.append({p.x, p.y, QString::fromUtf8(p.prima) + valore + QString::fromUtf8(p.dopo), p.larghezza,
                     p.righe, p.forma == Forma::Importo || p.forma == Forma::Parte});
    }
    return voci;
}

QList<VoceContratto> vociPagina2(const DatiContrattoNoleggio &d)
{
    const QString sede = d.ragioneSociale + QStringLiteral(" ") + d.nominativo + QStringLiteral(" ") +
                         d.indirizzo + QStringLiteral(" - ") + d.cap + QStringLiteral(" - ") + d.citta +
                         QStringLiteral(" - ") + d.provincia;
    // Each in its gap of the printed conditions, whole however long.
    return {{24, 15, d.ragioneSociale, 75, 1, true},
            {12, 204, d.ragioneSociale, 77, 2, true},
            {49, 223, d.ragioneSociale, 60, 2, true},
            {35, 242, d.ragioneSociale, 170, 2, true},
            {9, 253, sede, 196, 2, true}};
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
        stampaVoce(s, v);
    s.NewPage();
    if (!d.pagina2.isNull())
        s.PrintPicture(-1, -1, d.pagina2, 302, 213);
    s.Fontsize(6);
    s.FontBold(true);
    s.FontName(QStringLiteral("Arial"));
    for (const VoceContratto &v : vociPagina2(d))
        stampaVoce(s, v);
    s.FontBold(false);
    return s.EndDoc();
}

} // namespace vendite
