/*
 * Sets up the contract list and opens the row the operator picks. One configuration feeds both the
 * window, through the base constructor, and queryRicerca, so the two cannot disagree on keys or
 * comparisons. A picked row reaches apri as a key, which frmContratto loads before its window is
 * brought forward.
 */
#include "frmElContratti.h"

#include "frmContratto.h"

ElencoRicerca::Config frmElContratti::configurazione()
{
    Config c;
    c.database = QStringLiteral("Contratti.mdb");
    c.tabella = QStringLiteral("Contratti");
    // The leading number is the code queryRicerca receives, not a position: 6 stands second and
    // searches Marca, and 3 is not used. Renumbering an entry changes what callers get for the
    // same code.
    c.chiavi = {
        {1, QStringLiteral("N° Contratto"), QStringLiteral("INSERIRE IL N° DI CONTRATTO"),
         QStringLiteral("NContratto"), Confronto::Numero},
        {6, QStringLiteral("Marca"), QStringLiteral("INSERIRE LA MARCA VEICOLO"), QStringLiteral("Marca"),
         Confronto::Prefisso},
        {7, QStringLiteral("Cliente"), QStringLiteral("INSERIRE IL CLIENTE"), QStringLiteral("Nominativo"),
         Confronto::Prefisso},
        {2, QStringLiteral("Targa"), QStringLiteral("INSERIRE LA TARGA"), QStringLiteral("Targa"),
         Confronto::Prefisso},
        {4, QStringLiteral(" Targa Permuta"), QStringLiteral("INSERIRE LA TARGA PERMUTA"),
         QStringLiteral("TargaPermuta"), Confronto::Prefisso},
        {5, QStringLiteral("Telaio"), QStringLiteral("INSERIRE IL N° TELAIO"), QStringLiteral("Telaio"),
         Confronto::Prefisso},
    };
    c.colonne = {
        {QStringLiteral("N°"), QStringLiteral("NContratto"), {}, 800},
        {QStringLiteral("Data"), QStringLiteral("DataContratto"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Cliente"), QStringLiteral("Nominativo"), {}, 3500},
        {QStringLiteral("Veicolo"), QStringLiteral("Marca"), {}, 3500},
        {QStringLiteral("Targa"), QStringLiteral("Targa"), {}, 1400},
        {QStringLiteral("Importo"), QStringLiteral("ImportoConcordato"), QStringLiteral("#,##0.00"), 1500},
        {QStringLiteral("Totale"), QStringLiteral("TotalePrezzo"), QStringLiteral("#,##0.00"), 1500},
    };
    // The key handed to apri is IdAcquisto, not the NContratto the operator sees in the first
    // column.
    c.campoId = QStringLiteral("IdAcquisto");
    c.postoElimina = PostoElimina::Ultimo;
    c.apreSullaPrimaChiave = true;
    c.numeroNonValido = QStringLiteral("Il N° di contratto deve essere un numero intero !!!");
    c.nessunaScelta = QStringLiteral("Nessun contratto selezionato !!!");
    // Copies the text just set, so this must stay below nessunaScelta; above it, an empty message
    // would be copied.
    c.eliminaVuoto = c.nessunaScelta;
    c.domandaElimina = QStringLiteral("Cancellare questo contratto ???");
    c.archivio = QStringLiteral("archivio dei contratti");
    return c;
}

std::optional<ElencoRicerca::Query> frmElContratti::queryRicerca(int codice, const QString &testo)
{
    return ricerca(configurazione(), codice, testo);
}

frmElContratti::frmElContratti(QWidget *parent) : ElencoRicerca(configurazione(), parent)
{
    setObjectName(QStringLiteral("frmElContratti"));
    setWindowTitle(QStringLiteral("Elenco Contratti"));
    setBordoFisso(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
    setPalette(pal);
    QPalette lp = Label2->palette();
    lp.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    Label2->setPalette(lp);
    resizeTwips(19095, 10920);
}

bool frmElContratti::apri(const QVariant &id)
{
    frmContratto *w = form<frmContratto>();
    // False has two meanings here: the operator stayed on the contract already there, or the
    // requested one was not found. A null id converts to 0.
    const bool aperto = w->apriContratto(int(id.toLongLong()));
    // Kept on a contract typed there, the window comes to the front all the same.
    if (aperto || w->isVisible())
        w->mostraDavanti(0, 0);
    // Reports whether the requested contract was loaded, not whether a window came forward: a
    // visible one is raised even when this is false.
    return aperto;
}
