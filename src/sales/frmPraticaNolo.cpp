/*
 * Shows one rental letter on three tabs and takes it from an empty form or a stored record through
 * checks and saving to the printed contract. A single table of boxes drives the layout, the
 * binding to the record, the declared checks and the values handed to the printer, while a second
 * table gives dates, times, kilometres and amounts their stricter form. The constructor only
 * builds and wires the window; a letter comes in through `apriLettera` or `nuovaLettera`, and both
 * first settle unsaved work with `lasciaLettera`. Pressing Enter in the surname or vehicle box
 * opens a pick grid, whose chosen row is copied into the bound boxes and so is stored with the
 * letter. Printing and the fleet kilometres work from a stored letter, so both deal with pending
 * changes before they go on.
 */
#include "frmPraticaNolo.h"

#include <QDate>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Generale.h"
#include "MsgBox.h"
#include "NoleggioLogic.h"
#include "Numerazione.h"
#include "NumeroDigitato.h"
#include "NumeroSuccessivo.h"
#include "Parse.h"
#include "RecordAltrove.h"
#include "SSTab.h"
#include "SqlTranslate.h"
#include "Stampa.h"
#include "StampaProva.h"
#include "VerificaCaselle.h"
#include "VitaRecord.h"

using namespace noleggio::casellanoleggio;

namespace {

enum class Allinea { Sinistra, Destra, Centro };

// One row describes a box completely: `createControls`, `createBindings`, `dichiaraCaselle` and
// `datiContratto` all loop over these rows, so a box added to the table is placed, bound, checked
// and passed to the contract without further code.
struct Casella {
    // Key of the box in `txtFields` or `txtMemo` and also its key in the contract data. It must be
    // unique, because `trova` stops at the first match.
    CasellaNoleggio indice;
    const char *campo; // nullptr: bound to nothing
    // For a single-line box the limit applies while typing and again in the declared check. A memo
    // gets it through its declaration alone, since `createControls` sets no maximum on it.
    int larghezza;     // maximum length, 0 = none
    const char *etichetta;
    int tab, col, riga, ampiezza; // place: tab, column (0-3), row, width in twips
    Allinea allinea;
    // Decides the control and its container: true makes a `QPlainTextEdit` kept in `txtMemo`,
    // false a `TextBox` kept in `txtFields`. Code that reaches a box by index must therefore look
    // in both, as `casella`, `testo` and `imposta` do.
    bool righe; // several lines
};

// Columns start 3700 twips apart and a normal box is 3400 wide, which leaves a gap of 300. Wider
// boxes follow from that: 3700 + 3400 = 7100 covers two columns, 10800 three and 14500 four.
constexpr int kColonna = 3700;
// A caption of 255 twips and a box of 330 take 585 of the 640, so single-line rows do not touch. A
// memo is taller than one row and needs the row below it left free.
constexpr int kRiga = 640;
constexpr int kLarga = 3400;

// The order of the rows matters as well: the controls are created in it, and Qt's default Tab
// order follows creation. Database field names must match the table exactly, including the blank
// in `Codice MCD`.
const Casella caselle[] = {
    {NLettera, "NLettera", 0, "N° Lettera:", 0, 0, 0, 1400, Allinea::Destra, false},
    {DataLettera, "DataLettera", 10, "Data Lettera:", 0, 1, 0, 1500, Allinea::Destra, false},
    {AgenziaInizioNolo, "Agenziainizionolo", 200, "Agenzia Inizio Nolo:", 0, 2, 0, 7100, Allinea::Sinistra,
     false},
    {Memo1, "Memo1", 0, "Memo:", 0, 1, 1, 10800, Allinea::Sinistra, true},
    {Denominazione, "Denominazione", 100, "Denominazione Fatturazione:", 0, 0, 3, 7100, Allinea::Sinistra,
     false},
    {PIva, "PIva", 16, "Partita Iva:", 0, 2, 3, 2600, Allinea::Sinistra, false},
    {Indirizzo, "Indirizzo", 100, "Indirizzo:", 0, 0, 4, 7100, Allinea::Sinistra, false},
    {Citta, "Citta", 100, "Citta:", 0, 2, 4, kLarga, Allinea::Sinistra, false},
    {Cap, "Cap", 5, "Cap:", 0, 3, 4, 900, Allinea::Sinistra, false},
    {Provincia, "Provincia", 2, "Provincia:", 0, 3, 3, 600, Allinea::Sinistra, false},
    {Cognome, "Cognome", 100, "Cognome:  (tasto Invio per l'elenco)", 0, 0, 5, kLarga, Allinea::Sinistra,
     false},
    {Nome, "Nome", 100, "Nome:", 0, 1, 5, kLarga, Allinea::Sinistra, false},
    {LuogoNascita, "LuogoNascita", 100, "Luogo di Nascita:", 0, 2, 5, kLarga, Allinea::Sinistra, false},
    {DataNascita, "DataNascita", 10, "Data di Nascita:", 0, 3, 5, 1500, Allinea::Sinistra, false},
    {LuogoResidenza, "LuogoResidenza", 100, "Residente a:", 0, 0, 6, kLarga, Allinea::Sinistra, false},
    {IndirizzoResidenza, "IndirizzoResidenza", 100, "Indirizzo:", 0, 1, 6, kLarga, Allinea::Sinistra, false},
    {CapResidenza, "CapResidenza", 50, "Cap:", 0, 2, 6, 1200, Allinea::Sinistra, false},
    {ProvinciaResidenza, "ProvinciaResidenza", 50, "Provincia:", 0, 3, 6, 1200, Allinea::Sinistra, false},
    {Cittadinanza, "Cittadinanza", 50, "Cittadinanza:", 0, 0, 7, kLarga, Allinea::Sinistra, false},
    {TipoDocumento, "TipoDocumento", 50, "Tipo Documento:", 0, 1, 7, kLarga, Allinea::Sinistra, false},
    {EnteRilascio, "EnteRilascio", 50, "Ente Rilascio:", 0, 2, 7, kLarga, Allinea::Sinistra, false},
    {NDocumento, "NDocumento", 50, "N° Documento:", 0, 3, 7, kLarga, Allinea::Sinistra, false},
    {ScadenzaDocumento, "ScadenzaDocumento", 10, "Scadenza Documento: (gg/mm/aaaa)", 0, 0, 8, 1500,
     Allinea::Sinistra, false},
    {Telefono, "Telefono", 50, "Telefono:", 0, 1, 8, kLarga, Allinea::Sinistra, false},
    {Cellulare, "Cellulare", 50, "Cellulare / e-mail:", 0, 2, 8, 7100, Allinea::Sinistra, false},

    {CognomeGuidatore, "CognomeGuidatore", 100, "Cognome:", 1, 0, 0, kLarga, Allinea::Sinistra, false},
    {NomeGuidatore, "NomeGuidatore", 100, "Nome:", 1, 1, 0, kLarga, Allinea::Sinistra, false},
    {LuogoNascitaGuidatore, "LuogoNascitaGuidatore", 100, "Luogo di Nascita:", 1, 2, 0, kLarga,
     Allinea::Sinistra, false},
    {DataNascitaGuidatore, "DataNascitaGuidatore", 10, "Data di Nascita:", 1, 3, 0, 1500, Allinea::Sinistra,
     false},
    {LuogoResidenzaGuidatore, "LuogoResidenzaGuidatore", 100, "Residente a:", 1, 0, 1, kLarga,
     Allinea::Sinistra, false},
    {IndirizzoResidenzaGuidatore, "IndirizzoResidenzaGuidatore", 100, "Indirizzo:", 1, 1, 1, kLarga,
     Allinea::Sinistra, false},
    {ProvinciaResidenzaGuidatore, "ProvinciaResidenzaGuidatore", 50, "Cap e Provincia:", 1, 2, 1, kLarga,
     Allinea::Sinistra, false},
    {CittadinanzaGuidatore, "CittadinanzaGuidatore", 50, "Cittadinanza:", 1, 3, 1, kLarga, Allinea::Sinistra,
     false},
    {TipoDocumentoGuidatore, "TipoDocumentoGuidatore", 50, "Tipo Documento:", 1, 0, 2, kLarga,
     Allinea::Sinistra, false},
    {EnteRilascioGuidatore, "EnteRilascioGuidatore", 50, "Ente Rilascio:", 1, 1, 2, kLarga, Allinea::Sinistra,
     false},
    {NDocumentoGuidatore, "NDocumentoGuidatore", 50, "N° Documento:", 1, 2, 2, kLarga, Allinea::Sinistra,
     false},
    {ScadenzaDocumentoGuidatore, "ScadenzaDocumentoGuidatore", 10, "Scadenza Documento: (gg/mm/aaaa)", 1, 3,
     2, 1500, Allinea::Sinistra, false},
    {TelefonoGuidatore, "TelefonoGuidatore", 50, "Telefono:", 1, 0, 3, kLarga, Allinea::Sinistra, false},
    {CellulareGuidatore, "CellulareGuidatore", 50, "Cellulare / e-mail:", 1, 1, 3, 7100, Allinea::Sinistra,
     false},
    {NoteNoleggio, "NoteNoleggio", 200, "Note Noleggio:", 1, 0, 4, 14500, Allinea::Sinistra, true},

    {Veicolo, "Veicolo", 100, "Veicolo: (tasto Invio per l'elenco)", 2, 0, 0, 7100, Allinea::Sinistra, false},
    {Colore, "Colore", 100, "Colore", 2, 2, 0, kLarga, Allinea::Sinistra, false},
    {Alimentazione, "Alimentazione", 100, "Alimentazione", 2, 3, 0, kLarga, Allinea::Sinistra, false},
    {Targa, "Targa", 15, "Targa:", 2, 0, 1, 1800, Allinea::Sinistra, false},
    {CodiceMCD, "Codice MCD", 15, "Codice MCD:", 2, 1, 1, 1800, Allinea::Centro, false},
    {KmVeicoloIniziali, "KmVeicoloIniziali", 15, "Km Iniziali:", 2, 2, 1, 1800, Allinea::Centro, false},
    {KmVeicoloConsegna, "KmVeicoloConsegna", 15, "Km alla Consegna:", 2, 3, 1, 1800, Allinea::Centro, false},
    {CarburanteIniziale, "CarburanteIniziale", 15, "Carburante Iniziale:", 2, 0, 2, 1800, Allinea::Centro,
     false},
    {CarburanteConsegna, "CarburanteConsegna", 15, "Carburante alla Consegna:", 2, 1, 2, 1800,
     Allinea::Centro, false},
    {CategoriaVeicolo, "CategoriaVeicolo", 15, "Categoria Veicolo:", 2, 2, 2, 1800, Allinea::Centro, false},
    {TotaleCostoNoleggio, "TotaleCostoNoleggio", 15, "Totale Costo Noleggio:", 2, 3, 2, 1800, Allinea::Destra,
     false},
    {LuogoRitiro, "LuogoRitiro", 100, "Luogo Ritiro:", 2, 0, 3, kLarga, Allinea::Sinistra, false},
    {DataRitiro, "DataRitiro", 15, "Data Ritiro:", 2, 1, 3, 1800, Allinea::Sinistra, false},
    {OraRitiro, "OraRitiro", 15, "Ora Ritiro:", 2, 2, 3, 1800, Allinea::Sinistra, false},
    {LuogoConsegna, "LuogoConsegna", 100, "Luogo Consegna:", 2, 0, 4, kLarga, Allinea::Sinistra, false},
    {DataConsegna, "DataConsegna", 15, "Data Consegna:", 2, 1, 4, 1800, Allinea::Sinistra, false},
    {OraConsegna, "OraConsegna", 15, "Ora Consegna:", 2, 2, 4, 1800, Allinea::Sinistra, false},
    {PeriodoNoleggio, "PeriodoNoleggio", 100, "Periodo di Noleggio:", 2, 0, 5, 7100, Allinea::Sinistra,
     false},
    {LongRent, "LongRent", 100, "Long Rent:", 2, 2, 5, 7100, Allinea::Sinistra, false},
    {NotePeriodo, "NotePeriodo", 100, "Note Periodo:", 2, 0, 6, 7100, Allinea::Sinistra, true},
    {StatoVeicolo, "StatoVeicolo", 100, "Stato Veicolo;", 2, 2, 6, 7100, Allinea::Sinistra, true},
    {ModalitaPagamento, "ModalitaPagamento", 100, "Modalità di pagamento:", 2, 0, 8, kLarga,
     Allinea::Sinistra, false},
    {CartaCredito, "CartaCredito", 50, "N° Carta di Credito:", 2, 1, 8, kLarga, Allinea::Sinistra, false},
    {NAutorizzazione, "NAutorizzazione", 50, "N° Autorizzazione:", 2, 2, 8, kLarga, Allinea::Sinistra, false},
    {ScadenzaCarta, "ScadenzaCarta", 10, "Scadenza Carta: (mm/aaaa)", 2, 3, 8, 1500, Allinea::Sinistra,
     false},
    {ImportoAutorizzato, "ImportoAutorizzato", 11, "Importo Autorizzato:", 2, 0, 9, 1800, Allinea::Destra,
     false},
    {FranchigiaDanni, "FranchigiaDanni", 11, "Franchigia Danni:", 2, 1, 9, 1800, Allinea::Destra, false},
    {FranchigiaFurto, "FranchigiaFurto", 11, "Franchigia Furto:", 2, 2, 9, 1800, Allinea::Destra, false},
    {Caparra, "Caparra", 15, "Caparra Confirmatoria:", 2, 3, 9, 1800, Allinea::Destra, false},
};

// Linear search through the table; a null result means that the index has no row, and callers have
// to test for it.
const Casella *trova(int indice)
{
    for (const Casella &c : caselle)
        if (c.indice == indice)
            return &c;
    return nullptr;
}

// Cuts the caption at its first colon, so the hint after it does not reach a message: "Cognome:
// (tasto Invio per l'elenco)" gives "Cognome". A caption without a colon, such as "Colore", comes
// back whole, and an unknown index gives an empty string.
QString nomeCampo(int indice)
{
    const Casella *c = trova(indice);
    return c ? QString::fromUtf8(c->etichetta).section(QLatin1Char(':'), 0, 0).trimmed() : QString();
}

// The caption that names a box in a message; the second driver's boxes say so.
QString nomeVerificato(int indice)
{
    const Casella *c = trova(indice);
    // Tab 1 repeats captions of tab 0, so without the suffix a message about "Cognome" could mean
    // either person. `CognomeGuidatore` becomes "Cognome (altre guide)".
    if (c && c->tab == 1)
        return nomeCampo(indice) + QStringLiteral(" (altre guide)");
    return nomeCampo(indice);
}

// What the boxes with a form of their own hold, and the box a date or
// kilometres may not come before.
struct Tipata {
    CasellaNoleggio indice;
    verificacaselle::Tipo tipo;
    // Index of the box whose value is the lower bound; -1 means no such box, and `dichiaraCaselle`
    // tests for >= 0 before looking the widget up.
    int nonPrimaDi = -1;
    verificacaselle::Limiti limiti = {};
};
// A box listed here is left out of the plain text declarations in `dichiaraCaselle`. Each index
// must also have a row in `caselle`, because the declaration needs the widget built from that row.
// The return date is tied to the pickup date and the delivery kilometres to the initial ones.
const Tipata tipate[] = {
    {DataLettera, verificacaselle::Tipo::Data},
    {DataNascita, verificacaselle::Tipo::Data, -1, verificacaselle::kNascita},
    {ScadenzaDocumento, verificacaselle::Tipo::Data, -1, verificacaselle::kScadenza},
    {DataNascitaGuidatore, verificacaselle::Tipo::Data, -1, verificacaselle::kNascita},
    {ScadenzaDocumentoGuidatore, verificacaselle::Tipo::Data, -1, verificacaselle::kScadenza},
    {KmVeicoloIniziali, verificacaselle::Tipo::Chilometri},
    {KmVeicoloConsegna, verificacaselle::Tipo::Chilometri, KmVeicoloIniziali},
    {TotaleCostoNoleggio, verificacaselle::Tipo::Importo},
    {DataRitiro, verificacaselle::Tipo::Data},
    {OraRitiro, verificacaselle::Tipo::Ora},
    {DataConsegna, verificacaselle::Tipo::Data, DataRitiro},
    {OraConsegna, verificacaselle::Tipo::Ora},
    {ScadenzaCarta, verificacaselle::Tipo::MeseAnno, -1, verificacaselle::kScadenza},
    {ImportoAutorizzato, verificacaselle::Tipo::Importo},
    {FranchigiaDanni, verificacaselle::Tipo::Importo},
    // Printed as a share of the vehicle's value.
    {FranchigiaFurto, verificacaselle::Tipo::Percentuale},
    {Caparra, verificacaselle::Tipo::Importo},
};

} // namespace

// The order is binding. The later steps use the boxes made by `createControls`, the bindings need
// both the boxes and the data controls, and the header image needs `Picture5`. No record is loaded
// here: the window stays without a letter until `apriLettera` or `nuovaLettera` is called.
frmPraticaNolo::frmPraticaNolo()
{
    createControls();
    dichiaraCaselle();
    createDataControls();
    createBindings();
    createConnections();
    caricaTestata();
}

frmPraticaNolo::~frmPraticaNolo() = default;

// The boxes that `formattaImporti` rewrites in their display form. `FranchigiaFurto` is among them
// although it is declared as a percentage; the form shown comes from the declaration of the box,
// not from this list. The list is a function static, so the returned reference stays valid.
const QList<int> &frmPraticaNolo::caselleImporto()
{
    static const QList<int> elenco = {TotaleCostoNoleggio, Caparra, ImportoAutorizzato, FranchigiaDanni,
                                      FranchigiaFurto};
    return elenco;
}

// Builds the table's boxes first and then the controls that have no row. The grids take their
// position from finished boxes, and the minimum size of each page is measured from its children,
// so a control placed after that measurement would not be counted and could fall outside the
// scrolled area.
void frmPraticaNolo::createControls()
{
    setObjectName(QStringLiteral("frmPraticaNolo"));
    setWindowTitle(QStringLiteral("Pratica Noleggio"));
    auto *layout = new QVBoxLayout(this);
    SSTab1 = new SSTab(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The position in this array is the `tab` number used in the table, so the pages must keep
    // this order.
    QWidget *pagine[3] = {SSTab1->addPage(QStringLiteral("LOCATARIO")),
                          SSTab1->addPage(QStringLiteral("ALTRE GUIDE")),
                          SSTab1->addPage(QStringLiteral("DATI NOLEGGIO"))};

    QFont grassetto = font();
    grassetto.setBold(true);
    for (const Casella &c : caselle) {
        QWidget *pagina = pagine[c.tab];
        // Table places become twips here. `Citta`, column 2 and row 4, gets x = 240 + 2 * 3700 =
        // 7640 and y = 200 + 4 * 640 = 2760 for its caption; the box itself sits 255 lower, at
        // 3015.
        const int x = 240 + c.col * kColonna;
        const int y = 200 + c.riga * kRiga;
        auto *etichetta = new QLabel(QString::fromUtf8(c.etichetta), pagina);
        etichetta->setObjectName(QStringLiteral("lblLabels(%1)").arg(c.indice));
        placeTwips(etichetta, x, y, c.ampiezza, 255);
        // A caption longer than its box is shown whole.
        etichetta->resize(std::max(etichetta->width(), etichetta->sizeHint().width()), etichetta->height());
        QWidget *w = nullptr;
        if (c.righe) {
            auto *m = new QPlainTextEdit(pagina);
            // Tab moves on to the next box, as it does in the single-line boxes, instead of
            // putting a tab character into the note.
            m->setTabChangesFocus(true);
            // With the caption a memo of 640 takes 895 twips and the one of 900 takes 1155. Both
            // fit in two rows (1280), which is why the table skips the row after a memo that has
            // boxes below it.
            placeTwips(m, x, y + 255, c.ampiezza, c.indice == 3 ? 900 : 640);
            txtMemo.add(c.indice, m);
            w = m;
        } else {
            auto *t = new TextBox(pagina);
            t->setMaxLength(c.larghezza);
            t->setAlignment(c.allinea == Allinea::Destra   ? Qt::AlignRight
                            : c.allinea == Allinea::Centro ? Qt::AlignHCenter
                                                           : Qt::AlignLeft);
            t->setFont(grassetto);
            placeTwips(t, x, y + 255, c.ampiezza, 330);
            txtFields.add(c.indice, t);
            w = t;
        }
        // Memos are named as members of `txtFields` too, so the object name does not tell in which
        // of the two containers a box is kept.
        w->setObjectName(arrayName(QStringLiteral("txtFields"), c.indice));
        etichetta->setBuddy(w);
    }
    // The number is not typed: `nuovaLettera` proposes one, and `salva` hands this box to the
    // numbered save.
    txtFields(NLettera)->setReadOnly(true);

    // Fills the place left free in the table at row 1, column 0, where `Memo1` starts only at
    // column 1. The box ends at 1095 + 330 = 1425 twips, just above the customer code at 1480.
    Check1 = new QCheckBox(QStringLiteral("FATTURATA"), pagine[0]);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeTwips(Check1, 240, 200 + kRiga + 255, 1800, 330);
    Text1 = new TextBox(pagine[0]);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setToolTip(QStringLiteral("Codice del cliente"));
    placeTwips(Text1, 240, 200 + 2 * kRiga, 1400, 330);
    // Invisible but bound: it carries the key of the picked vehicle into the record, and
    // `aggiornaChilometri` later reads it to find the vehicle in the fleet.
    IdVeicolo = new TextBox(pagine[2]);
    IdVeicolo->setObjectName(QStringLiteral("IdVeicolo"));
    IdVeicolo->setVisible(false);

    // The grid is made a sibling of the box it serves, so the box's coordinates can be used as
    // they are and the list drops down right under it. It starts hidden and covers the boxes below
    // while it is open.
    auto griglia = [](QWidget *sotto, const QString &nome) {
        auto *g = new DBGrid(sotto->parentWidget());
        g->setObjectName(nome);
        g->setGeometry(sotto->x(), sotto->y() + sotto->height(), sotto->width(), tw(2600));
        QPalette pal = g->palette();
        pal.setColor(QPalette::Text, QColor(192, 0, 0));
        g->setPalette(pal);
        g->setVisible(false);
        // A plain pick list: no headings, no record selectors.
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        return g;
    };
    DBGrid1 = griglia(txtFields(Cognome), QStringLiteral("DBGrid1"));
    DBGrid2 = griglia(txtFields(Veicolo), QStringLiteral("DBGrid2"));

    Command4 = new QPushButton(QStringLiteral("Aggiorna Chilometri"), pagine[2]);
    Command4->setObjectName(QStringLiteral("Command4"));
    placeTwips(Command4, 240, 200 + 10 * kRiga + 200, 2600, 450);
    Command1 = new QPushButton(QStringLiteral("Stampa contratto"), pagine[2]);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 240 + kColonna, 200 + 10 * kRiga + 200, 2600, 450);

    Command5 = new QPushButton(QStringLiteral("Stampa Prova"), pagine[2]);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setToolTip(QStringLiteral("Foglio di prova della stampante"));
    placeTwips(Command5, 240 + 2 * kColonna, 200 + 10 * kRiga + 200, 2600, 450);

    // Below its own size the window scrolls its tabs; the buttons stay in view.
    for (QWidget *pagina : pagine)
        pagina->setMinimumSize(pagina->childrenRect().bottomRight().x() + tw(200),
                               pagina->childrenRect().bottomRight().y() + tw(200));
    layout->addWidget(scorrevole(SSTab1, this), 1);

    // Never shown: it merely holds the header image between `caricaTestata`, which loads it, and
    // `datiContratto`, which hands it to the printer.
    Picture5 = new QLabel(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setVisible(false);

    auto *barra = new QHBoxLayout;
    layout->addLayout(barra);
    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setMinimumWidth(tw(3600));
    barra->addWidget(datPrimaryRS);
    barra->addStretch(1);
    cmdAggiorna = new QPushButton(QStringLiteral("&Salva"), this);
    cmdAggiorna->setObjectName(QStringLiteral("cmdAggiorna"));
    cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    for (QPushButton *b : {cmdAggiorna, cmdChiudi}) {
        b->setMinimumSize(tw(1500), tw(450));
        barra->addWidget(b);
    }
    // Wide enough for four columns (240 + 4 * 3700 + 600 = 15640 twips) and high enough for twelve
    // rows plus the bar of buttons (200 + 12 * 640 + 1600 = 9480).
    resizeTwips(240 + 4 * kColonna + 600, 200 + 12 * kRiga + 1600);
}

// Sets up the letter's data control with its checks and its question, and two read-only ones for
// the pick lists. Nothing is read yet; the sources given here are replaced by `mostraLettera`,
// `nuovaLettera` and `cerca` before they refresh.
void frmPraticaNolo::createDataControls()
{
    datPrimaryRS->setDatabaseName(QStringLiteral("Noleggio.mdb"));
    datPrimaryRS->setRecordSource(QStringLiteral("select * from [Noleggio]"));
    // Ties the box checks to the data control itself, so they do not depend on the save button
    // having been the one pressed.
    datPrimaryRS->addCheck([this] { return controlla(); });
    controllaNumeroDigitato(*datPrimaryRS, txtFields(NLettera), QStringLiteral("N° Lettera"),
                            {QStringLiteral("Noleggio"),
                             QStringLiteral("NLettera"),
                             kNumeroMassimo,
                             {},
                             {},
                             QStringLiteral("un'altra lettera di noleggio"),
                             {}});
    datPrimaryRS->setQuestion(
        QStringLiteral("Salvare ???"),
        QStringLiteral("La nuova pratica di noleggio non è stata salvata.\nSalvarla ???"));
    // The data control gets the same `salva` as the button, so a save answered from its question
    // also goes through the numbering and the reload of a new letter.
    datPrimaryRS->setSave([this] { return salva(); });
    // No on a new letter where none stood before: a fresh one, numbered and dated.
    recordaltrove::setNuovo(*datPrimaryRS, [this] { return isVisible() && nuovaLettera(); });

    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setDatabaseName(QStringLiteral("Clienti.mdb"));
    Data1->setRecordSource(QStringLiteral("Clienti"));
    // The pick lists only supply values to copy. Neither customers nor vehicles can be changed
    // through these controls; the fleet kilometres are written by a separate call on the database.
    Data1->setReadOnly(true);
    Data1->setVisible(false);

    Data2 = new DataControl(this);
    Data2->setObjectName(QStringLiteral("Data2"));
    Data2->setDatabaseName(QStringLiteral("Veicoli.mdb"));
    Data2->setRecordSource(QStringLiteral("Veicoli"));
    Data2->setReadOnly(true);
    Data2->setVisible(false);
}

// After this the record and the boxes are joined, so whatever a pick or `imposta` puts into a box
// is part of the letter when it is saved.
void frmPraticaNolo::createBindings()
{
    for (const Casella &c : caselle) {
        if (!c.campo)
            continue;
        if (c.righe)
            datPrimaryRS->bind(txtMemo(c.indice), QString::fromUtf8(c.campo));
        else
            datPrimaryRS->bind(txtFields(c.indice), QString::fromUtf8(c.campo));
    }
    // Customer and vehicle keys are bound through their own controls because they have no row in
    // the table. `scegli` fills them, which is how the letter remembers which records were picked.
    datPrimaryRS->bind(Text1, QStringLiteral("IdCliente"));
    datPrimaryRS->bind(IdVeicolo, QStringLiteral("IdVeicolo"));
    datPrimaryRS->bind(chkFatturata, QStringLiteral("Fatturata"));

    DBGrid1->setDataSource(Data1);
    // The headings are empty because the grid hides its header; the fields listed here are just
    // what helps to recognise a row, not the full set that `scegli` copies.
    DBGrid1->setColumns(
        {{QString(), QStringLiteral("Cognome"), {}, 2000}, {QString(), QStringLiteral("Nome"), {}, 1300}});
    DBGrid2->setDataSource(Data2);
    DBGrid2->setColumns({{QString(), QStringLiteral("Marca"), {}, 2200},
                         {QString(), QStringLiteral("Modello"), {}, 3200},
                         {QString(), QStringLiteral("Targa"), {}, 1400}});
}

void frmPraticaNolo::createConnections()
{
    connect(cmdAggiorna, &QPushButton::clicked, this, &frmPraticaNolo::salva);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmPraticaNolo::chiudi);
    connect(Command1, &QPushButton::clicked, this, &frmPraticaNolo::stampaContratto);
    connect(Command4, &QPushButton::clicked, this, &frmPraticaNolo::aggiornaChilometri);
    // A tab turned shows the amounts in their form too (a box left does by its declaration).
    connect(tabPagine, &SSTab::click, this, [this](int) { formattaImporti(); });
    datPrimaryRS->useStandardEvents();

    // Enter in these two boxes opens a list, and Enter, Escape or a typed character in a grid
    // closes it. All of this is decided in `eventFilter`, which sees nothing from a widget that is
    // not registered here.
    txtFields(Cognome)->installEventFilter(this);
    txtFields(Veicolo)->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    DBGrid2->installEventFilter(this);
    // A click anywhere on a pick grid hides it, an empty grid included.
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid2->viewport()->installEventFilter(this);
    connect(Command5, &QPushButton::clicked, this, &frmPraticaNolo::stampaProva);

    // Follows the boxes of the two containers, so the customer code and the hidden vehicle key,
    // which are in neither, are not highlighted.
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    for (TextBox *t : txtFields.items())
        m_evidenzia->track(t);
    for (QPlainTextEdit *m : txtMemo.items())
        m_evidenzia->track(m);
}

void frmPraticaNolo::caricaTestata()
{
    // The agency's own header; without the file the window opens and the
    // contract prints without it.
    const QImage testata(QDir(Database::folder()).filePath(QStringLiteral("Testatanoleggio.jpg")));
    // The image is null when the file is missing and also when it cannot be decoded, so both cases
    // leave `Picture5` empty.
    if (!testata.isNull())
        Picture5->setPixmap(QPixmap::fromImage(testata));
}

// Returns the widget whichever container holds it. The index must have a row in the table: unlike
// `testo` and `imposta`, this does not check `txtMemo` before reading from it.
QWidget *frmPraticaNolo::casella(int n) const
{
    if (txtFields.contains(n))
        return txtFields(n);
    return txtMemo(n);
}

// An index found in neither container gives an empty string, not an error.
QString frmPraticaNolo::testo(int n) const
{
    if (txtFields.contains(n))
        return txtFields(n)->text();
    if (txtMemo.contains(n))
        return txtMemo(n)->toPlainText();
    return {};
}

// Writes only when the text differs. Setting a memo to the same text would still signal a change,
// move the cursor to the start and drop the undo history. An index without a box is ignored.
void frmPraticaNolo::imposta(int n, const QString &t)
{
    if (txtFields.contains(n)) {
        if (txtFields(n)->text() != t)
            txtFields(n)->setText(t);
    } else if (txtMemo.contains(n) && txtMemo(n)->toPlainText() != t) {
        txtMemo(n)->setPlainText(t);
    }
}

// Loads the letter by its key and puts the record in edit mode, so that typing can be stored. It
// replaces the current set without asking, so callers must have settled unsaved work before:
// `apriLettera` does it with `lasciaLettera`, and `salva` calls it right after a successful save.
bool frmPraticaNolo::mostraLettera(const QVariant &idNoleggio)
{
    datPrimaryRS->setRecordSource(QStringLiteral("select * from Noleggio where [IdNoleggio] = ?"),
                                  {idNoleggio});
    datPrimaryRS->refresh();
    // No record for this key; the caller decides whether to tell the user.
    if (!datPrimaryRS->recordOnScreen())
        return false;
    try {
        datPrimaryRS->recordset()->edit();
    } catch (const DbError &) {
        // The letter is shown all the same; "Salva" stores it.
    }
    return true;
}

// Gate before the window changes letter: false means that the user stays on the current one, and
// the caller must stop without touching the record source.
bool frmPraticaNolo::lasciaLettera()
{
    // Before the first letter is opened there is no recordset, and so nothing to lose.
    if (!datPrimaryRS->openedRecordset())
        return true;
    // Opened from elsewhere over typed work: the question comes with the work.
    if (isVisible() && datPrimaryRS->touched())
        mostraPerChiedere();
    return lasciaNuovo(*datPrimaryRS);
}

// Starts an empty letter with a proposed number and today's date. It returns false if the user
// keeps the current letter or if the add cannot begin.
bool frmPraticaNolo::nuovaLettera()
{
    if (!lasciaLettera())
        return false;
    // Nothing is written before "Salva": the letter is added to a set that
    // holds no other, and takes its number when it is stored.
    datPrimaryRS->setRecordSource(QStringLiteral("select * from [Noleggio] where [IdNoleggio] is null"));
    datPrimaryRS->refresh();
    // A failure was told by the data control.
    if (!iniziaNuovo(*datPrimaryRS))
        return false;
    // The number shown is a proposal. Nothing reserves it, since the letter is not in the table
    // yet, and a failed lookup does not stop the user from filling in the form.
    try {
        imposta(NLettera,
                QString::number(numeroSuccessivo(*datPrimaryRS->database(), QStringLiteral("Noleggio"),
                                                 QStringLiteral("NLettera"), RegolaNumero::SopraIlMassimo)));
    } catch (const DbError &) {
        // The number is given on save.
    }
    imposta(DataLettera, dataconv::formatDate(QDate::currentDate()));
    tabPagine->setTab(0);
    // Has to come after the number and the date are filled in. Those are written by the program,
    // and without this they would count as typed changes, so leaving an untouched new letter would
    // raise the save question.
    datPrimaryRS->markClean();
    return true;
}

// Opens a stored letter from outside the window, on the first tab. False covers both a user who
// stays on the current letter and a key that is not found; only the second shows a message.
bool frmPraticaNolo::apriLettera(const QVariant &idNoleggio)
{
    if (!lasciaLettera())
        return false;
    if (!mostraLettera(idNoleggio)) {
        MsgBox(QStringLiteral("Pratica di noleggio non trovata !!!"), vb::Exclamation);
        return false;
    }
    tabPagine->setTab(0);
    return true;
}

// True while the record on screen has been added but not stored. Without an opened recordset the
// answer is false.
bool frmPraticaNolo::nuovaInCorso() const
{
    const Recordset *rs = datPrimaryRS->openedRecordset();
    return rs && rs->editMode() == EditMode::Add;
}

bool frmPraticaNolo::controlla()
{
    // Amounts, dates, times, the card expiry, the kilometres and the notes
    // are stored in one form; a box that holds none stops the write, and
    // everything typed stays.
    return verificacaselle::controllaFinestra(this);
}

// Gives each box its name for messages, its kind of content and its limits, which `controlla`
// applies before a write. Plain boxes are declared first from `caselle`, then the special ones
// from `tipate`.
void frmPraticaNolo::dichiaraCaselle()
{
    using verificacaselle::Tipo;
    for (const Casella &c : caselle) {
        // A box with a form of its own is skipped here, otherwise it would be declared as plain
        // text as well as with its type.
        if (std::any_of(std::begin(tipate), std::end(tipate),
                        [&c](const Tipata &t) { return t.indice == c.indice; }))
            continue;
        // A single-line box with length 0 falls through both branches and is not declared. That is
        // the case of `NLettera`, whose number has its own check in `createDataControls`.
        if (c.righe)
            verificacaselle::dichiara(casella(c.indice),
                                      {nomeVerificato(c.indice), Tipo::Memo, {0, c.larghezza}});
        else if (c.larghezza > 0)
            verificacaselle::dichiara(casella(c.indice), {nomeVerificato(c.indice),
                                                          Tipo::Testo,
                                                          {0, c.larghezza, 0,
                                                           c.indice == Targa || c.indice == PIva
                                                               ? FormaIdentificativo::MaiuscoloSenzaSpazi
                                                               : FormaIdentificativo::Libera}});
    }
    // The lower bound is passed as a widget, so the comparison can use what that box holds at the
    // time of the check. For `KmVeicoloConsegna` it is the box of `KmVeicoloIniziali`; where
    // `nonPrimaDi` is -1 a null pointer is passed.
    for (const Tipata &t : tipate)
        verificacaselle::dichiara(casella(t.indice), {nomeVerificato(t.indice), t.tipo, t.limiti,
                                                      t.nonPrimaDi >= 0 ? casella(t.nonPrimaDi) : nullptr});
}

// Stores the letter and reports whether it was stored. Callers such as `aggiornaChilometri` go on
// only when it returns true.
bool frmPraticaNolo::salva()
{
    if (!datPrimaryRS->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessuna pratica da salvare !!!"), vb::Exclamation);
        return false;
    }
    // Must be read before the save: once the letter is stored the recordset is no longer adding,
    // and the reload below would be missed.
    const bool nuova = nuovaInCorso();
    if (!vendite::salvaNumerato(*datPrimaryRS, QStringLiteral("Noleggio"), QStringLiteral("NLettera"),
                                *txtFields(NLettera), QStringLiteral("La pratica non è stata salvata.")))
        return false;
    if (nuova) {
        // From now on the window stands on the stored letter, as when opened
        // from the list.
        QVariant id;
        try {
            id = datPrimaryRS->recordset()->value(QStringLiteral("IdNoleggio"));
        } catch (const DbError &) {
            // Stored all the same: the boxes keep showing it.
        }
        // Replaces the set that was opened empty for the add with the stored letter, in edit mode,
        // so a second save changes this record. A reload that fails does not alter the result,
        // because the letter is already written.
        if (id.isValid())
            mostraLettera(id);
    }
    return true;
}

void frmPraticaNolo::chiudi()
{
    unload();
}

// Rewrites the amounts as their declarations show them. Going through `imposta` leaves a box that
// is already in that form alone.
void frmPraticaNolo::formattaImporti()
{
    for (int n : caselleImporto())
        imposta(n, verificacaselle::mostrato(casella(n), testo(n)));
}

// Bundles what `cerca` and `scegli` need: the data, the grid, the box used as search key, the
// columns to copy, the box to focus afterwards and the message for an empty list.
frmPraticaNolo::Ricerca frmPraticaNolo::ricercaCliente() const
{
    // The customers are found by the VAT-number box; an empty list just
    // closes. A pick goes on from the surname box, where the list was asked.
    return {
        Data1, DBGrid1, txtFields(PIva), &noleggio::elencoClienti(), fermataDopo(txtFields(Cognome), true),
        {}};
}

// Unlike the customer search, the key is the box where Enter was pressed. After a pick the cursor
// goes to the delivery kilometres, and the message at the end makes an empty list speak up instead
// of closing quietly.
frmPraticaNolo::Ricerca frmPraticaNolo::ricercaVeicolo() const
{
    return {Data2,
            DBGrid2,
            txtFields(Veicolo),
            &noleggio::elencoVeicoli(),
            txtFields(KmVeicoloConsegna),
            QStringLiteral("Nessun veicolo nell'elenco !!!")};
}

// Runs the search and opens the grid on the result, even if it has no rows; what to do with an
// empty list is left to `scegli`.
void frmPraticaNolo::cerca(const Ricerca &r)
{
    const RicercaPicker ricerca = noleggio::ricercaElenco(*r.elenco, r.chiave->text());
    r.dati->setRecordSource(ricerca.sql, ricerca.valori);
    r.dati->refresh();
    // Without a recordset the query has failed, and the grid stays hidden.
    if (!r.dati->recordset())
        return;
    // The grid overlaps its sibling boxes and buttons, so it has to be brought in front of them;
    // the focus then lets the arrow keys and Enter work on the list at once.
    r.griglia->raise();
    r.griglia->show();
    r.griglia->setFocus(Qt::OtherFocusReason);
}

// Copies the current row of the list into the letter, closes the grid and moves the focus on. The
// values land in bound boxes, so they are stored only with the next save.
void frmPraticaNolo::scegli(const Ricerca &r)
{
    if (r.dati->recordOnScreen()) {
        // `copia` yields pairs of a box index and its text. Two special indices stand for `Text1`
        // and `IdVeicolo`, which are in neither container and would be silently ignored by
        // `imposta`.
        for (const auto &[n, valore] : noleggio::copia(*r.dati->recordset(), *r.elenco)) {
            if (n == noleggio::kText1)
                Text1->setText(valore);
            else if (n == noleggio::kIdVeicolo)
                IdVeicolo->setText(valore);
            else
                imposta(n, valore);
        }
    } else if (!r.vuoto.isEmpty()) {
        // An empty vehicle list gives the message and stays open, so Escape or a click closes it.
        // The customer search has no message and falls through to the closing lines.
        MsgBox(r.vuoto, vb::Exclamation);
        return;
    }
    r.griglia->hide();
    if (r.poi)
        r.poi->setFocus(Qt::OtherFocusReason);
}

void frmPraticaNolo::cercaCliente()
{
    cerca(ricercaCliente());
}

void frmPraticaNolo::scegliCliente()
{
    scegli(ricercaCliente());
}

void frmPraticaNolo::cercaVeicolo()
{
    cerca(ricercaVeicolo());
}

void frmPraticaNolo::scegliVeicolo()
{
    scegli(ricercaVeicolo());
}

// Writes the delivery kilometres of this letter to the vehicle in the fleet. It goes in three
// steps: the box must hold valid kilometres, the letter must be stored, and only then is the other
// database touched.
void frmPraticaNolo::aggiornaChilometri()
{
    // Only kilometres reach the fleet vehicle.
    const QString km = testo(KmVeicoloConsegna);
    if (!verificacaselle::normalizza(verificacaselle::Tipo::Chilometri, km)) {
        MsgBox(
            verificacaselle::messaggio(verificacaselle::Tipo::Chilometri, nomeCampo(KmVeicoloConsegna), km),
            vb::Exclamation);
        casella(KmVeicoloConsegna)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The fleet takes the kilometres of the stored letter only: a letter
    // with changes is stored first, or nothing is written.
    if (datPrimaryRS->recordOnScreen() && (nuovaInCorso() || datPrimaryRS->touched())) {
        if (MsgBox(QStringLiteral("La pratica ha modifiche non salvate: i chilometri vanno al parco veicoli "
                                  "solo dalla pratica salvata.\nSalvare la pratica ???"),
                   vb::YesNo | vb::Question, QStringLiteral("Aggiorna Chilometri")) != vb::Yes)
            return;
        if (!salva())
            return;
    }
    noleggio::EsitoKm esito;
    QString kmParco;
    try {
        // The boxes are read again rather than reusing `km`, because a save just before may have
        // reloaded them. The vehicle is given by both key and plate, and `kmParco` is an output
        // that serves the message.
        esito = noleggio::aggiornaChilometri(*Database::open(QStringLiteral("Veicoli.mdb")),
                                             IdVeicolo->text().trimmed(), txtFields(Targa)->text(),
                                             txtFields(KmVeicoloConsegna)->text().trimmed(), &kmParco);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Chilometri non aggiornati: ") + e.message(), vb::Critical);
        return;
    }
    // A call that raised no error may still not have updated the vehicle, so the icon depends on
    // the outcome: information for `Aggiornato`, a warning for the rest.
    MsgBox(noleggio::messaggioKm(esito, km, kmParco),
           esito == noleggio::EsitoKm::Aggiornato ? vb::Information : vb::Exclamation);
}

// Collects the contract data from the boxes, not from the record. It therefore matches the stored
// letter only if unsaved changes were settled first, which `stampaContratto` does before calling
// it.
vendite::DatiContrattoNoleggio frmPraticaNolo::datiContratto() const
{
    vendite::DatiContrattoNoleggio d;
    for (const Casella &c : caselle)
        d.caselle.insert(c.indice, testo(c.indice));
    try {
        // The company's details come from the first row of the table, read as a snapshot because
        // nothing is written back. With an empty table the fields keep their initial values and
        // the contract still prints.
        auto rs = Database::open(QStringLiteral("Tabelle.mdb"))
                      ->openRecordset(QStringLiteral("Intestazione"), RecordsetType::Snapshot);
        if (!rs->eof()) {
            d.ragioneSociale = StrNonNull(rs->value(QStringLiteral("Ragione Sociale")));
            d.nominativo = StrNonNull(rs->value(QStringLiteral("Nominativo")));
            d.indirizzo = StrNonNull(rs->value(QStringLiteral("Indirizzo")));
            d.cap = StrNonNull(rs->value(QStringLiteral("CAP")));
            d.citta = StrNonNull(rs->value(QStringLiteral("Città")));
            d.provincia = StrNonNull(rs->value(QStringLiteral("Provincia")));
            d.partitaIva = StrNonNull(rs->value(QStringLiteral("Partita iva")));
            d.codiceFiscale = StrNonNull(rs->value(QStringLiteral("Codice Fiscale")));
        }
    } catch (const DbError &) {
        // No company header: its gaps stay blank.
    }
    d.pagina1 = vendite::paginaContratto(1);
    d.pagina2 = vendite::paginaContratto(2);
    if (!Picture5->pixmap().isNull())
        d.testata = Picture5->pixmap().toImage();
    return d;
}

void frmPraticaNolo::stampaContratto()
{
    // The contract carries the letter's number: only a stored letter, as
    // stored, is printed (a new or changed one is asked about first).
    if (!datPrimaryRS->storedForPrint())
        return;
    Stampa stampa;
    StampaContrattoNoleggio(stampa, datiContratto());
}

// Needs no letter and asks nothing about unsaved changes, since the test sheet takes no data from
// the window.
void frmPraticaNolo::stampaProva()
{
    Stampa stampa;
    vendite::StampaProva(stampa);
}

// Handles the keys and clicks of the two search boxes and their grids. Returning true swallows the
// event, so an Enter that opens or confirms a list does not also reach the widget.
bool frmPraticaNolo::eventFilter(QObject *watched, QEvent *event)
{
    // A click closes the list without choosing the row; the choice is made with Enter. False is
    // returned so that the grid still gets the release that ends its own mouse handling.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (DBGrid *g : {DBGrid1, DBGrid2})
            if (watched == g->viewport()) {
                g->hide();
                return false;
            }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Qt reports the main Enter key and the one on the numeric keypad as different keys.
        const bool invio = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == txtFields(Cognome) && invio) {
            cercaCliente();
            return true;
        }
        if (watched == txtFields(Veicolo) && invio) {
            cercaVeicolo();
            return true;
        }
        if (watched == DBGrid1) {
            if (invio) {
                scegliCliente();
                return true;
            }
            // Escape closes the customer list, as it closes the vehicle list,
            // and leaves the letter open.
            if (k->key() == Qt::Key_Escape) {
                DBGrid1->hide();
                return true;
            }
            // A printable character means that the user goes on without picking: the list closes
            // and the cursor moves to the memo, but the character itself is dropped. Arrow keys
            // carry no text, so they pass through and move the selection.
            if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
                DBGrid1->hide();
                txtMemo(Memo1)->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
        // The vehicle grid reacts only to Enter and Escape; other keys, printable ones included,
        // go on to the grid.
        if (watched == DBGrid2) {
            if (invio) {
                scegliVeicolo();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                DBGrid2->hide();
                return true;
            }
        }
    }
    // What is not handled here goes to the base class, which may have filtering of its own.
    return Form::eventFilter(watched, event);
}
