/*
 * Sets up the list of rental records over the Noleggio table and opens the picked one in
 * frmPraticaNolo. The configuration goes to the base class first; the constructor body then only
 * adjusts the name, title, colours and size. Opening loads the record before showing the window,
 * so a failed load leaves the display as it was.
 */
#include "frmElencoPratiche.h"

#include "frmPraticaNolo.h"

ElencoRicerca::Config frmElencoPratiche::configurazione()
{
    Config c;
    c.database = QStringLiteral("Noleggio.mdb");
    c.tabella = QStringLiteral("Noleggio");
    // Key 7 matches the start of Cognome alone: Nome is a column below but cannot be searched.
    // Only key 1 compares as a number.
    c.chiavi = {
        {1, QStringLiteral("N° Pratica"), QStringLiteral("INSERIRE IL N° DI PRATICA"),
         QStringLiteral("NLettera"), Confronto::Numero},
        {6, QStringLiteral("Veicolo"), QStringLiteral("INSERIRE LA MARCA"), QStringLiteral("Veicolo"),
         Confronto::Prefisso},
        {7, QStringLiteral("Cliente"), QStringLiteral("INSERIRE IL COGNOME CLIENTE"),
         QStringLiteral("Cognome"), Confronto::Prefisso},
        {2, QStringLiteral("Targa"), QStringLiteral("INSERIRE LA TARGA"), QStringLiteral("Targa"),
         Confronto::Prefisso},
    };
    // Titles and fields cross over here: "Data Uscita" shows DataRitiro, while "Data Rientro" and
    // "Ora Rientro" show DataConsegna and OraConsegna.
    c.colonne = {
        {QStringLiteral("N° Documento"), QStringLiteral("NLettera"), {}, 1300},
        {QStringLiteral("Fatturata"), QStringLiteral("Fatturata"), QStringLiteral("Yes/No"), 900},
        {QStringLiteral("Data"), QStringLiteral("DataLettera"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Cognome"), QStringLiteral("Cognome"), {}, 2500},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 2000},
        {QStringLiteral("Data Uscita"), QStringLiteral("DataRitiro"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Data Rientro"), QStringLiteral("DataConsegna"), QStringLiteral("dd/mm/yyyy"), 1300},
        {QStringLiteral("Ora Rientro"), QStringLiteral("OraConsegna"), QStringLiteral("Short Time"), 1100},
    };
    c.campoId = QStringLiteral("IdNoleggio");
    c.postoElimina = PostoElimina::Ultimo;
    c.apreSullaPrimaChiave = true;
    c.captionDati = QStringLiteral("Pratiche");
    c.numeroNonValido = QStringLiteral("Il N° di pratica deve essere un numero intero !!!");
    c.nessunaScelta = QStringLiteral("Nessuna pratica selezionata: l'elenco è vuoto !!!");
    // Worded apart from nessunaScelta, so unlike in the contract list the two are set separately.
    c.eliminaVuoto = QStringLiteral("Nessuna pratica selezionata !!!");
    c.domandaElimina = QStringLiteral("Cancellare questa Pratica ???");
    c.archivio = QStringLiteral("archivio del noleggio");
    return c;
}

frmElencoPratiche::frmElencoPratiche() : ElencoRicerca(configurazione())
{
    setObjectName(QStringLiteral("frmElencoPratiche"));
    setWindowTitle(QStringLiteral("Elenco Pratiche Noleggio"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 255, 255));
    setPalette(pal);
    // The palette is a copy, so the new colour takes effect only through setPalette. Base colours
    // the cell background, Window the form around the grid.
    QPalette g = DBGrid1->palette();
    g.setColor(QPalette::Base, QColor(192, 255, 192));
    DBGrid1->setPalette(g);
    resizeTwips(15000, 8000);
}

bool frmElencoPratiche::apri(const QVariant &id)
{
    frmPraticaNolo *w = form<frmPraticaNolo>();
    // On false the window is neither shown nor raised, even if already open, unlike in the
    // contract list.
    if (!w->apriLettera(id))
        return false;
    w->mostraDavanti(0, 0);
    return true;
}
