#pragma once
// The printed dossier listings of the listing window: one page frame (title,
// bold headings, rule, numbered rows, page break, page foot, totals block)
// driven by a table with one row per listing code. Plain code over plain
// rows: the window hands over the records it shows, the filter context its
// title needs and the VAT rate of the working parameters.
//
// Contract: Stampa prints every row given, in order, as one job ended with
// EndDoc. Rows are read one at a time and only with the fields the listing
// prints, so a listing of any length takes the memory of a few rows. A
// listing without rows prints its page: title, headings, totals of 0,00. A Null or unreadable field prints an
// empty cell; an amount that cannot be read adds nothing to any total (it never repeats the figures of the
// row before). Printing errors are reported by Stampa itself and the printout goes on. It writes nothing to
// any table.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>

#include "Currency.h"

class Stampa;

namespace elenchi {

// One record as the listing window holds it: field name → value (Null is an
// invalid QVariant).
using RigaElenco = QVariantMap;

// What a filter handed to the listing window with its rows: the period and
// the channel (frmElenco) or the name (frmElenco1) as the operator typed
// them when the rows were selected.
struct ContestoFiltro {
    QString dal;
    QString al;
    QString canale; // channel of frmElenco, or the name of frmElenco1
};

// The rows of a listing, read by position (0 first) with the fields asked.
class RigheElenco
{
public:
    virtual ~RigheElenco() = default;
    // Fills `riga` with `campi` of the row at `pos`; false past the last row.
    virtual bool leggi(qsizetype pos, const QStringList &campi, RigaElenco &riga) = 0;
};

// What one printout reads besides its rows.
struct DatiElenco {
    QList<RigaElenco> righe; // the rows, when the caller holds them itself
    int rigaCorrente = 0;    // the grid's current row (-1 none): first title of codes 5 and 6
    QString etichetta;       // the window's title (code 2 prints it as its own)
    ContestoFiltro filtro;   // handed over by the filter that selected the rows
    Currency aliquotaIva = Currency::fromUnits(22); // percent, from the working parameters
};

// Amounts a listing computes for a row before its cells are printed.
using ImportiRiga = std::array<std::optional<Currency>, 4>;

// How a computed amount enters the running totals: as it stands, or as the
// taxable part or the VAT of a gross amount. The totals split the sum of the
// grosses once, so that they are the sums of the unrounded parts, rounded
// once when printed.
enum class Parte { Cifra, Imponibile, Iva };
struct QuotaLorda {
    Parte parte = Parte::Cifra;
    Currency lordo;
};
struct ImportiCalcolati {
    ImportiRiga celle; // to the cent, as the cells show them
    std::array<QuotaLorda, 4> quote;
};

struct ColonnaElenco {
    enum Allineamento { Sinistra, Destra };
    QString intestazione; // empty: no heading
    float xIntestazione = 0;
    float x = 0; // start of a left cell, end of a right one
    Allineamento allineamento = Sinistra;
    std::function<QString(const RigaElenco &, const ImportiRiga &)> valore;
    QStringList campi; // the fields `valore` reads
    // An identifier (plate, date, km, number): never cut, smaller when its
    // cell is too narrow, as amounts are. Any other text is a description,
    // cut at its cell's edge with a mark.
    bool intero = false;
    // A name (supplier, channel, customer): never cut, it takes more lines
    // and the row grows.
    bool nome = false;
};

// A line of the totals block.
struct RigaTotale {
    QString etichetta; // printed left at xEtichetta
    float xEtichetta = 220;
    float xImporto = 279;        // right edge of the amount
    float distanzaDalFondo = 16; // y = PageHeight - distanzaDalFondo
    int totale = 0;              // index into the running totals
    // The VAT line: printed only with the taxable total, of which it is the
    // rest of the gross.
    bool restoDelLordo = false;
};

struct DefinizioneElenco {
    int codice = 0;
    QString procedura;    // the printer's name, as the listing is known
    int orientamento = 2; // 1 portrait, 2 landscape
    // The title of a page (1 = first); `corrente` is the record current
    // when the title is printed, nullptr when none.
    std::function<QString(const DatiElenco &, int pagina, const RigaElenco *corrente)> titolo;
    QList<ColonnaElenco> colonne;
    float sogliaPagina = 180;    // rows stand at y < soglia
    float regolaPrimaPagina = 0; // rule lengths, mm
    float regolaPagineSeguenti = 0;
    int corpoPrimaPagina = 8; // body font size on the first page
    // Per-row amounts (before the cells) and what each row adds to the
    // running totals (after the cells); totals that stay empty are not printed.
    std::function<ImportiCalcolati(const RigaElenco &, Currency aliquota)> calcola;
    std::function<ImportiRiga(const RigaElenco &, const ImportiRiga &)> somma;
    QList<RigaTotale> totali7; // the block in Arial 7
    // A block of its own in place of the 7-point lines (codes 1 and 2).
    // Each total, or nullopt when it went past what an amount holds.
    std::function<void(Stampa &, const std::array<std::optional<Currency>, 4> &)> bloccoProprio;
    bool usaAliquota = false; // splits VAT: needs the parameters' rate
    // Every field the listing reads (cells, amounts, titles): all a row keeps.
    QStringList campi;
};

// The listings in the order "Stampa" tests their codes.
const QList<DefinizioneElenco> &definizioniElenchi();
// The listing of a code; nullptr for a code no listing has.
const DefinizioneElenco *definizioneElenco(int codice);

// The page a printout has reached, told as each page begins (1 first);
// false stops the printout.
using AvanzamentoElenco = std::function<bool(int pagina)>;

// Prints one listing on `s`, its rows from `righe` (or dati.righe). Returns
// the number of pages; -1 when `avanzamento` stopped it, the job then
// abandoned (KillDoc): nothing of it is printed; 0 when the job did not
// reach its printer (the operator has been told why).
int StampaElenco(const DefinizioneElenco &elenco, const DatiElenco &dati, RigheElenco &righe, Stampa &s,
                 const AvanzamentoElenco &avanzamento = {});
int StampaElenco(const DefinizioneElenco &elenco, const DatiElenco &dati, Stampa &s,
                 const AvanzamentoElenco &avanzamento = {});

// A field as an amount, to the cent; nullopt for Null or a value that is
// not a number.
std::optional<Currency> importoCampo(const RigaElenco &riga, const QString &campo);

} // namespace elenchi
