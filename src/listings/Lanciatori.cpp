/*
 * Maps the names of the main window's buttons and menu entries to listings through constant
 * tables. lanciaElenco() searches the three launcher tables in turn, and the row's type picks the
 * lancia() overload: straight to frmElenchi with a fixed query, or to one of the two filter
 * windows in a given mode. A name must therefore appear in just one launcher table, as the first
 * match wins. The menu captions are held apart in voci and are tied to the launchers only by name.
 */
#include "Lanciatori.h"

#include "FiltroElenchi.h"
#include "frmElenchi.h"
#include "frmElenco.h"
#include "frmElenco1.h"

namespace elenchi {

namespace {

// Opens the listing window directly.
struct LanciatoreElenchi {
    const char *pulsante;
    const char *sql;
    const char *titolo;
    // Kept as text because it goes into the listing window's code box, from which
    // frmElenchi::codice() reads the number that selects the printout.
    const char *codice;
};

// The queries are complete as they stand and take no bound values.
const LanciatoreElenchi elenchiDiretti[] = {
    {"cmdListino", "select * from [Pratica] where [Venduta] = False order by [Marca],[Modello]", "Listino",
     "0"},
    {"cmdGiacIva",
     "select * from [Pratica] where [Venduta] = False and [IvaAcquisto] = False order by [Marca],[Modello]",
     "Elenco totale veicoli in giacenza con IVA", "18"},
    {"cmdGiacMargine",
     "select * from [Pratica] where [Venduta] = False and [IvaAcquisto] = True order by [Marca],[Modello]",
     "Elenco totale veicoli in giacenza con MARGINE", "19"},
    {"mnuContoVendita",
     "select * from [Pratica] where [Venduta] = False and [ContoVendita] = True order by [Marca],[Modello]",
     "Elenco veicoli in conto vendita", "4"},
};

// Opens the filter in a mode.
struct LanciatoreFiltro {
    // Nessuno hides the channel box and shows the dates; the other two load the channels, and
    // differ in the flag given to caricaCanali().
    enum Canali { Nessuno, ConDate, SenzaDate };
    const char *pulsante;
    const char *titolo; // nullptr: the window's design heading
    // Must be a mode the filter window's table knows, or preparaFiltro() refuses it when FILTRA is
    // pressed. The empty text is a mode of its own, used by cmdVenditeDate.
    const char *modo;
    // Top comes before left here, while mostraDavanti() is called with left first: 3600, 7000 in a
    // row means 3600 down and 7000 across.
    int top, left; // twips
    Canali canali;
};

const LanciatoreFiltro filtri[] = {
    {"cmdGiacAnnuali", "VEICOLI IN GIACENZA", "10000", 3600, 7000, LanciatoreFiltro::Nessuno},
    {"cmdGiacCanale", "ELENCO PER CANALE", "4", 3600, 7000, LanciatoreFiltro::SenzaDate},
    {"cmdAcqDate", "Elenco Acquisti", "2000", 3500, 7000, LanciatoreFiltro::Nessuno},
    {"CMDaCQiVA", "Elenco con IVA", "100", 3500, 6000, LanciatoreFiltro::Nessuno},
    {"cmdAcqMargine", "Elenco acquisti con margine", "200", 3500, 7000, LanciatoreFiltro::Nessuno},
    {"cmdAcqCanale", "Elenco Acquisti x canale", "8000", 3500, 7000, LanciatoreFiltro::ConDate},
    {"cmdVenditeDate", nullptr, "", 3500, 6000, LanciatoreFiltro::Nessuno},
    {"cmdElencoVenditeIva", nullptr, "5000", 3500, 6000, LanciatoreFiltro::Nessuno},
    {"cmdElencoVenditeMargine", nullptr, "6000", 3500, 6000, LanciatoreFiltro::Nessuno},
    {"cmdVenditeCanale", "Elenco Vendite x canale", "9000", 3500, 6000, LanciatoreFiltro::ConDate},
    {"mnuScadenzaBollo", "SCADENZA BOLLO", "3", 3500, 6000, LanciatoreFiltro::Nessuno},
};

// The second filter window, in its modes "1" to "5".
struct LanciatoreFiltro1 {
    const char *voce;
    const char *modo;
};

const LanciatoreFiltro1 filtri1[] = {
    {"mnuElenco1Fornitore", "1"},   {"mnuElenco1Giacenza", "2"}, {"mnuElenco1Venduti", "3"},
    {"mnuElenco1Finanziaria", "4"}, {"mnuElenco1Agenzia", "5"},
};

// Menu entries, in the menu's order.
const struct {
    // Each key must also be in one of the launcher tables; otherwise the entry would show in the
    // menu but lanciaElenco() would return false for it.
    const char *chiave;
    const char *titolo;
} voci[] = {
    {"mnuScadenzaBollo", "Elenco veicoli con bollo in scadenza"},
    {"mnuContoVendita", "Elenco veicoli in conto vendita"},
    {"mnuElenco1Fornitore", "Elenco veicoli in carico da fornitore"},
    {"mnuElenco1Giacenza", "Elenco veicoli in carico a rivenditore"},
    {"mnuElenco1Venduti", "Elenco veicoli venduti da rivenditore"},
    {"mnuElenco1Finanziaria", "Elenco veicoli venduti con finanziaria"},
    {"mnuElenco1Agenzia", "Elenco C.D.P. consegnati ad agenzia"},
};

// The bound values and the filter context stay empty, as no filter was typed. The window is
// brought to the front only if apri() could read the rows.
void lancia(const LanciatoreElenchi &l)
{
    SelezioneElenco s;
    s.sql = QString::fromLatin1(l.sql);
    s.titolo = QString::fromLatin1(l.titolo);
    s.codice = QString::fromLatin1(l.codice);
    frmElenchi *w = form<frmElenchi>();
    if (w->apri(s))
        w->mostraDavanti(0, 0);
}

void lancia(const LanciatoreFiltro &l)
{
    frmElenco *w = form<frmElenco>();
    // Every button sets the whole window up, so that a window still open
    // from another button never lends it its heading, mode or channels.
    w->Label3->setText(l.titolo ? QString::fromUtf8(l.titolo) : QStringLiteral("ELENCO VEICOLI VENDUTI"));
    w->Text3->setText(QString::fromLatin1(l.modo));
    // The box is emptied as well as hidden, because filtro() reads it even when it cannot be seen.
    // The dates are shown again in case an earlier launch had hidden them.
    if (l.canali == LanciatoreFiltro::Nessuno) {
        w->Combo1->clear();
        w->Combo1->setVisible(false);
        w->mostraDate(true);
    } else {
        w->caricaCanali(l.canali == LanciatoreFiltro::ConDate);
    }
    w->mostraDavanti(l.left, l.top);
}

void lancia(const LanciatoreFiltro1 &l)
{
    frmElenco1 *w = form<frmElenco1>();
    w->prepara(QString::fromLatin1(l.modo));
    w->mostraDavanti(6000, 3500);
}

// The "mnu" prefix alone separates menu entries from buttons. The comparison is case-sensitive,
// and "CMDaCQiVA" still counts as a button because it does not start with "mnu".
bool voceMenu(const char *nome)
{
    return QLatin1String(nome).startsWith(QLatin1String("mnu"));
}

} // namespace

// Lists the filter buttons first, then the direct ones: 10 of the 11 rows of filtri and 3 of the 4
// in elenchiDiretti. filtri1 is not searched, since its names are all menu entries.
QStringList pulsantiElenchi()
{
    QStringList out;
    for (const auto &l : filtri)
        if (!voceMenu(l.pulsante))
            out << QString::fromLatin1(l.pulsante);
    for (const auto &l : elenchiDiretti)
        if (!voceMenu(l.pulsante))
            out << QString::fromLatin1(l.pulsante);
    return out;
}

QList<VoceElenco> vociElenchi()
{
    QList<VoceElenco> out;
    for (const auto &v : voci)
        out.append({QString::fromLatin1(v.chiave), QString::fromUtf8(v.titolo)});
    return out;
}

// The name must match exactly, case included. True means a launcher was found and run, not that a
// window opened: a listing that cannot be read still gives true.
bool lanciaElenco(const QString &pulsante)
{
    for (const auto &l : elenchiDiretti)
        if (pulsante == QLatin1String(l.pulsante)) {
            lancia(l);
            return true;
        }
    for (const auto &l : filtri)
        if (pulsante == QLatin1String(l.pulsante)) {
            lancia(l);
            return true;
        }
    for (const auto &l : filtri1)
        if (pulsante == QLatin1String(l.voce)) {
            lancia(l);
            return true;
        }
    return false;
}

} // namespace elenchi
