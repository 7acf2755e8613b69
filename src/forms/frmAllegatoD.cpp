#include "frmAllegatoD.h"

#include "Printer.h"

namespace {

// The vehicle line starts at x 40 and ends with its rule, 10 mm past the
// usable width.
constexpr float kXVeicolo = 40;
constexpr float kYVeicolo = 115;
constexpr float kFineRiga = 190;

// Width in mm of a text in the form's value font (Times New Roman 10, italic).
double larghezzaMm(const QString &testo)
{
    static const PrintStyle stile = [] {
        PrintStyle s;
        s.fontName = QStringLiteral("Times New Roman");
        s.fontSize = 10;
        s.italic = true;
        return s;
    }();
    return textWidthMm(stile, testo);
}

// The longest start of `testo` (whole characters) no wider than `mm`.
QString taglia(QString testo, double mm)
{
    while (!testo.isEmpty() && larghezzaMm(testo) > mm)
        testo.chop(1);
    return testo;
}

} // namespace

QStringList moduli::righeVeicoloAllegatoD(const QString &veicolo)
{
    // A little room for the difference between measuring and drawing.
    const double spazio = kFineRiga - kXVeicolo - 2;
    if (larghezzaMm(veicolo) <= spazio)
        return {veicolo};
    // Break before "targato" (then "telaio"), else at the last blank that fits.
    qsizetype taglio = -1;
    for (const QString &parola : {QStringLiteral(" targato "), QStringLiteral(" telaio ")}) {
        const qsizetype k = veicolo.lastIndexOf(parola);
        if (k > 0 && larghezzaMm(veicolo.left(k).trimmed()) <= spazio) {
            taglio = k;
            break;
        }
    }
    if (taglio < 0) {
        const QString prima = taglia(veicolo, spazio);
        const qsizetype blank = prima.lastIndexOf(QLatin1Char(' '));
        taglio = blank > 0 && prima.size() < veicolo.size() ? blank : prima.size();
    }
    // The second line is whole: it prints smaller when it is wider.
    return {veicolo.left(taglio).trimmed(), veicolo.mid(taglio).trimmed()};
}

QList<moduli::VoceStampa> moduli::paginaAllegatoDStampata(const moduli::Valori &v,
                                                          const moduli::DatiAgenzia &a,
                                                          const moduli::Impaginato &i)
{
    QList<moduli::VoceStampa> p = moduli::paginaAllegatoD(v, a, i);
    for (qsizetype k = 0; k < p.size(); ++k) {
        moduli::VoceStampa &voce = p[k];
        if (voce.tipo != moduli::VoceStampa::Testo || voce.x != kXVeicolo || voce.y != kYVeicolo)
            continue;
        // Two lines above the rule: the rule and what follows move down one.
        if (moduli::righeVeicoloAllegatoD(voce.testo).size() > 1)
            voce = voce::inRiquadro(kXVeicolo, kYVeicolo, kFineRiga - kXVeicolo, voce.testo, 2);
        break;
    }
    return p;
}

namespace {

moduli::ConfigDichiarazione configurazione()
{
    moduli::ConfigDichiarazione c;
    c.nome = QStringLiteral("frmAllegatoD");
    c.caption =
        QStringLiteral("Dichiarazione Sostitutiva di Atto Notorio (Allegato D alla circolare B64/2000)");
    c.sfondo = QColor(128, 255, 255);
    c.larghezza = 19100;
    c.altezza = 10900;
    c.caselle = {
        {"Targa", "TARGA VEICOLO", 10, 1080, 600, 1515, {}, {}},
        {"Sottoscritto", "IL/LA SOTTOSCRITTA", 50, 1080, 1350, 9000, {}, {}},
        {"LuogoNascita", "NATO/A", 40, 1080, 2100, 7000, {}, {}},
        {"DataNascita", "DATA NASCITA", 10, 8400, 2100, 1875, {}, {}},
        {"ComboQualita", "IN QUALITA' DI", 0, 1080, 2850, 3000, {}, {"Amministratore", "Proprietario"}},
        {"Societa", "DELLA SOCIETA'", 50, 4400, 2850, 9000, {}, {}},
        {"ComboDocumento",
         "TIPO DOCUMENTO",
         0,
         1080,
         3600,
         3000,
         {},
         {"Carta d'Identità", "Patente", "Passaporto"}},
        {"NDocumento", "N° DOCUMENTO", 30, 4400, 3600, 3735, " ", {}},
        {"DataRilascio", "DATA RILASCIO", 10, 1080, 4350, 1875, {}, {}},
        {"EnteRilascio", "ENTE RILASCIO", 40, 4400, 4350, 6000, {}, {}},
        {"Veicolo", "VEICOLO / TELAIO", 80, 1080, 5100, 14800, {}, {}},
        {"ComboTipo", "USATO / NUOVO", 0, 1080, 5850, 3000, {}, {"USATO", "NUOVO"}},
        {"Nazione", "NAZIONE ACQUISTO", 30, 4400, 5850, 4500, " ", {}},
        {"NFattura", "FATTURA N°", 20, 1080, 6600, 3000, {}, {}},
        {"DataFattura", "DATA FATTURA", 10, 4400, 6600, 1875, {}, {}},
        {"Km", "KILOMETRI", 10, 6600, 6600, 1875, {}, {}},
    };
    c.controlli = {{QStringLiteral("DataNascita"), verificacaselle::Tipo::Data},
                   {QStringLiteral("DataRilascio"), verificacaselle::Tipo::Data},
                   {QStringLiteral("DataFattura"), verificacaselle::Tipo::Data},
                   {QStringLiteral("Km"), verificacaselle::Tipo::Chilometri}};
    c.ricerca = &moduli::ricercaAllegatoD;
    c.pagina = &moduli::paginaAllegatoDStampata;
    return c;
}

} // namespace

frmAllegatoD::frmAllegatoD(QWidget *parent) : Dichiarazione(configurazione(), parent) {}
