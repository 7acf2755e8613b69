#include "ContrattoNoleggio.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "Conversions.h"
#include "Format.h"
#include "Importo.h"
#include "NoleggioLogic.h"
#include "Stampa.h"

namespace vendite {

namespace {

namespace casellanoleggio = noleggio::casellanoleggio;

// Parte: a name of the contract's party, never cut (printed smaller to fit).
enum class Forma { Testo, Data, Importo, Fisso, Parte };

// What a place prints beside a box of the letter: a fixed text, or two
// boxes joined on one line.
constexpr int kFisso = -1;
constexpr int kCapCittaProvincia = -2;
constexpr int kCapProvinciaResidenza = -3;

struct Posto {
    float x, y;
    float larghezza; // the box drawn on the page, from x
    int righe;       // lines the box has room for
    int casella;     // a casellanoleggio box, or one of the k constants above
    Forma forma;
    const char *prima; // fixed text before the value
    const char *dopo;  // fixed text after it
};

// Page 1, in the order the form is filled.
const Posto pagina1[] = {
    {85, 20, 39, 1, casellanoleggio::NLettera, Forma::Testo, "", ""},
    {130, 17, 76, 2, casellanoleggio::AgenziaInizioNolo, Forma::Testo, "", ""},
    {85, 30, 39, 1, casellanoleggio::DataLettera, Forma::Data, "", ""},
    {130, 27, 76, 1, kFisso, Forma::Fisso, "In caso di assistenza contattare i", ""},
    {130, 31, 76, 1, kFisso, Forma::Fisso, "nostri numeri", ""},
    {10, 41, 99, 1, casellanoleggio::Denominazione, Forma::Parte, "", ""},
    {10, 46, 99, 1, casellanoleggio::Indirizzo, Forma::Testo, "", ""},
    {10, 51, 99, 1, kCapCittaProvincia, Forma::Testo, "", ""}, // postcode - town - province
    {10, 56, 99, 1, casellanoleggio::PIva, Forma::Testo, "P. Iva: ", ""},
    {15, 67, 45, 1, casellanoleggio::Cognome, Forma::Parte, "", ""},
    {63, 67, 49, 1, casellanoleggio::Nome, Forma::Parte, "", ""},
    {120, 67, 45, 1, casellanoleggio::CognomeGuidatore, Forma::Testo, "", ""},
    {168, 67, 38, 1, casellanoleggio::NomeGuidatore, Forma::Testo, "", ""},
    {15, 76, 45, 1, casellanoleggio::LuogoNascita, Forma::Testo, "", ""},
    {63, 76, 49, 1, casellanoleggio::DataNascita, Forma::Data, "", ""},
    {120, 76, 45, 1, casellanoleggio::LuogoNascitaGuidatore, Forma::Testo, "", ""},
    {168, 76, 38, 1, casellanoleggio::DataNascitaGuidatore, Forma::Data, "", ""},
    {15, 85, 45, 1, casellanoleggio::LuogoResidenza, Forma::Testo, "", ""},
    {63, 85, 49, 1, casellanoleggio::IndirizzoResidenza, Forma::Testo, "", ""},
    {120, 85, 39, 1, casellanoleggio::LuogoResidenzaGuidatore, Forma::Testo, "", ""},
    {162, 85, 44, 1, casellanoleggio::IndirizzoResidenzaGuidatore, Forma::Testo, "", ""},
    {15, 94, 45, 1, kCapProvinciaResidenza, Forma::Testo, "", ""}, // postcode, four blanks, province
    {63, 94, 49, 1, casellanoleggio::Cittadinanza, Forma::Testo, "", ""},
    {120, 94, 39, 1, casellanoleggio::ProvinciaResidenzaGuidatore, Forma::Testo, "", ""},
    {162, 94, 44, 1, casellanoleggio::CittadinanzaGuidatore, Forma::Testo, "", ""},
    {15, 102, 45, 1, casellanoleggio::TipoDocumento, Forma::Testo, "", ""},
    {63, 102, 49, 1, casellanoleggio::EnteRilascio, Forma::Testo, "", ""},
    {120, 102, 39, 1, casellanoleggio::TipoDocumentoGuidatore, Forma::Testo, "", ""},
    {162, 102, 44, 1, casellanoleggio::EnteRilascioGuidatore, Forma::Testo, "", ""},
    {15, 111, 45, 1, casellanoleggio::NDocumento, Forma::Testo, "", ""},
    {63, 111, 49, 1, casellanoleggio::ScadenzaDocumento, Forma::Testo, "", ""},
    {120, 111, 39, 1, casellanoleggio::NDocumentoGuidatore, Forma::Testo, "", ""},
    {162, 111, 44, 1, casellanoleggio::ScadenzaDocumentoGuidatore, Forma::Testo, "", ""},
    {15, 119, 45, 1, casellanoleggio::Telefono, Forma::Testo, "", ""},
    {63, 119, 49, 1, casellanoleggio::Cellulare, Forma::Testo, "", ""},
    {120, 119, 39, 1, casellanoleggio::TelefonoGuidatore, Forma::Testo, "", ""},
    {162, 119, 44, 1, casellanoleggio::CellulareGuidatore, Forma::Testo, "", ""},
    {15, 127, 191, 3, casellanoleggio::NoteNoleggio, Forma::Testo, "", ""},
    {15, 145, 102, 1, casellanoleggio::Veicolo, Forma::Testo, "", ""},
    {120, 145, 39, 1, casellanoleggio::Colore, Forma::Testo, "", ""},
    {162, 145, 44, 1, casellanoleggio::Alimentazione, Forma::Testo, "", ""},
    {15, 154, 62, 1, casellanoleggio::Targa, Forma::Testo, "", ""},
    {80, 154, 47, 1, casellanoleggio::CodiceMCD, Forma::Testo, "", ""},
    {130, 154, 25, 1, casellanoleggio::CarburanteIniziale, Forma::Testo, "", ""},
    {30, 163, 47, 1, casellanoleggio::KmVeicoloIniziali, Forma::Testo, "", ""},
    {85, 163, 42, 1, casellanoleggio::KmVeicoloConsegna, Forma::Testo, "", ""},
    {130, 163, 25, 1, casellanoleggio::CarburanteConsegna, Forma::Testo, "", ""},
    {158, 163, 48, 1, kFisso, Forma::Fisso, "Kit di manutenzione", ""},
    {15, 172, 52, 1, casellanoleggio::LuogoRitiro, Forma::Testo, "", ""},
    {70, 172, 57, 1, casellanoleggio::DataRitiro, Forma::Testo, "", ""},
    {130, 172, 25, 1, casellanoleggio::OraRitiro, Forma::Testo, "", ""},
    {158, 172, 48, 1, kFisso, Forma::Fisso, "in dotazione", ""},
    {15, 180, 52, 1, casellanoleggio::LuogoConsegna, Forma::Testo, "", ""},
    {70, 180, 57, 1, casellanoleggio::DataConsegna, Forma::Testo, "", ""},
    {130, 180, 25, 1, casellanoleggio::OraConsegna, Forma::Testo, "", ""},
    {60, 191, 57, 1, casellanoleggio::CategoriaVeicolo, Forma::Testo, "", ""},
    {20, 199, 97, 1, casellanoleggio::PeriodoNoleggio, Forma::Testo, "", ""},
    {20, 207, 97, 1, casellanoleggio::LongRent, Forma::Testo, "", ""},
    {15, 216, 102, 3, casellanoleggio::NotePeriodo, Forma::Testo, "", ""},
    {70, 232, 47, 1, casellanoleggio::TotaleCostoNoleggio, Forma::Importo, "€  ", ""},
    {135, 236, 71, 1, casellanoleggio::FranchigiaDanni, Forma::Importo, "€  ", ""},
    {15, 245, 42, 1, casellanoleggio::ModalitaPagamento, Forma::Testo, "", ""},
    {60, 245, 57, 1, casellanoleggio::ScadenzaCarta, Forma::Testo, "", ""},
    {140, 245, 66, 1, casellanoleggio::FranchigiaFurto, Forma::Importo, "", "% DEL VALORE AUTO"},
    {15, 254, 42, 1, casellanoleggio::CartaCredito, Forma::Testo, "", ""},
    {60, 254, 57, 1, casellanoleggio::NAutorizzazione, Forma::Testo, "", ""},
    {140, 254, 66, 1, casellanoleggio::Caparra, Forma::Importo, "€  ", ""},
};

// Whether a box's value prints whole, smaller when long: amounts, names,
// places, addresses, e-mail addresses, documents' numbers. A description
// (the vehicle, its colour, the notes) ends in "…" where its box ends.
bool intera(const Posto &p)
{
    namespace k = casellanoleggio;
    if (p.forma == Forma::Importo || p.forma == Forma::Parte || p.forma == Forma::Data)
        return true;
    static const int descrizioni[] = {k::NoteNoleggio,  k::Veicolo,          k::Colore,
                                      k::Alimentazione, k::CategoriaVeicolo, k::PeriodoNoleggio,
                                      k::LongRent,      k::NotePeriodo,      k::ModalitaPagamento};
    return p.forma == Forma::Testo &&
           std::find(std::begin(descrizioni), std::end(descrizioni), p.casella) == std::end(descrizioni);
}

// A one-line box of the form has, between its caption and its lower rule,
// room for two lines of the smallest size, three where the next row is a
// full row below: a name, a place or an address that would print under 8
// points on its line takes them, starting just under the caption.
constexpr float kSopraLaRiga = 1.2f;
constexpr float kSopraTreRighe = 1.7f;
constexpr float kRigaIntera = 9;
// A box with a caption: its row at least this far from the rows above and
// below (the billing block's lines are closer), the box's upper rule this
// far above its line.
constexpr float kRigaConDidascalia = 8;
constexpr float kSopraRiga = 4;
constexpr double kPuntiSuUnaRiga = 8;

// One word with no blank (an e-mail address, a long number) may go on two
// lines: broken before its "@", or after the dot, dash or slash nearest its
// middle. Unchanged when it has a blank or no such place.
QString aCapo(const QString &t)
{
    if (t.contains(u' '))
        return t;
    if (const qsizetype a = t.indexOf(u'@'); a > 0)
        return t.left(a) + QLatin1Char('\n') + t.mid(a);
    qsizetype dove = -1;
    for (qsizetype i = 1; i + 1 < t.size(); ++i)
        if ((t.at(i) == u'.' || t.at(i) == u'-' || t.at(i) == u'/') &&
            (dove < 0 || std::abs(i - t.size() / 2) < std::abs(dove - t.size() / 2)))
            dove = i;
    return dove < 0 ? t : t.left(dove + 1) + QLatin1Char('\n') + t.mid(dove + 1);
}

// A box's caption on the page's picture, above the box's line at y: the mm
// where it ends, so that a value may go on after it; x when the picture has
// none there.
constexpr float kDidascaliaSopra = 3.5f; // the caption's band, above the line
constexpr float kDidascaliaSotto = 1.9f;
constexpr float kSpazioDopoDidascalia = 1.5f;
float fineDidascalia(const QImage &pagina, float x, float y, float larghezza)
{
    if (pagina.isNull())
        return x;
    const double perMmX = pagina.width() / 213.0, perMmY = pagina.height() / 302.0;
    const auto px = [](float mm, double perMm) { return int((mm + 1) * perMm); };
    int ultima = -1;
    // Words of a caption are less than a gap apart.
    const int gap = int(3 * perMmX);
    for (int c = px(x - 1.5f, perMmX); c < px(x + larghezza - 0.5f, perMmX) && c < pagina.width(); ++c) {
        if (ultima >= 0 && c - ultima > gap)
            break;
        for (int r = px(y - kDidascaliaSopra, perMmY); r <= px(y - kDidascaliaSotto, perMmY); ++r)
            if (r >= 0 && r < pagina.height() && qGray(pagina.pixel(c, r)) < 160) {
                ultima = c;
                break;
            }
    }
    return ultima < 0 ? x : float(ultima / perMmX - 1) + kSpazioDopoDidascalia;
}

// The lower rule of the box whose line is at y, mm: the first line of the
// page's picture across the box below it; `altrimenti` without a picture.
float fondoRiquadro(const QImage &pagina, float x, float y, float larghezza, float altrimenti)
{
    if (pagina.isNull())
        return altrimenti;
    const double perMmX = pagina.width() / 213.0, perMmY = pagina.height() / 302.0;
    for (int r = int((y + 1) * perMmY); r < int((y + 13) * perMmY) && r < pagina.height(); ++r) {
        bool regola = true;
        for (int i = 0; i <= 4 && regola; ++i)
            regola = qGray(pagina.pixel(int((x + 1.5f + (larghezza - 1) * float(i) / 4) * perMmX), r)) < 160;
        if (regola)
            return float(r / perMmY - 1);
    }
    return altrimenti;
}

// A value in small lines under its box's caption; where they cannot hold
// it, its first words go on the caption's line, after the caption, and the
// rest under it: never across the box's lower rule.
void sottoLaDidascalia(Stampa &s, const VoceContratto &v, const QImage &pagina, float spostata)
{
    const float sotto = v.y - v.sopra;
    const int stanno = std::max(1, int((v.fondo - sotto) / s.PassoRiga()));
    if (s.RigheBox(v.larghezza, v.testo, stanno + 1, Stampa::BoxFit::Shrink) <= stanno) {
        s.PrintBox(v.x, sotto, v.larghezza, v.testo, Stampa::BoxAlign::Left, stanno, Stampa::BoxFit::Shrink);
        return;
    }
    const float inizio = fineDidascalia(pagina, v.x, v.y - spostata, v.larghezza);
    const float largo = v.x + v.larghezza - inizio;
    QStringList parole = v.testo.split(u' ', Qt::SkipEmptyParts);
    QString prime;
    while (!parole.isEmpty()) {
        const QString con = prime.isEmpty() ? parole.first() : prime + u' ' + parole.first();
        if (s.TextWidth(con) > largo)
            break;
        prime = con;
        parole.removeFirst();
    }
    if (prime.isEmpty() || parole.isEmpty()) {
        s.PrintBox(v.x, sotto, v.larghezza, v.testo, Stampa::BoxAlign::Left, stanno, Stampa::BoxFit::Shrink);
        return;
    }
    // The caption's line: the value's top level with the caption's.
    s.PrintBox(inizio, v.y - kDidascaliaSopra, largo, prime, Stampa::BoxAlign::Left, 1,
               Stampa::BoxFit::Shrink);
    s.PrintBox(v.x, sotto, v.larghezza, parole.join(u' '), Stampa::BoxAlign::Left, stanno,
               Stampa::BoxFit::Shrink);
}

void stampaVoce(Stampa &s, const VoceContratto &v, const QImage &pagina = {}, float spostata = 0)
{
    if (v.testo.isEmpty())
        return;
    const QString inDueRighe = aCapo(v.testo);
    const qint16 proprio = s.Fontsize();
    if (v.intera && v.righe == 1 && s.TextWidth(v.testo) * kPuntiSuUnaRiga / proprio > v.larghezza) {
        s.Fontsize(qint16(kPuntiMinimi));
        // One word that fits its line at the smallest size stays on it.
        const bool unaParola = !inDueRighe.contains(u' ') && !inDueRighe.contains(u'\n');
        if (!unaParola || s.TextWidth(v.testo) > v.larghezza) {
            if (v.fondo > 0 && v.testo.contains(u' ')) {
                sottoLaDidascalia(s, v, pagina, spostata);
                s.Fontsize(proprio);
                return;
            }
            const int righe =
                v.righePiccole > 2
                    ? std::max(2, s.RigheBox(v.larghezza, inDueRighe, v.righePiccole, Stampa::BoxFit::Mark))
                    : 2;
            s.PrintBox(v.x, v.y - (righe > 2 ? v.sopra + kSopraTreRighe - kSopraLaRiga : v.sopra),
                       v.larghezza, inDueRighe, Stampa::BoxAlign::Left, righe, Stampa::BoxFit::Shrink);
            s.Fontsize(proprio);
            return;
        }
        s.Fontsize(proprio);
    }
    s.PrintBox(v.x, v.y, v.larghezza, v.testo, Stampa::BoxAlign::Left, v.righe,
               v.intera ? Stampa::BoxFit::Shrink : Stampa::BoxFit::Mark);
}

QString data(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return testo;
    const auto d = parseDate(testo);
    return d ? dataconv::formatDate(*d) : testo;
}

// The line of the next row of page 1 below a place's.
float sottoRiga(const Posto &p)
{
    float sotto = 1000;
    for (const Posto &q : pagina1)
        if (q.y > p.y)
            sotto = std::min(sotto, q.y);
    return sotto;
}

// The line of the row above a place's; 0 for the first.
float sopraRiga(const Posto &p)
{
    float sopra = 0;
    for (const Posto &q : pagina1)
        if (q.y < p.y)
            sopra = std::max(sopra, q.y);
    return sopra;
}

// The row of the names: a surname or a name longer than the three small
// lines of its box makes the row taller by the lines it needs, and the rows
// below move down into the blank band above the signature.
constexpr float kRigaNomi = 67;
constexpr float kFondoRigaNomi = 71.6f; // just above its lower rule
constexpr float kCrescitaMassima = 9;

// The mm of page 1 where the page's picture is cut to make the names' row
// taller: under the row's captions, where the row has only its side lines,
// and at the top of the blank band above the signature, as high as the band.
constexpr float kTaglioNomi = 69;
constexpr float kTaglioFirma = 271;

// How many mm the names' row grows for the lines its names need at the
// smallest size (none when the three a row has hold them): those names get
// the lines, and the places below it move down as much.
float faiPostoAiNomi(Stampa &s, QList<VoceContratto> &voci)
{
    const qint16 proprio = s.Fontsize();
    s.Fontsize(qint16(kPuntiMinimi));
    const float passo = s.PassoRiga();
    const float primaRiga = kRigaNomi - kSopraTreRighe;
    const int righeMassime = int((kFondoRigaNomi + kCrescitaMassima - primaRiga) / passo);
    int righe = 0;
    for (VoceContratto &v : voci)
        if (v.y == kRigaNomi && v.intera && !v.testo.isEmpty()) {
            v.righePiccole =
                std::max(3, s.RigheBox(v.larghezza, aCapo(v.testo), righeMassime, Stampa::BoxFit::Shrink));
            righe = std::max(righe,
                             s.RigheBox(v.larghezza, aCapo(v.testo), righeMassime, Stampa::BoxFit::Shrink));
        }
    s.Fontsize(proprio);
    // Only a name on three small lines or more is printed from under the caption.
    const float crescita =
        righe >= 3 ? std::max(0.f, primaRiga + float(righe) * passo - kFondoRigaNomi) : 0.f;
    for (VoceContratto &v : voci)
        if (v.y > kRigaNomi) {
            v.y += crescita;
            if (v.fondo > 0)
                v.fondo += crescita;
        }
    return crescita;
}

// The page's picture at its place, the names' row taller by `crescita` mm:
// the row's side lines drawn on, what is below moved down as much into the
// blank band above the signature, the rest where it is.
void stampaPagina1(Stampa &s, const QImage &pagina, float crescita)
{
    constexpr float x = -1, y = -1, alta = 302, larga = 213;
    if (crescita <= 0) {
        s.PrintPicture(x, y, pagina, alta, larga);
        return;
    }
    const double perMm = pagina.height() / double(alta);
    const int nomi = int((kTaglioNomi - y) * perMm);
    const int firma = int((kTaglioFirma - y) * perMm);
    const int ripresa = int((kTaglioFirma + crescita - y) * perMm);
    const auto mm = [&](int px) { return float(y + px / perMm); };
    const auto pezzo = [&](int da, int a, float dove) {
        s.PrintPicture(x, dove, pagina.copy(0, da, pagina.width(), a - da), float((a - da) / perMm), larga);
    };
    pezzo(0, nomi, y);
    s.PrintPicture(x, mm(nomi), pagina.copy(0, nomi, pagina.width(), 1), crescita, larga);
    pezzo(nomi, firma, mm(nomi) + crescita);
    pezzo(ripresa, pagina.height(), mm(ripresa));
}

} // namespace

QList<VoceContratto> vociPagina1(const DatiContrattoNoleggio &d)
{
    const auto c = [&d](int n) { return d.caselle.value(n); };
    QList<VoceContratto> voci;
    for (const Posto &p : pagina1) {
        QString valore;
        switch (p.casella) {
        case kFisso:
            break;
        case kCapCittaProvincia:
            valore = c(casellanoleggio::Cap) + QStringLiteral(" - ") + c(casellanoleggio::Citta) +
                     QStringLiteral(" - ") + c(casellanoleggio::Provincia);
            break;
        case kCapProvinciaResidenza:
            valore = c(casellanoleggio::CapResidenza) + QStringLiteral("    ") +
                     c(casellanoleggio::ProvinciaResidenza);
            break;
        default:
            valore = c(p.casella);
            if (p.forma == Forma::Data)
                valore = data(valore);
            else if (p.forma == Forma::Importo)
                valore = importo::riscrivi(valore);
        }
        VoceContratto v{p.x,         p.y,     QString::fromUtf8(p.prima) + valore + QString::fromUtf8(p.dopo),
                        p.larghezza, p.righe, intera(p)};
        // The billing block's caption sits right above its first line: its
        // name goes down, not up; a row a full row above the next one has
        // room for a third small line.
        if (p.casella == casellanoleggio::Denominazione)
            v.sopra = 0;
        else if (sottoRiga(p) - p.y >= kRigaIntera)
            v.righePiccole = 3;
        // Under a caption: the box's lower rule as the page's picture draws it.
        if (p.y != kRigaNomi && sottoRiga(p) - p.y >= kRigaConDidascalia && sottoRiga(p) < 1000 &&
            p.y - sopraRiga(p) >= kRigaConDidascalia)
            v.fondo = fondoRiquadro(d.pagina1, p.x, p.y, p.larghezza, sottoRiga(p) - kSopraRiga);
        voci.append(v);
    }
    return voci;
}

QList<VoceContratto> vociPagina2(const DatiContrattoNoleggio &d)
{
    QString sede = d.ragioneSociale + QStringLiteral(" ") + d.nominativo + QStringLiteral(" ") + d.indirizzo +
                   QStringLiteral(" - ") + d.cap + QStringLiteral(" - ") + d.citta + QStringLiteral(" - ") +
                   d.provincia;
    // The issuer named whole, its numbers too.
    if (!d.partitaIva.trimmed().isEmpty())
        sede += QStringLiteral(" - P.Iva: ") + d.partitaIva.trimmed();
    if (!d.codiceFiscale.trimmed().isEmpty())
        sede += QStringLiteral(" - Cod.Fisc.: ") + d.codiceFiscale.trimmed();
    // Each in its gap of the printed conditions, whole however long.
    return {{24, 15, d.ragioneSociale, 75, 2, true},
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
    QList<VoceContratto> voci = vociPagina1(d);
    const float crescita = faiPostoAiNomi(s, voci);
    if (!d.pagina1.isNull())
        stampaPagina1(s, d.pagina1, crescita);
    if (!d.testata.isNull())
        s.PrintPicture(3, 6, d.testata, 30, 79);
    for (const VoceContratto &v : voci)
        stampaVoce(s, v, d.pagina1, v.y > kRigaNomi ? crescita : 0);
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
