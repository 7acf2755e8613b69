#include "StampaFattura.h"

#include <QStringList>
#include <algorithm>

#include "Importo.h"
#include "RegistriFatture.h"
#include "Format.h"
#include "MsgBox.h"
#include "Stampa.h"
#include "TabellaTipi.h"
#include "TotaliFattura.h"
#include "CostruzioneFattura.h"

using namespace registrifatture;

namespace fatture {

namespace {

// The lower block (summary, totals, payment) is laid out on a grid 14 mm
// lower than where it prints; every place in it is written on that grid.
constexpr float kSpostamento = 14;
// The double rule between the description and its amount, and between the
// payment terms and the totals.
constexpr float kXDoppiaRiga = 145;

constexpr float basso(float nominale)
{
    return nominale - kSpostamento;
}

// The description's box: left of the double rule, down to the summary block.
constexpr float kXDescrizione = 13;
constexpr float kYDescrizione = 133;
constexpr float kLarghezzaDescrizione = kXDoppiaRiga - 1 - kXDescrizione;
constexpr float kAltezzaDescrizione = basso(200) - 1 - kYDescrizione;
constexpr qint16 kPuntiDescrizione = 8;

// ---- What a text of the page shows ------------------------------------------

enum class Valore {
    Nulla, // nothing: the cell stays empty
    Fisso, // the text of the step
    Cliente,
    Indirizzo,
    Localita, // postcode, town and province
    PartitaIva,
    CodiceFiscale,
    Titolo,
    Descrizione,
    ImportoDescrizione,
    Pagamento,
    Imponibile, // the amount boxes, formatted
    Esente,
    Iva,
    Ritenuta,
    Totale,
    AliquotaIva, // a rate box as shown, then " %"
    AliquotaDisabili,
    NotaIva,
    NotaDisabili,
    NotaRitenuta,  // the section's withholding wording
    TotaleFattura, // the section's box for the invoice total
};

// ---- The page -----------------------------------------------------------------

enum class Op {
    Logo,
    Carattere, // italic, bold, size; with Arial when `nome`
    Linee,     // solid, the thinnest line
    Sinistra,  // text starting at x
    Destra,    // text ending at x
    Riga,      // horizontal rule, `misura` long
    Colonna,   // vertical rule, `misura` long
    Sezione,   // the summary and totals of the invoice type
};

struct Passo {
    Op op;
    float x = 0;
    float y = 0;
    float misura = 0;
    Valore valore = Valore::Nulla;
    const char *testo = nullptr; // UTF-8
    bool corsivo = false;
    bool grassetto = false;
    qint16 punti = 0;
    bool nome = false;
};

constexpr Passo logo(float x, float y)
{
    return {Op::Logo, x, y};
}
constexpr Passo carattere(bool corsivo, bool grassetto, qint16 punti, bool arial = false)
{
    return {Op::Carattere, 0, 0, 0, Valore::Nulla, nullptr, corsivo, grassetto, punti, arial};
}
constexpr Passo linee()
{
    return {Op::Linee};
}
constexpr Passo fisso(float x, float y, const char *testo)
{
    return {Op::Sinistra, x, y, 0, Valore::Fisso, testo};
}
constexpr Passo sinistra(float x, float y, Valore v)
{
    return {Op::Sinistra, x, y, 0, v};
}
constexpr Passo destra(float x, float y, Valore v)
{
    return {Op::Destra, x, y, 0, v};
}
constexpr Passo riga(float x, float y, float lunghezza)
{
    return {Op::Riga, x, y, lunghezza};
}
constexpr Passo colonna(float x, float y, float lunghezza)
{
    return {Op::Colonna, x, y, lunghezza};
}
constexpr Passo sezione()
{
    return {Op::Sezione};
}

constexpr bool I = true, B = true, no = false;

// The whole page in drawing order.
constexpr Passo kPagina[] = {
    logo(13, 5),
    carattere(no, no, 10, true),
    // Addressee and title
    fisso(113, 65, "Spett.le"),
    sinistra(113, 70, Valore::Cliente),
    sinistra(113, 75, Valore::Indirizzo),
    sinistra(113, 80, Valore::Localita),
    sinistra(113, 85, Valore::PartitaIva),
    sinistra(113, 90, Valore::CodiceFiscale),
    sinistra(13, 102, Valore::Titolo),
    carattere(I, no, 6, true),
    linee(),
    // Description frame
    riga(13, 125, 180),
    carattere(I, B, 9),
    fisso(58, 126, "Descrizione"),
    fisso(165, 126, "Totale"),
    riga(13, 130, 180),
    carattere(I, no, kPuntiDescrizione),
    sinistra(kXDescrizione, kYDescrizione, Valore::Descrizione),
    linee(),
    // The double rule ends where the summary block begins: drawn down to its
    // nominal 200 it would strike through the first summary row's note.
    colonna(kXDoppiaRiga, 125, basso(200) - 125),
    colonna(kXDoppiaRiga + 1, 125, basso(200) - 125),
    carattere(I, no, 10),
    destra(193, 133, Valore::ImportoDescrizione),
    carattere(I, no, 7),
    // Summary block
    riga(13, basso(200), 180),
    colonna(37, basso(200), 23),
    fisso(13, basso(200), "Imponibile €"),
    colonna(45, basso(200), 23),
    fisso(38, basso(200), "% Iva"),
    colonna(65, basso(200), 23),
    fisso(46, basso(200), "Imposta €"),
    fisso(66, basso(200), "Descrizione"),
    riga(13, basso(208), 180),
    riga(13, basso(213), 180),
    riga(13, basso(218), 180),
    riga(13, basso(223), 180),
    // Totals block
    colonna(145, basso(223), 47),
    colonna(146, basso(223), 47),
    fisso(147, basso(223), "Totale Imponibile €"),
    riga(146, basso(230), 47),
    fisso(147, basso(230), "Totale non Imponibile €"),
    riga(146, basso(237), 47),
    fisso(147, basso(237), "Totale Imposta €"),
    riga(146, basso(244), 47),
    fisso(147, basso(244), "Ritenuta €"),
    riga(146, basso(251), 47),
    fisso(147, basso(251), "Totale Fattura €"),
    riga(13, basso(258), 180),
    carattere(I, no, 6),
    fisso(13, basso(224), "Pagamento"),
    carattere(I, no, 8),
    fisso(147, basso(258), "Netto a Pagare €"),
    riga(13, basso(270), 180),
    sezione(),
    sinistra(13, basso(228), Valore::Pagamento),
};

// ---- The type sections --------------------------------------------------------

struct Cella {
    Valore valore = Valore::Nulla;
    const char *testo = nullptr;
};

constexpr Cella fissa(const char *testo)
{
    return {Valore::Fisso, testo};
}
constexpr Cella nulla{};
constexpr Cella imponibile{Valore::Imponibile};
constexpr Cella esente{Valore::Esente};
constexpr Cella iva{Valore::Iva};
constexpr Cella aliquotaIva{Valore::AliquotaIva};
constexpr Cella aliquotaDisabili{Valore::AliquotaDisabili};
constexpr Cella notaIva{Valore::NotaIva};
constexpr Cella notaDisabili{Valore::NotaDisabili};
constexpr Cella zeroPerCento = fissa("0 %");
constexpr Cella zero = fissa("0,00");

// One row of the summary block: amount right at 30, rate right at 44, tax
// right at 62, note from 66.
struct RigaRiepilogo {
    float y = 0; // 0: no row
    Cella importo, aliquota, imposta, nota;
    bool soloSeImporto = false; // printed only when its amount is not empty or zero
};

// The summary rows a section lays out; what it prints as "Totale Fattura",
// its withholding share and its amount outside VAT are its type's row
// (TabellaTipi.h).
struct Sezione {
    const char *codice;
    RigaRiepilogo prima;
    RigaRiepilogo seconda = {};
};

constexpr float kRiga1 = basso(204);
constexpr float kRiga2 = basso(209);
constexpr float kRiga2Agenzia = basso(210);
// Below the two summary rows any type prints.
constexpr float kRigaBollo = basso(219);

constexpr const char *kMargine =
    "Iva assolta art. 36 del D.L. 41/95 conversione legge 85/95 - Regime del margine Beni Usati";
constexpr const char *kArt10 = "Non soggetto a Iva Art. 10 punti 1 e 9 D.P.R. 633/72 e succ.modif.";
constexpr const char *kEsenteArt15 = "Esente Iva Art.15 D.P.R. 633/72 e succ. modif.";

// Tested in this order; the first whose code equals the type prints.
constexpr Sezione kSezioni[] = {
    // The free invoice: an amount typed in ESENTE is excluded under art. 15, as the agency fees.
    // Either row only with its amount: an invoice of ESENTE alone has no VAT row.
    {"1",
     {kRiga1, imponibile, aliquotaIva, iva, notaIva, true},
     {kRiga2Agenzia, esente, zeroPerCento, zero, fissa(kEsenteArt15), true}},
    {"2", {kRiga1, imponibile, aliquotaIva, iva, notaIva}},
    {"13",
     {kRiga1, imponibile, aliquotaIva, iva, notaIva},
     {kRiga2, esente, nulla, nulla, fissa("Importo escluso art. 15")}},
    {"3", {kRiga1, imponibile, nulla, iva, fissa(kMargine)}},
    {"12",
     {kRiga1, imponibile, nulla, iva, fissa(kMargine)},
     {kRiga2, esente, nulla, nulla, fissa("Importo esente art. 15")}},
    {"14",
     {kRiga1, imponibile, aliquotaIva, iva, nulla},
     {kRiga2, esente, nulla, nulla, fissa("Fuori campo Iva ex ART. 13, COMMA 3, DPR 633/72")}},
    {"4", {kRiga1, imponibile, aliquotaIva, iva, notaIva}},
    {"5", {kRiga1, imponibile, zeroPerCento, zero, fissa(kArt10)}},
    {"15", {kRiga1, imponibile, zeroPerCento, zero, fissa(kArt10)}},
    // The non-taxable types carry their amount in Esente.
    {"6", {kRiga1, esente, zeroPerCento, zero, fissa("Non Imponibile ai sensi Art. 8 D.P.R. 633/72")}},
    {"7",
     {kRiga1, esente, zeroPerCento, zero,
      fissa("Iva non imponibile ai sensi Art. 41 D.P.R. 331/93 - L. 427/03 - Operazione non Imponibile")}},
    {"16",
     {kRiga1, esente, zeroPerCento, zero,
      fissa("Iva non imponibile ai sensi Art. 15 D.P.R. 633/72 - Operazione non Imponibile")}},
    {"11",
     {kRiga1, esente, zeroPerCento, zero,
      fissa("Iva non imponibile ai sensi Art. 8 lett. C DPR n. 633/1972")}},
    {"8",
     {kRiga1, imponibile, aliquotaIva, iva, notaIva},
     {kRiga2Agenzia, esente, zeroPerCento, zero, fissa(kEsenteArt15)}},
    {"9", {kRiga1, imponibile, aliquotaDisabili, iva, notaDisabili}},
    {"10",
     {kRiga1, imponibile, aliquotaDisabili, iva, notaDisabili},
     {kRiga2Agenzia, esente, zeroPerCento, zero, fissa(kEsenteArt15)}},
};

// The totals of every section, right-aligned, each 3 mm under its label (the
// last 4 mm); the withholding note ends just left of the double rule.
struct ValoreTotale {
    float x;
    float y;
    Valore valore;
    bool grassetto;
};
constexpr ValoreTotale kTotali[] = {
    {190, basso(226), Valore::Imponibile, false}, {190, basso(233), Valore::Esente, false},
    {190, basso(240), Valore::Iva, false},        {144, basso(247), Valore::NotaRitenuta, false},
    {190, basso(247), Valore::Ritenuta, false},   {190, basso(254), Valore::TotaleFattura, false},
    {190, basso(262), Valore::Totale, true},
};

// The columns of the summary rows.
constexpr float kXImporto = 30;
constexpr float kXAliquota = 44;
constexpr float kXImposta = 62;
constexpr float kXNota = 66;
// The frames: their left and right edges, the rules left of the rate and the tax.
constexpr float kXFrame = 13;
constexpr float kXDestra = 193;
constexpr float kXColonnaAliquota = 37;
constexpr float kXColonnaImposta = 45;

const QString kEuro = QStringLiteral("€   ");

// Lines typed in a box end in LF; the print layer breaks lines at CR.
QString righe(const QString &testo)
{
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

const Sezione *trovaSezione(const QString &codice)
{
    for (const Sezione &s : kSezioni)
        if (codice == QLatin1String(s.codice))
            return &s;
    return nullptr;
}

class Pagina
{
public:
    Pagina(const DatiStampaFattura &d, FinestraFattura finestra, Stampa &s)
        : m_d(d), m_s(s), m_finestra(finestra), m_sezione(trovaSezione(sezioneFattura(d.tipo, finestra))),
          m_regola(m_sezione ? regolefatture::regolaTipo(QLatin1String(m_sezione->codice)) : nullptr)
    {
    }

    void disegna()
    {
        for (const Passo &p : kPagina)
            passo(p);
    }

private:
    QString testo(Valore v, const char *fissoUtf8 = nullptr) const
    {
        switch (v) {
        case Valore::Nulla:
            return {};
        case Valore::Fisso:
            return QString::fromUtf8(fissoUtf8);
        case Valore::Cliente:
            return m_d.cliente;
        case Valore::Indirizzo:
            return m_d.indirizzo;
        case Valore::Localita:
            return m_d.cap + QLatin1Char(' ') + m_d.citta + QLatin1Char(' ') + m_d.provincia;
        case Valore::PartitaIva:
            return QStringLiteral("P.Iva: ") + m_d.partitaIva;
        case Valore::CodiceFiscale:
            return QStringLiteral("Cod.Fisc.: ") + m_d.codiceFiscale;
        case Valore::Titolo:
            return titoloFattura(m_d, m_finestra);
        case Valore::Descrizione:
            return righe(m_d.descrizione);
        case Valore::ImportoDescrizione:
            // The amount the invoice carries: that of its first summary row
            // (Esente for the non-taxable types).
            return kEuro +
                   (m_sezione ? testo(m_sezione->prima.importo.valore) : importo::riscrivi(m_d.imponibile));
        case Valore::Pagamento:
            return righe(m_d.pagamento);
        case Valore::Imponibile:
            return importo::riscrivi(m_d.imponibile);
        case Valore::Esente:
            return importo::riscrivi(m_d.esente);
        case Valore::Iva:
            return importo::riscrivi(m_d.iva);
        case Valore::Ritenuta:
            return importo::riscrivi(m_d.ritenuta);
        case Valore::Totale:
            return importo::riscrivi(m_d.totale);
        case Valore::AliquotaIva:
            return m_d.aliquotaIva + QStringLiteral(" %");
        case Valore::AliquotaDisabili:
            return m_d.aliquotaDisabili + QStringLiteral(" %");
        case Valore::NotaIva:
            return QStringLiteral("Iva al ") + m_d.aliquotaIva + QStringLiteral(" %");
        case Valore::NotaDisabili:
            return QStringLiteral("Aliquota ridotta portatori di handicap al ") + m_d.aliquotaDisabili +
                   QStringLiteral(" % art. 1c. 1-2 L. 97/86 e art. 8 c. 3 L. 449/97");
        case Valore::NotaRitenuta:
            return notaRitenuta();
        case Valore::TotaleFattura:
            return m_regola ? testo(valoreDi(m_regola->totaleFattura)) : QString();
        }
        return {};
    }

    static Valore valoreDi(regolefatture::ImportoTipo i)
    {
        switch (i) {
        case regolefatture::ImportoTipo::Nessuno:
            break;
        case regolefatture::ImportoTipo::Imponibile:
            return Valore::Imponibile;
        case regolefatture::ImportoTipo::Esente:
            return Valore::Esente;
        case regolefatture::ImportoTipo::Totale:
            return Valore::Totale;
        }
        return Valore::Nulla;
    }

    int quota() const { return m_regola ? m_regola->quotaRitenuta : 0; }

    // "Ritenuta del 23,00% sul 50% imponibile": the rate the stored amounts
    // give on the type's share; nothing without a withholding to name.
    QString notaRitenuta() const
    {
        if (quota() == 0)
            return {};
        const auto aliquota = regolefatture::aliquotaRitenuta(importo::leggi(m_d.imponibile),
                                                              importo::leggi(m_d.ritenuta), quota());
        if (!aliquota)
            return {};
        return QStringLiteral("Ritenuta del ") + importo::mostra(*aliquota) + QStringLiteral("% sul ") +
               QString::number(100 / quota()) + QStringLiteral("% imponibile");
    }

    void passo(const Passo &p)
    {
        switch (p.op) {
        case Op::Logo:
            disegnaLogo(p.x, p.y);
            break;
        case Op::Carattere:
            m_s.FontItalic(p.corsivo);
            m_s.FontBold(p.grassetto);
            m_s.Fontsize(p.punti);
            if (p.nome)
                m_s.FontName(QStringLiteral("Arial"));
            break;
        case Op::Linee:
            m_s.DrawStyle(0);
            m_s.DrawWidth(1);
            break;
        case Op::Sinistra:
            sinistra(p);
            break;
        case Op::Destra:
            // The description's amount, in the column right of the double rule.
            m_s.PrintBox(kXDoppiaRiga + 2, p.y, p.x - kXDoppiaRiga - 2, testo(p.valore, p.testo),
                         Stampa::BoxAlign::Right, 1, Stampa::BoxFit::Shrink);
            break;
        case Op::Riga:
            m_s.PrintShape(p.x, p.y, p.misura, 0, 0);
            break;
        case Op::Colonna:
            m_s.PrintShape(p.x, p.y, 0, p.misura, 0);
            break;
        case Op::Sezione:
            disegnaSezione();
            break;
        }
    }

    void sinistra(const Passo &p)
    {
        using A = Stampa::BoxAlign;
        using F = Stampa::BoxFit;
        const QString t = testo(p.valore, p.testo);
        const float riga = m_s.TextHeight(QStringLiteral("X"));
        switch (p.valore) {
        case Valore::Cliente:
        case Valore::Indirizzo:
        case Valore::Localita: {
            // The addressee is never cut: more lines inside the block (the
            // name up to four, down to the description's frame), the lines
            // below moving down with them.
            const int righe = p.valore == Valore::Cliente ? 4 : 2;
            const int n =
                m_s.PrintBox(p.x, p.y + m_giuIndirizzo, kXDestra - p.x, t, A::Left, righe, F::Shrink);
            m_giuIndirizzo += float(std::max(n, 1) - 1) * riga;
            break;
        }
        case Valore::PartitaIva:
        case Valore::CodiceFiscale:
            m_s.PrintBox(p.x, p.y + m_giuIndirizzo, kXDestra - p.x, t);
            break;
        case Valore::Descrizione:
            m_s.PrintBox(p.x, p.y, kLarghezzaDescrizione, t, A::Left, int(kAltezzaDescrizione / riga));
            break;
        case Valore::Pagamento:
            // Left of the totals, above the withholding note.
            m_s.PrintBox(p.x, p.y, kXDoppiaRiga - 1 - p.x, t, A::Left, int((basso(246) - p.y) / riga));
            break;
        default:
            m_s.PrintBox(p.x, p.y, kXDestra - p.x, t);
            break;
        }
    }

    void disegnaLogo(float x, float y)
    {
        // Left of the addressee's block, above the document's title.
        StampaEmittente(m_s, x, y, 110 - x, 55, m_d.ditta, m_d.logo);
    }

    // A cell of a summary row: right-aligned ending at x from `sinistra`, or from x.
    void cella(float sinistra, float x, float y, const Cella &c, bool aDestra)
    {
        if (c.valore == Valore::Nulla)
            return;
        const QString t = testo(c.valore, c.testo);
        if (aDestra)
            // An amount grows leftwards inside its column, smaller when wider.
            m_s.PrintBox(sinistra, y, x - sinistra, t, Stampa::BoxAlign::Right, 1, Stampa::BoxFit::Shrink);
        else
            m_s.PrintBox(x, y, kXDestra - x, t);
    }

    void rigaRiepilogo(const RigaRiepilogo &r)
    {
        if (r.y <= 0)
            return;
        if (r.soloSeImporto && importo::leggi(testo(r.importo.valore)).value_or(Currency()) == Currency())
            return;
        cella(kXFrame + 0.5f, kXImporto, r.y, r.importo, true);
        cella(kXColonnaAliquota + 0.5f, kXAliquota, r.y, r.aliquota, true);
        cella(kXColonnaImposta + 0.5f, kXImposta, r.y, r.imposta, true);
        cella(kXNota, kXNota, r.y, r.nota, false);
    }

    void disegnaSezione()
    {
        if (!m_sezione)
            return;
        m_s.FontItalic(true);
        m_s.FontBold(false);
        m_s.Fontsize(8);
        rigaRiepilogo(m_sezione->prima);
        rigaRiepilogo(m_sezione->seconda);
        if (const std::optional<Currency> bollo = bolloFattura(m_d, m_finestra)) {
            m_s.PrintRight(kXImporto, kRigaBollo, importo::mostra(*bollo), 0, 0);
            m_s.PrintLeft(kXNota, kRigaBollo, QStringLiteral("Imposta di bollo assolta in modo virtuale"), 0,
                          0);
        }
        for (const ValoreTotale &t : kTotali) {
            if (t.valore == Valore::NotaRitenuta && quota() == 0)
                continue;
            if (t.grassetto)
                m_s.FontBold(true);
            if (t.valore == Valore::NotaRitenuta)
                m_s.PrintBox(kXFrame, t.y, t.x - kXFrame, testo(t.valore), Stampa::BoxAlign::Right);
            else
                m_s.PrintBox(kXDoppiaRiga + 2, t.y, t.x - kXDoppiaRiga - 2, testo(t.valore),
                             Stampa::BoxAlign::Right, 1, Stampa::BoxFit::Shrink);
        }
    }

    const DatiStampaFattura &m_d;
    Stampa &m_s;
    const FinestraFattura m_finestra;
    const Sezione *const m_sezione;                  // nullptr: the type prints no summary and no totals
    const regolefatture::RegolaTipo *const m_regola; // the section's type
    float m_giuIndirizzo = 0;                        // mm the addressee's lines moved down by wrapping
};

} // namespace

namespace {
// The register the window's invoices are numbered in: its mark tells them apart.
RegistroFatture registroDi(FinestraFattura finestra)
{
    switch (finestra) {
    case FinestraFattura::Veicoli:
        break;
    case FinestraFattura::Provvigioni:
        return RegistroFatture::FattureIva1;
    case FinestraFattura::Margine:
        return RegistroFatture::FattureEsenti;
    }
    return RegistroFatture::FattureIva;
}
} // namespace

QString sezioneFattura(const QString &tipo, FinestraFattura finestra)
{
    if (const regolefatture::TipoRegistro *t = regolefatture::tipoRegistro(registroDi(finestra), tipo))
        return t->regola->sezioneStampata;
    // A code its register has no type for prints the section of that code.
    return trovaSezione(tipo) ? tipo : QString();
}

std::optional<Currency> bolloFattura(const DatiStampaFattura &dati, FinestraFattura finestra)
{
    const Sezione *s = trovaSezione(sezioneFattura(dati.tipo, finestra));
    const regolefatture::RegolaTipo *t = s ? regolefatture::regolaTipo(QLatin1String(s->codice)) : nullptr;
    if (!t || t->fuoriIva == regolefatture::ImportoTipo::Nessuno)
        return std::nullopt;
    const QString &fuoriIva =
        t->fuoriIva == regolefatture::ImportoTipo::Imponibile ? dati.imponibile : dati.esente;
    return fatturapa::bolloDovuto(importo::leggi(fuoriIva).value_or(Currency()));
}

QString titoloFattura(const DatiStampaFattura &d, FinestraFattura finestra)
{
    // The document type is read by its code, as the electronic invoice reads it.
    const QString codice = d.tipoDocumento.left(4);
    QString inizio = QStringLiteral("Fattura n.° ");
    if (codice == QLatin1String("TD04"))
        inizio = QStringLiteral("Nota di credito n.° ");
    else if (codice == QLatin1String("TD02"))
        inizio = QStringLiteral("Fattura in acconto n.° ");
    // The register's mark between number and year, as in the electronic invoice.
    QString numero = d.numero;
    if (const QString marca = marcaRegistro(registroDi(finestra)); !marca.isEmpty())
        numero += QStringLiteral(" / ") + marca;
    return inizio + numero + QStringLiteral(" / ") + d.anno + QStringLiteral("  del ") + d.data;
}

bool descrizioneStaSullaCarta(const QString &descrizione)
{
    PrintStyle stile;
    stile.fontName = QStringLiteral("Arial");
    stile.italic = true;
    stile.fontSize = kPuntiDescrizione;
    return Stampa::StaNelBox(stile, kLarghezzaDescrizione, kAltezzaDescrizione, righe(descrizione));
}

bool fatturaVuota(const DatiStampaFattura &d)
{
    for (const QString *t : {&d.numero, &d.cliente, &d.indirizzo, &d.descrizione, &d.tipo, &d.imponibile,
                             &d.esente, &d.iva, &d.ritenuta, &d.totale, &d.pagamento})
        if (!t->trimmed().isEmpty())
            return false;
    return true;
}

namespace {
// A printout with nothing to print starts no job.
bool daStampare(const DatiStampaFattura &dati)
{
    if (!fatturaVuota(dati))
        return true;
    MsgBox(QStringLiteral("Nessuna fattura da stampare !!!"), vb::OKOnly | vb::Exclamation);
    return false;
}
} // namespace

bool StampaFattura(const DatiStampaFattura &dati, FinestraFattura finestra, Stampa &objStampa)
{
    if (!daStampare(dati))
        return false;
    // Named as the paper numbers it: invoices of two registers never share a name.
    objStampa.Titolo(
        QStringLiteral("Fattura %1/%2")
            .arg(numeroDocumento(registroDi(finestra), dati.numero, QString()), dati.anno.trimmed()));
    Pagina(dati, finestra, objStampa).disegna();
    return objStampa.EndDoc();
}

bool StampaFattura(const DatiStampaFattura &dati, FinestraFattura finestra,
                   std::unique_ptr<Stampa> &objStampa)
{
    if (!daStampare(dati))
        return false;
    if (!objStampa)
        objStampa = std::make_unique<Stampa>();
    return StampaFattura(dati, finestra, *objStampa);
}

} // namespace fatture
