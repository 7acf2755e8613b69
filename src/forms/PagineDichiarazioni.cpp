/*
 * Composes the printed declarations as ordered lists of VoceStampa placed in millimetres, from a
 * map of named values, the agency's data and the page's measures. The ricerca functions fill such
 * a map from a record, and the pagina functions turn it into a page. A font entry stands before
 * the texts it is meant for, so the order within a list matters as much as the coordinates. Pages
 * built from Riga lines issue captions and rules first and the values later, each value kept clear
 * of the next caption; the other pages place their boxes and rules one by one.
 */
#include "PagineDichiarazioni.h"

#include <algorithm>

#include "Parse.h"

using namespace voce;

namespace moduli {

namespace {

const QChar CR(13);
const QString firma35 = QString(35, QLatin1Char('_'));
const QString punti71 = QString(71, QLatin1Char('.'));
const QString tnr = QStringLiteral("Times New Roman");
const QString arial = QStringLiteral("Arial");

QString oggiTesto(const QDate &oggi)
{
    return dataconv::formatDate(oggi);
}

// The privacy notice of the registry body, 3 mm a line from y, 7 points.
QList<VoceStampa> informativa(float y)
{
    // The sentences are broken by hand and run on from one entry to the next, so a changed wording
    // has to be divided again. The last line stands 15 mm below y, which a caller has to leave
    // free at the foot of the page.
    return {
        font(7),
        testo(15, y,
              "INFORMATIVA D.lgs n.196/2003: si informa che, ai sensi dell'art.13 del decreto legislativo "
              "n.196/2003, i dati personali raccolti saranno trattati, anche con"),
        testo(15, y + 3,
              "strumenti informatici, esclusivamente nell'ambito del procedimento per il quale questa "
              "dichiarazione viene resa."),
        testo(
            15, y + 6,
            "Titolare del trattamento dei dati personali è l'Automobile Club d'Italia, via Marsala 8, 00185 "
            "Roma."),
        testo(15, y + 9,
              "Responsabili del trattamento sono: ACI Informatica SpA (Via Fiume delle Perle 24, 00144 Roma) "
              "per "
              "il trattamento automatizzato dei dati; il Dirigente Generale"),
        testo(15, y + 12,
              "della Direzione Centrale Servizi Delegati (Via Marsala 8, 00185 Roma) per il trattamento "
              "manuale "
              "ed automatizzato dei dati personali confluiti nell'archivio"),
        testo(15, y + 15,
              "PRA, al quale è possibile inviare le richieste di cui all'art.7 del decreto legislativo "
              "n.196/2003."),
    };
}

// The heading of the two annex declarations (B64/2000 and B59/2000).
QList<VoceStampa> intestazioneAllegato(const QString &allegato)
{
    // Ends on a font of its own, so both callers set theirs straight after it.
    return {
        font(tnr, 9, true, true), testo(150, 10, allegato),
        font(14, true, false),    testo(50, 30, "DICHIARAZIONE SOSTITUTIVA DI ATTO NOTORIO"),
        font(12, false, false),   testo(75, 36, "(Art. 47 D.P.R. 28 Dicembre 2000, n° 445)"),
    };
}

// Only the first half of a sentence: the pages that use it continue with "dall'art. 76" on their
// next line.
const QString sanzioni1 =
    QStringLiteral("consapevole delle sanzioni penali, nel caso di dichiarazioni non veritiere, "
                   "di formazione o uso di atti falsi, richiamate");
// Runs on into privacy675b, which the pages print as the next line; a change to either has to keep
// the sentence whole across the break.
const QString privacy675a =
    QStringLiteral("Dichiaro di essere informato, ai sensi e per gli effetti di cui all'art. "
                   "10 della legge 675/96 che i dati personali raccolti");
const QString privacy675b =
    QStringLiteral("saranno trattati, anche con strumenti informatici, esclusivamente "
                   "nell'ambito del procedimento per il quale la presente");

// A line of a declaration's filled-in part: its labels (the first at the
// left margin), the rule the values are written on and the values.
struct Campo {
    float x;
    QString testo;
    // The lines a value may wrap onto (1: an identifier, only smaller);
    // 0: printed as it is, the page places it itself.
    int righe = 2;
};
// Captions and values share the height y. The room of a value is worked out from the captions and
// the rule of its own line alone, so whatever may stand in its way has to be entered in the same
// Riga.
struct Riga {
    float y;
    QList<Campo> etichette;
    float regola; // where the rule starts, `sotto` mm below the line; 0 = none
    float sotto;
    QList<Campo> valori;
};

// The defaults serve the common cases: captions alone, or a rule 5 mm below the text. `sotto`
// comes last here, though Riga holds it before the values, so that only a line with another
// distance has to name it.
Riga riga(float y, const QList<Campo> &etichette, float regola = 0, const QList<Campo> &valori = {},
          float sotto = 5)
{
    return {y, etichette, regola, sotto, valori};
}

// Where the rules of the lines end: 10 mm past the usable width.
float fineRegole(float larghezzaUtile)
{
    return larghezzaUtile + 10;
}

// The labels and rules of the lines, in their order.
QList<VoceStampa> etichette(const QList<Riga> &righe, float larghezzaUtile)
{
    QList<VoceStampa> out;
    for (const Riga &r : righe) {
        for (const Campo &e : r.etichette)
            out << testo(e.x, r.y, e.testo);
        // regola takes a length, while fineRegole gives the x where the rule ends, hence the
        // subtraction: with a usable width of 180 the end is 190, and a rule from 45 is 145 long.
        if (r.regola > 0)
            out << regola(r.regola, r.y + r.sotto, fineRegole(larghezzaUtile) - r.regola);
    }
    return out;
}

// The values of the lines, in their order: each in the room up to the next
// label of its line, or to the right margin; a value on a rule no further
// than where the rule ends.
QList<VoceStampa> valori(const QList<Riga> &righe, const Impaginato &i)
{
    QList<VoceStampa> out;
    for (const Riga &r : righe)
        for (const Campo &v : r.valori) {
            if (v.righe <= 0) {
                out << testo(v.x, r.y, v.testo);
                continue;
            }
            // The right limit starts at the margin and only shrinks. With a left margin of 15 and
            // a usable width of 180 the margin is at 195 and the rules end at 190; a value at 30
            // before a caption at 140 then stops at 138 and gets 108 mm.
            float fine = i.margineSinistro + i.larghezzaUtile;
            if (r.regola > 0)
                fine = std::min(fine, fineRegole(i.larghezzaUtile));
            // Captions to the left of the value, or at the same x, do not limit it. The 2 mm keep
            // a full value from touching the next caption.
            for (const Campo &e : r.etichette)
                if (e.x > v.x)
                    fine = std::min(fine, e.x - 2);
            out << inRiquadro(v.x, r.y, fine - v.x, v.testo, v.righe);
        }
    return out;
}

// The right margin of the page's texts.
float margineDestro(const Impaginato &i)
{
    return i.margineSinistro + i.larghezzaUtile;
}

// Where the rules drawn at a fixed length end: a value on one of them stops
// there, not at the margin past it.
float fineRegoleFisse(const Impaginato &i)
{
    // 192 is where the fixed rules of dichiarante end: 45 + 147, 27 + 165 and 34 + 158. On a page
    // with less room the margin wins.
    return std::min(margineDestro(i), 192.0f);
}

// The declarant's lines of the registry body's forms, each on its rule.
QList<VoceStampa> dichiarante(const Valori &v, float destra)
{
    // Each rule lies 4 mm below its text. Birthplace and date share the rule at 91, but their
    // boxes are apart: the first ends at 138 and the second starts at 140, so a long birthplace
    // wraps or shrinks instead of running into the date. The callers' own lines have to start
    // below the rule at 103.
    return {
        font(arial, 10, false, false),
        immagine(65, 5),
        // A value's second line starts under the value, never under its caption.
        dopoDidascalia(15, 75, destra - 15, "Il/La sottoscritto/a         ", v.value("Sottoscritto")),
        regola(45, 79, 147),
        dopoDidascalia(15, 87, 138 - 15, "nato/a  ", v.value("LuogoNascita")),
        regola(27, 91, 165),
        inRiquadro(140, 87, destra - 140, "il  " + v.value("DataNascita"), 1),
        dopoDidascalia(15, 99, destra - 15, "residente a    ", v.value("LuogoResidenza")),
        regola(34, 103, 158),
    };
}

// Place and date, the signature line and the privacy notice of the
// registry body's forms.
QList<VoceStampa> firma(const DatiAgenzia &a, const QDate &oggi, float yLuogo, float yFirma, float yPunti,
                        float yInformativa)
{
    // The four heights are separate because the pages leave different room at the foot. The box
    // for place and date ends at 118, just before the dotted line that starts at 120, so the two
    // cannot meet even at the same height.
    QList<VoceStampa> p = {
        inRiquadro(15, yLuogo, 118 - 15, luogoEData(a, " ", oggi)),
        testo(130, yFirma, "FIRMA DEL DICHIARANTE"),
        testo(120, yPunti, punti71),
    };
    // The notice comes last because it switches to 7 points, which must not reach the signature
    // lines.
    return p << informativa(yInformativa);
}

} // namespace

QString luogoEData(const DatiAgenzia &a, const QString &separatore, const QDate &oggi)
{
    // The separator is printed as given, so it has to bring its own blank: ", " puts a comma and a
    // blank after the town.
    return a.citta + separatore + oggiTesto(oggi);
}

Valori ricercaAllegatoD(const PraticaSnapshot &p, const DatiAgenzia &a)
{
    // A record without a plate counts as empty. The composed values then stay empty too, instead
    // of printing their joining words "telaio" and "targato" with nothing between them; the plain
    // fields are passed on in either case.
    const bool vuota = p.targa.isEmpty();
    return {
        {"Societa", vuota ? QString() : a.ragioneSociale + " " + a.nominativo},
        {"Veicolo",
         vuota ? QString() : p.marca + " " + p.modello + "    telaio " + p.telaio + "    targato " + p.targa},
        {"NFattura", p.numeroFatturaAcquisto},
        {"DataFattura", p.dataFatturaAcquisto},
        {"Km", p.km},
    };
}

Valori ricercaAllegato2(const PraticaSnapshot &p)
{
    const bool vuota = p.targa.isEmpty();
    // Town and address stay two values here, since paginaAllegato2 has a line for each, while the
    // searches that follow join them into LuogoResidenza.
    return {
        {"Sottoscritto", vuota ? QString() : p.intCognome + " " + p.intNome},
        {"LuogoNascita", p.luogoIntestatario},
        {"DataNascita", p.nascitaIntestatario},
        {"LuogoResidenza", p.cittaIntestatario},
        {"IndirizzoResidenza", p.indirizzoIntestatario},
        {"Veicolo", vuota ? QString() : p.marca + " " + p.modello + "  Telaio " + p.telaio},
    };
}

Valori ricercaEsenzioneIpt(const PraticaSnapshot &p)
{
    const bool vuota = p.targa.isEmpty();
    // Town and street become one value because dichiarante prints the residence from
    // LuogoResidenza alone. With an empty record the guard keeps "in via" from standing there by
    // itself.
    return {
        {"Sottoscritto", vuota ? QString() : p.intCognome + " " + p.intNome},
        {"LuogoNascita", p.luogoIntestatario},
        {"DataNascita", p.nascitaIntestatario},
        {"LuogoResidenza",
         vuota ? QString() : p.cittaIntestatario + "     in via  " + p.indirizzoIntestatario},
    };
}

Valori ricercaModTT(const PraticaSnapshot &p)
{
    const bool vuota = p.targa.isEmpty();
    // The consultancy comes from the record itself, not from DatiAgenzia, which paginaModTT uses
    // only for the place beside the date.
    return {
        {"Sottoscritto", vuota ? QString() : p.intCognome + " " + p.intNome},
        {"LuogoNascita", p.luogoIntestatario},
        {"DataNascita", p.nascitaIntestatario},
        {"LuogoResidenza", vuota ? QString() : p.cittaIntestatario + " in " + p.indirizzoIntestatario},
        {"Veicolo", vuota ? QString() : p.marca + " " + p.modello + "  Telaio n° " + p.telaio},
        {"StudioConsulenza", vuota ? QString() : p.agenzia + " " + p.indirizzoAgenzia + " " + p.cittaAgenzia},
        {"TipoConsulenza", p.lavoroAgenzia},
    };
}

Valori ricercaResidenza(const PraticaSnapshot &p)
{
    const bool vuota = p.targa.isEmpty();
    // Supplies the declarant only. paginaResidenza also reads Targa, Sede and Indirizzo, which
    // have to reach its map by another way.
    return {
        {"Sottoscritto", vuota ? QString() : p.intCognome + " " + p.intNome},
        {"LuogoNascita", p.luogoIntestatario},
        {"DataNascita", p.nascitaIntestatario},
        {"LuogoResidenza", vuota ? QString() : p.cittaIntestatario + " in " + p.indirizzoIntestatario},
    };
}

QString testoDichiaranteTargaProva(const Valori &v, const DatiAgenzia &a)
{
    // The three CR divide the text into four parts at fixed points. A long value can still make a
    // part wrap, which is why the page allows this text 8 lines rather than 4.
    return v.value("Combo1") + " " + v.value("Sottoscritto") + " " + v.value("Combo2") + " " +
           v.value("LuogoNascita") + " il " + v.value("DataNascita") + " residente in " + CR +
           v.value("LuogoResidenza") + " alla " + v.value("IndirizzoResidenza") + " in qualità di " +
           v.value("Combo3") + " della " + CR + a.ragioneSociale + a.cognome + a.nome + " con sede in " +
           a.citta + " alla " + a.indirizzo + CR + " con P. Iva " + a.partitaIva;
}

QString testoDelegaTargaProva(const Valori &v)
{
    // Here Qualita follows "il sig. " and so holds the person who drives, whereas paginaAllegato2
    // and paginaRappresentante print the same key after "in qualità di".
    return "il sig. " + v.value("Qualita") + " a circolare con la targa prova " + v.value("Targa") + CR +
           "di proprietà della suddetta ditta.";
}

QList<VoceStampa> paginaTargaProva(const Valori &v, const DatiAgenzia &a, const Impaginato &i)
{
    // The titles are centred on the whole paper, not on the usable width between the margins.
    const float centro = i.larghezzaPagina / 2;
    // The list does not follow the page from top to bottom: the two wrapped texts at 90 and 150
    // come after the signatures at 215 and 230, so that their larger font and the spaziatura entry
    // do not touch the fixed items.
    return {
        immagine(i.margineSinistro, 5),
        font(tnr, 16, true, false),
        centrato(centro, 70, "DELEGA TARGA PROVA", 100),
        font(14, true, false),
        centrato(centro, 140, "DELEGO", 100),
        font(10, false, true),
        testo(40, 215, "IL TITOLARE"),
        testo(15, 230, firma35),
        testo(140, 215, "CLIENTE"),
        testo(125, 230, firma35),
        font(14, false, true),
        spaziatura(3),
        // As many lines as keep the signatures on the paper, smaller beyond.
        inRiquadro(15, 90, margineDestro(i) - 15, testoDichiaranteTargaProva(v, a), 8),
        inRiquadro(15, 150, margineDestro(i) - 15, testoDelegaTargaProva(v), 3),
    };
}

QList<VoceStampa> paginaAllegatoD(const Valori &v, const DatiAgenzia &a, const Impaginato &i)
{
    const float lu = i.larghezzaUtile;
    const float ms = i.margineSinistro;
    // The lines form two lists because the headings "DICHIARA" and "DICHIARA ALTRESI'" are issued
    // between their captions. In the second line the birthplace starts at 30, as its rule does,
    // and stops no later than 138, 2 mm before the caption "il" at 140; the date at 145 may shrink
    // but not wrap.
    const QList<Riga> dichiarante = {
        riga(55, {{15, "Il/La sottoscritto/a"}}, 45,
             {{45,
               v.value("Sottoscritto") + " in qualità di " + v.value("ComboQualita") + " della " +
                   v.value("Societa"),
               3}}),
        riga(67, {{15, "nato/a a"}, {140, "il"}}, 30,
             {{30, v.value("LuogoNascita")}, {145, v.value("DataNascita"), 1}}),
        riga(79, {{15, "in possesso di Documento"}, {140, "N°"}}, 55,
             {{55, v.value("ComboDocumento")}, {145, v.value("NDocumento"), 1}}),
        riga(91, {{15, "rilasciato il"}, {100, "da"}}, 35,
             {{35, v.value("DataRilascio"), 1}, {105, v.value("EnteRilascio")}}),
        riga(103, {{15, "in qualità di sottoscrittore della fattura di acquisto intracomunitario del"}}),
        // The window breaks the vehicle line itself, before "targato".
        riga(115, {{15, "veicolo / telaio"}}, 40, {{40, v.value("Veicolo"), 0}}),
        riga(127, {{15, sanzioni1}}),
        riga(134, {{15, "dall'art. 76 del D.P.R. 445 del 28 Dicembre 2000"}}),
        riga(148, {}, 0,
             {{15, "che detto veicolo è da considerarsi (*) " + v.value("ComboTipo") +
                       " ai sensi dell'art. 38/4 del D.L. 30 agosto 1993 n° 331"}}),
    };
    // The closing 7 of the line at 169 lowers its rule to 176, where the usual 5 would put it at
    // 174.
    const QList<Riga> dichiarazioni = {
        riga(162, {{15, "di avere assolto gli obblighi I.V.A. sull'acquisto intracomunitario del veicolo;"}}),
        riga(169, {{15, "che suddetto veicolo è stato acquistato in (**)"}}, 85, {{85, v.value("Nazione")}},
             7),
        riga(183, {{15, "come da fattura N°"}, {80, "del"}}, 45,
             {{45, v.value("NFattura"), 1}, {85, v.value("DataFattura"), 1}}),
        riga(195, {{15, "che il veicolo, a tale data, risultava aver percorso Km"}}, 95,
             {{95, v.value("Km"), 1}}),
        riga(207, {{15, privacy675a}}),
        riga(214, {{15, privacy675b}}),
        riga(221, {{15, "dichiarazione viene resa."}}),
    };
    QList<VoceStampa> p = intestazioneAllegato("Allegato D alla Circolare B64/2000");
    p << font(10, false, true) << etichette(dichiarante, lu);
    p << QList<VoceStampa>{
        font(10, true, false),
        testo(100, 141, "DICHIARA"),
        testo(93, 155, "DICHIARA ALTRESI'"),
        font(10, false, true),
    };
    p << etichette(dichiarazioni, lu);
    p << testo(130, 238, "FIRMA DEL DICHIARANTE (***)") << testo(125, 257, firma35);
    // The rule above the notes runs from the left margin over the usable width, unlike the rules
    // of the lines, which end at fineRegole.
    p << fissi({
        regola(ms, 270, lu),
        font(8, false, true),
        testo(ms, 272, "(*)    NUOVO / USATO"),
        testo(ms, 275, "(**)  indicare lo stato di provenienza"),
        testo(ms, 278,
              "(***) La firma non necessita di autenticazione e deve essere apposta per esteso ed in modo "
              "leggibile"),
    });
    // font(10) is needed again because the notes left 8 points set. Both lists of values follow
    // here in one go, since their captions are already out. The box for place and date ends at
    // 123, short of the signature line at 125.
    p << font(10) << valori(dichiarante, i) << valori(dichiarazioni, i)
      << inRiquadro(15, 230, 123 - 15, luogoEData(a, ", ", i.oggi));
    return p;
}

QList<VoceStampa> paginaAllegato2(const Valori &v, const DatiAgenzia &a, const Impaginato &i)
{
    const float lu = i.larghezzaUtile;
    const float ms = i.margineSinistro;
    // Built like the page of Allegato D, but the residence takes two lines, town at 79 and address
    // at 91, matching the two values that ricercaAllegato2 delivers.
    const QList<Riga> dichiarante = {
        riga(55, {{15, "Il/La sottoscritto/a"}}, 45, {{45, v.value("Sottoscritto")}}),
        riga(67, {{15, "nato/a a"}, {140, "il"}}, 30,
             {{30, v.value("LuogoNascita")}, {145, v.value("DataNascita"), 1}}),
        riga(79, {{15, "residente a"}}, 32, {{32, v.value("LuogoResidenza")}}),
        riga(91, {{15, "in"}}, 22, {{22, v.value("IndirizzoResidenza")}}),
        riga(103, {{15, "in possesso di Documento"}, {140, "N°"}}, 55,
             {{55, v.value("ComboDocumento")}, {145, v.value("NDocumento"), 1}}),
        riga(115, {{15, "rilasciato il"}, {100, "da"}}, 35,
             {{35, v.value("DataRilascio"), 1}, {105, v.value("EnteRilascio")}}),
        riga(127, {{15, "in qualità di (*)"}}, 40, {{40, v.value("Qualita")}}),
        riga(139, {{15, "del veicolo / telaio"}}, 45, {{45, v.value("Veicolo")}}),
        riga(151, {{15, sanzioni1}}),
        riga(158, {{15, "dall'art. 76 del D.P.R. 445 del 28 Dicembre 2000"}}),
    };
    // The first two lines carry the agency's data, not values from the map. They have no rule, and
    // their only caption lies to the left of the value, so nothing but the right margin limits
    // them: from 80 for the name and from 31 for the address.
    const QList<Riga> dichiarazioni = {
        riga(172, {{15, "di aver acquistato il veicolo in Italia, presso"}}, 0,
             {{80, a.ragioneSociale + " " + a.nominativo}}),
        riga(179, {{15, "corrente in"}}, 0,
             {{31, a.indirizzo + " - " + a.cap + " - " + a.citta + " - " + a.provincia}}),
        riga(186, {{15, privacy675a}}),
        riga(193, {{15, privacy675b}}),
        riga(200, {{15, "dichiarazione viene resa."}}),
    };
    QList<VoceStampa> p = intestazioneAllegato("Allegato 2 alla Circolare B59/2000");
    p << font(10, false, true) << etichette(dichiarante, lu) << font(10, true, false)
      << testo(100, 165, "DICHIARA") << font(10, false, true) << etichette(dichiarazioni, lu);
    p << testo(130, 215, "FIRMA DEL DICHIARANTE (**)") << testo(125, 230, firma35);
    p << fissi({
        regola(ms, 270, lu),
        font(8, {}, true),
        testo(ms, 272,
              "(*)    Indicare la qualità di proprietà ovvero il titolo e la carica in base alla quale il "
              "dichiarante agisce in nome e per conto della Impresa, Società"),
        testo(ms, 275, "        o Ente proprietario del veicolo"),
        testo(ms, 278,
              "(**)  La firma non necessita di autenticazione e deve essere apposta per esteso ed in modo "
              "leggibile"),
    });
    // The font is set back from the 8 points of the notes before any value is printed. Place and
    // date stand at 210, a little above the signature caption at 215, in a box that ends before
    // the signature line.
    p << font(10) << valori(dichiarante, i) << valori(dichiarazioni, i)
      << inRiquadro(15, 210, 123 - 15, luogoEData(a, " ", i.oggi));
    return p;
}

QList<VoceStampa> paginaEsenzioneIpt(const Valori &v, const DatiAgenzia &a, const Impaginato &i)
{
    // The boxes stop where the fixed rules end, so no value runs on past its rule.
    const float destra = fineRegoleFisse(i);
    QList<VoceStampa> p = dichiarante(v, destra);
    // The shared lines end with the rule at 103, so this page's own start at 111. Rules lie 4 mm
    // below their text and run to 192, except the one under the plate: it spans only 48 to 67,
    // because fixed wording follows the plate on the same line. Town and street of the seat are
    // separate boxes, 15 to 93 and from 95 on, over a single rule. After each change of size the
    // font goes back to 10 for the next value.
    p << QList<VoceStampa>{
        inRiquadro(15, 111, destra - 15, "nella qualità di  " + v.value("Rappresentante")),
        regola(39, 115, 153),
        font(7),
        testo(75, 117, "(socio accomandatario, presidente pro-tempore, institore, ecc.)"),
        font(10),
        testo(15, 123,
              "consapevole delle sanzioni penali previste nel caso di dichiarazioni non veritiere "
              "dall'art.76 del D.P.R. 445/2000"),
        font(15, true),
        testo(95, 130, "DICHIARA"),
        font(10, false),
        inRiquadro(15, 140, destra - 15, "che la società/ditta individuale  " + v.value("Ditta")),
        regola(65, 144, 127),
        inRiquadro(15, 152, 93 - 15, "con sede a  " + v.value("Sede")),
        inRiquadro(95, 152, destra - 95, "in  " + v.value("Indirizzo")),
        regola(34, 156, 158),
        // A long register's second line starts under the value, not under its caption.
        dopoDidascalia(15, 165, 118 - 15, "è iscritta nel registro delle imprese di  ", v.value("Registro")),
        inRiquadro(120, 165, destra - 120, "Partita Iva  " + v.value("CodiceFiscale"), 1),
        regola(74, 169, 118),
        testo(15, 177, "che la società/ditta svolge l'attività di commercio di veicoli usati;"),
        inRiquadro(15, 189, destra - 15,
                   "che il veicolo targato  " + v.value("Targa") + "  viene acquistato per la rivendita;"),
        regola(48, 193, 19),
        testo(15, 201,
              "che la società/ditta ha i requisiti previsti per l'applicazione dell'art. 36, comma 10, "
              "L.85/95 e dell'art.56, comma 6,"),
        testo(15, 213,
              "D.Lgs.446/97 e richiede pertanto l'esenzione dall'I.P.T.; che la società/imprenditore non si "
              "trova in stato di fallimento,"),
        testo(15, 225, "concordato preventivo o amministrazione controllata"),
    };
    // This page is the fullest of the three that use firma, so its foot sits lowest: the notice
    // starts at 256 and its last line falls at 271.
    return p << firma(a, i.oggi, 235, 233, 243, 256);
}

QList<VoceStampa> paginaModTT(const Valori &v, const DatiAgenzia &a, const Impaginato &i)
{
    const float lu = i.larghezzaUtile;
    const QString ditta = v.value("Ditta");
    // The company is optional: "socio" with "Ditta Prova" gives "socio della Ditta Prova
    // proprietaria", and without a company only the capacity is printed, with no dangling "della".
    const QString qualita =
        ditta.isEmpty() ? v.value("Qualita") : v.value("Qualita") + " della " + ditta + " proprietaria";
    // Values start 3 to 5 mm inside their rule. The line at 135 holds three of them: Destinazione
    // runs from 40 to at most 88, before "uso" at 90, and Uso from 100 to at most 138, before
    // "targa" at 140. Moving a caption therefore changes the room of the value before it.
    const QList<Riga> righe = {
        riga(75, {{15, "Il/La sottoscritto/a"}}, 45, {{50, v.value("Sottoscritto")}}),
        riga(87, {{15, "nato/a a"}, {140, "il"}}, 30,
             {{35, v.value("LuogoNascita")}, {150, v.value("DataNascita"), 1}}),
        riga(99, {{15, "residente a"}}, 32, {{35, v.value("LuogoResidenza")}}),
        riga(111, {{15, "in qualità di"}}, 35, {{40, qualita}}),
        riga(123, {{15, "del veicolo / telaio"}}, 45, {{50, v.value("Veicolo")}}),
        riga(135, {{15, "destinazione"}, {90, "uso"}, {140, "targa"}}, 35,
             {{40, v.value("Destinazione")}, {100, v.value("Uso")}, {150, v.value("Targa"), 1}}),
        riga(147, {{15, sanzioni1}}),
        riga(159, {{15, "dall'art. 76 del D.P.R. 445 del 28 Dicembre 2000, n° 445 e successive modifiche e "
                        "integrazioni, di aver dato incarico"}}),
        riga(171, {{15, "allo studio di consulenza"}}, 55, {{60, v.value("StudioConsulenza")}}),
        riga(183, {{15, "per l'espletamento di tutte le formalità inerenti a"}}, 90,
             {{95, v.value("TipoConsulenza")}}),
        riga(195, {{15, "del su indicato veicolo"}}),
        riga(207, {{15, privacy675a}}),
        riga(219, {{15, privacy675b}}),
    };
    // The rule for the office starts at 120 and is lu - 110 long, so it ends at lu + 10, the same
    // x as fineRegole(lu): with a usable width of 180 both give 190.
    QList<VoceStampa> p = {
        riquadro(i.margineSinistro, 15, lu - 110, 10),
        font(arial, 10, false, false),
        testo(20, 18, "DA ALLEGARE AL MOD. TT 2119"),
        testo(150, 18, "MOD. TT 2120"),
        font(14),
        testo(70, 45, "AL DIPARTIMENTO DEI TRASPORTI TERRESTRI"),
        testo(70, 55, "Ufficio Provinciale di "),
        regola(120, 62, lu - 110),
        font(tnr, 10, {}, true),
    };
    p << etichette(righe, lu);
    // The office's name is a value, yet it is printed here in size 14 to match its caption at the
    // same height of 55. It starts 5 mm inside the rule and is held to one line; font(10) then
    // restores the size for the remaining values.
    p << QList<VoceStampa>{
        font(tnr, 10, {}, false),
        testo(130, 245, "FIRMA DEL DICHIARANTE"),
        testo(120, 260, firma35),
        font(14),
        inRiquadro(125, 55, fineRegole(lu) - 125, v.value("UfficioProvinciale"), 1),
        font(10),
    };
    // Place and date end at 118, before the signature line at 120.
    p << valori(righe, i) << inRiquadro(15, 230, 118 - 15, luogoEData(a, " ", i.oggi));
    return p;
}

QList<VoceStampa> paginaResidenza(const Valori &v, const DatiAgenzia &a, const Impaginato &i)
{
    // No rules are drawn on this page, so its boxes may use the width up to the right margin
    // instead of stopping at 192.
    const float destra = margineDestro(i);
    // The declarant's lines are written out here rather than taken from dichiarante, which would
    // draw its rules and put the residence at 99, where this page names the vehicle's plate. The
    // sentence on the company's seat joins two values and may take 3 lines from 165, with free
    // space down to the place and date at 210.
    QList<VoceStampa> p{
        font(arial, 10, false, false),
        immagine(65, 5),
        inRiquadro(15, 75, destra - 15, "Il/La sottoscritto/a         " + v.value("Sottoscritto")),
        inRiquadro(15, 87, 138 - 15, "nato/a  " + v.value("LuogoNascita")),
        inRiquadro(140, 87, destra - 140, "il  " + v.value("DataNascita"), 1),
        inRiquadro(15, 99, destra - 15,
                   "ai fini della richiesta della formalità relativa al veicolo targato:  " +
                       v.value("Targa")),
        font(10, true),
        testo(15, 111,
              "consapevole delle sanzioni penali previste nel caso di dichiarazioni non veritiere dall'art. "
              "76 del D.P.R. 445/2000"),
        testo(95, 123, "DICHIARA"),
        font(10, false),
        testo(15, 135,
              "O che i dati riportati nel documento di riconoscimento (documento di riconoscimento, visura "
              "camerale, atto costitutivo"),
        testo(15, 141, "    societario ecc.), sono aggiornati alla data odierna."),
        inRiquadro(15, 153, destra - 15, "O di essere residente in    " + v.value("LuogoResidenza")),
        inRiquadro(15, 165, destra - 15,
                   "O che la sede legale dell'impresa/società è in  " + v.value("Sede") + "  in " +
                       v.value("Indirizzo"),
                   3),
    };
    return p << firma(a, i.oggi, 210, 215, 225, 245);
}

QList<VoceStampa> paginaRappresentante(const Valori &v, const DatiAgenzia &a, const Impaginato &i)
{
    // As in paginaEsenzioneIpt, values are held to the end of the fixed rules, both in the shared
    // lines and in those added below.
    const float destra = fineRegoleFisse(i);
    QList<VoceStampa> p = dichiarante(v, destra);
    // Start and length of each rule add up to 192, as in 110 + 82, 59 + 133 and 57 + 135; a
    // caption of another length means moving the start and correcting the length with it. The
    // small note at 172 is set in 7 points between two values, so font(10) has to follow it.
    p << QList<VoceStampa>{
        testo(15, 111,
              "consapevole delle sanzioni penali previste nel caso di dichiarazioni non veritiere "
              "dall'art.76 del D.P.R. 445/2000"),
        font(15, true),
        testo(95, 119, "DICHIARA"),
        font(10, false),
        inRiquadro(15, 127, destra - 15,
                   "di essere legale rappresentante della società/associazione  " + v.value("Ditta")),
        regola(110, 131, 82),
        inRiquadro(15, 139, 93 - 15, "con sede a  " + v.value("Sede")),
        inRiquadro(95, 139, destra - 95, "in  " + v.value("Indirizzo")),
        regola(34, 143, 158),
        inRiquadro(15, 154, destra - 15, "Codice Fiscale / Partita Iva  " + v.value("CodiceFiscale"), 1),
        regola(59, 158, 133),
        inRiquadro(15, 166, destra - 15, "in qualità di  " + v.value("Qualita")),
        regola(35, 170, 157),
        font(7),
        testo(75, 172, "(socio accomandatario, presidente pro-tempore, institore, ecc.)"),
        font(10),
        inRiquadro(15, 178, destra - 15,
                   "ai fini della richiesta della pratica di  " + v.value("TipoConsulenza")),
        regola(72, 182, 120),
        inRiquadro(15, 190, destra - 15, "relativa al veicolo targato  " + v.value("Targa")),
        regola(57, 194, 135),
    };
    // The last rule lies at 194, which leaves room for place and date at 210; the notice then runs
    // from 245 to 260.
    return p << firma(a, i.oggi, 210, 215, 225, 245);
}

} // namespace moduli
