/*
 * Describes the dossier search list to its base class ElencoRicerca, which gets it all as one
 * Config. configurazione() gathers the filter, the start query, the search keys and the grid
 * columns for one of two variants, all dossiers or the unsold ones. Window construction and
 * queryRicerca() both start from that Config, so a search runs under the same filter and keys as
 * the list on screen. Opening a row hands its id and the list's mode to the dossier window.
 */
#include "ListaPratiche.h"

#include "frmPratica.h"

namespace {

using Confronto = ElencoRicerca::Confronto;

// The condition is empty for the full list. queryIniziale() spells out the same test in its own
// SQL, so a change to what counts as unsold has to be made in both places.
QString filtroGiacenza(bool soloInGiacenza)
{
    return soloInGiacenza ? QStringLiteral("[Venduta] = false") : QString();
}

QList<GridColumn> colonnePratiche(bool soloInGiacenza)
{
    // The unsold list leaves the purchase and asking prices without a format; the sale price
    // column carries its own format.
    const QString prezzo = soloInGiacenza ? QString() : QStringLiteral("##,#0.00");
    const QString esposto = soloInGiacenza ? QString() : QStringLiteral("#,##0.00");
    QList<GridColumn> c = {
        {QStringLiteral("N° Rif."), QStringLiteral("NumRif"), QStringLiteral("General Number"), 800},
        {QStringLiteral("N° Reg."), QStringLiteral("NumReg"), {}, 800},
        {QStringLiteral("Targa "), QStringLiteral("Targa"), {}, 1100},
        {QStringLiteral("Marca"), QStringLiteral("Marca"), {}, 1500},
        {QStringLiteral("Modello"), QStringLiteral("Modello"), {}, 2400},
        {QStringLiteral("Carico"), QStringLiteral("DataCarico"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Consegna"), QStringLiteral("DataVendita"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Prezzo Acquisto"), QStringLiteral("PrezzoAcquisto"), prezzo, 1300},
        {QStringLiteral("Prezzo Richiesto"), QStringLiteral("PrezzoEsposto"), esposto, 1300},
        {QStringLiteral("Prezzo Vendita"), QStringLiteral("PrezzoVendita"), QStringLiteral("##,#0.00"), 1300},
        {QStringLiteral("Fornitore"), QStringLiteral("Fornitore"), {}, 1800},
        {QStringLiteral("Rivenditore"), QStringLiteral("Rivenditore"), {}, 1800},
        {QStringLiteral("Scad. Esenz."), QStringLiteral("DataScadenzaEsenzione"),
         QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Scad.Comunic."), QStringLiteral("DataScadenzaComunicazione"), {}, 1300},
        {QStringLiteral("Cliente"), QStringLiteral("IntCognome"), {}, 1800},
        {QStringLiteral("Venduta"), QStringLiteral("Venduta"), QStringLiteral("Yes/No"), 800},
    };
    // The index counts from zero: NumRif is 0 and PrezzoVendita is 9. A column inserted or moved
    // above it shifts the position, and another column would then be dropped from the unsold list.
    if (soloInGiacenza)
        c.removeAt(9); // no sale price among the unsold
    return c;
}

} // namespace

// The first number of a row is the code searches are asked by, and it is independent of the row's
// place: Marca is second but has code 6. Rows can be reordered freely, while a changed code breaks
// its callers.
const QList<ElencoRicerca::Chiave> &ListaPratiche::chiavi()
{
    static const QList<Chiave> elenco = {
        {1, QStringLiteral("N° Pratica"), QStringLiteral("INSERIRE IL N° DI PRATICA"),
         QStringLiteral("NumRif"), Confronto::Numero},
        {6, QStringLiteral("Marca"), QStringLiteral("INSERIRE LA MARCA"), QStringLiteral("Marca"),
         Confronto::Prefisso},
        {7, QStringLiteral("Cliente"), QStringLiteral("INSERIRE IL COGNOME CLIENTE"),
         QStringLiteral("IntCognome"), Confronto::Prefisso},
        {2, QStringLiteral("Targa"), QStringLiteral("INSERIRE LA TARGA"), QStringLiteral("Targa"),
         Confronto::Prefisso},
        {8, QStringLiteral("Fornitore"), QStringLiteral("INSERIRE IL FORNITORE"), QStringLiteral("Fornitore"),
         Confronto::Prefisso},
        {3, QStringLiteral("Già Targa"), QStringLiteral("INSERIRE GIA' TARGA"), QStringLiteral("GiaTarga"),
         Confronto::Prefisso},
        {4, QStringLiteral(" Targa Permuta"), QStringLiteral("INSERIRE LA TARGA PERMUTA"),
         QStringLiteral("TargaPermuta"), Confronto::Prefisso},
        {9, QStringLiteral("Modello"), QStringLiteral("INSERIRE IL MODELLO"), QStringLiteral("Modello"),
         Confronto::Prefisso},
        {5, QStringLiteral("Telaio"), QStringLiteral("INSERIRE IL N° TELAIO"), QStringLiteral("Telaio"),
         Confronto::Prefisso},
        {10, QStringLiteral("N° Fattura"), QStringLiteral("INSERIRE IL N° FATTURA"),
         QStringLiteral("NumeroFatturaAcquisto"), Confronto::Prefisso},
    };
    return elenco;
}

// The two variants differ in filter, start query, columns and the place of the delete button; the
// rest is shared.
ElencoRicerca::Config ListaPratiche::configurazione(bool soloInGiacenza)
{
    Config c;
    c.database = QStringLiteral("Pratiche.mdb");
    c.tabella = QStringLiteral("Pratica");
    c.filtro = filtroGiacenza(soloInGiacenza);
    c.sorgenteIniziale = queryIniziale(soloInGiacenza).sql;
    c.chiavi = chiavi();
    c.colonne = colonnePratiche(soloInGiacenza);
    c.modificaInGriglia = true;
    c.campoId = QStringLiteral("IdPratica");
    c.postoElimina = soloInGiacenza ? PostoElimina::PrimaDiVisualizza : PostoElimina::Inizio;
    c.numeroNonValido = QStringLiteral("Il N° di pratica deve essere un numero intero !!!");
    c.nessunaScelta = QStringLiteral("Nessuna pratica selezionata !!!");
    c.domandaElimina = QStringLiteral("Cancellare questa Pratica ???");
    c.archivio = QStringLiteral("archivio delle pratiche");
    c.tooltipElimina = QStringLiteral("Elimina la pratica selezionata");
    c.tooltipVisualizza = QStringLiteral("Visualizza la Pratica Selezionata");
    return c;
}

// The returned pointer stays valid because it points into the static list of chiavi(). An unknown
// code gives nullptr.
const ElencoRicerca::Chiave *ListaPratiche::chiave(int codice)
{
    for (const Chiave &c : chiavi())
        if (c.codice == codice)
            return &c;
    return nullptr;
}

std::optional<ElencoRicerca::Query> ListaPratiche::queryRicerca(int codice, const QString &testo,
                                                                bool soloInGiacenza)
{
    return ricerca(configurazione(soloInGiacenza), codice, testo);
}

// The unsold list starts sorted by make and model; the full list names just the table, with no
// order of its own.
ElencoRicerca::Query ListaPratiche::queryIniziale(bool soloInGiacenza)
{
    if (soloInGiacenza)
        return {QStringLiteral("select * from [Pratica] where [Venduta] = false order by [Marca],[Modello]"),
                {}};
    return {QStringLiteral("Pratica"), {}};
}

// The base is built first, from a static function that needs no object. m_giacenza is set after
// it, so modo() and soloInGiacenza() cannot be relied on while the base constructor runs.
ListaPratiche::ListaPratiche(bool soloInGiacenza, QWidget *parent)
    : ElencoRicerca(configurazione(soloInGiacenza), parent), m_giacenza(soloInGiacenza)
{
    setWindowTitle(QStringLiteral("Elenco Pratiche"));
}

bool ListaPratiche::apri(const QVariant &id)
{
    // The dossier window opens it in edit with its date columns in the boxes.
    return form<frmPratica>()->apriPratica(id, modo());
}
