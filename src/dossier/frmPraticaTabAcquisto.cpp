/*
 * Builds the dossier's purchase page out of three titled panels: the purchase and its supplier,
 * the vehicle, and the costs. A builder function for each panel creates the boxes, combos, check
 * boxes and buttons and places them by grid position. The constructor then sets the panels side by
 * side and corrects the order in which the Tab key walks them. Controls are meant to be found
 * again from outside, either by number through the `PraticaControlli` that is passed in or by
 * name. No signal is connected here and no record is read, so the page is layout, fixed choices
 * and hints, while behaviour and data binding belong to the window.
 */
#include "frmPraticaTabAcquisto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Form.h"
#include "frmPraticaUi.h"
#include "CasellePratica.h"

namespace C = casellapratica;

// Gives the makes offered by MARCA. The builder below calls it without a page object, so it has to
// stay static, and each call builds a fresh list.
QStringList frmPraticaTabAcquisto::marche()
{
    // The names stand in alphabetical order and are passed on as written, so a new make belongs at
    // its place and not at the end. Variants such as NISSAN and NISSAN SPAGNA are separate choices
    // with separate texts.
    return {QStringLiteral("AC"),
            QStringLiteral("ACM"),
            QStringLiteral("ALFA ROMEO"),
            QStringLiteral("ALPINA-BMW"),
            QStringLiteral("AMG"),
            QStringLiteral("APAL"),
            QStringLiteral("ARO"),
            QStringLiteral("ASIA MOTORS"),
            QStringLiteral("ASTON MARTIN"),
            QStringLiteral("AUDI"),
            QStringLiteral("AUSTIN ROVER"),
            QStringLiteral("AUTOBIANCHI"),
            QStringLiteral("AUVERLAND"),
            QStringLiteral("BEDFORD"),
            QStringLiteral("BENTLEY"),
            QStringLiteral("BERTONE"),
            QStringLiteral("BIAGINI"),
            QStringLiteral("BMW"),
            QStringLiteral("BOXEL"),
            QStringLiteral("BUGATTI"),
            QStringLiteral("BUICK"),
            QStringLiteral("CADILLAC"),
            QStringLiteral("CATERHAM"),
            QStringLiteral("CHEVROLET"),
            QStringLiteral("CHRYSLER"),
            QStringLiteral("CITROEN"),
            QStringLiteral("CITYCAR"),
            QStringLiteral("DACIA"),
            QStringLiteral("DAEWOO"),
            QStringLiteral("DAIHATSU"),
            QStringLiteral("DE LA CHAPELLE"),
            QStringLiteral("DE TOMASO"),
            QStringLiteral("DONKERVOORT"),
            QStringLiteral("EPOCAR"),
            QStringLiteral("EVANTE"),
            QStringLiteral("FERRARI"),
            QStringLiteral("FIAT"),
            QStringLiteral("FORD"),
            QStringLiteral("FSO"),
            QStringLiteral("GINETTA"),
            QStringLiteral("HONDA"),
            QStringLiteral("HYUNDAI"),
            QStringLiteral("IATO"),
            QStringLiteral("INNOCENTI"),
            QStringLiteral("ISUZU"),
            QStringLiteral("JAGUAR"),
            QStringLiteral("JEEP"),
            QStringLiteral("KEWET"),
            QStringLiteral("KIA"),
            QStringLiteral("LADA"),
            QStringLiteral("LAMBORGHINI"),
            QStringLiteral("LANCIA"),
            QStringLiteral("LAND ROVER"),
            QStringLiteral("LAVERDA"),
            QStringLiteral("LEXUS"),
            QStringLiteral("LOTUS"),
            QStringLiteral("LUAZ"),
            QStringLiteral("MAHINDRA"),
            QStringLiteral("MARCOS"),
            QStringLiteral("MARUTI"),
            QStringLiteral("MASERATI"),
            QStringLiteral("MAZDA"),
            QStringLiteral("MAZZIERI"),
            QStringLiteral("MERCEDES-BENZ"),
            QStringLiteral("MG"),
            QStringLiteral("MICRO VETT"),
            QStringLiteral("MICROCAR"),
            QStringLiteral("MINI GERMANIA"),
            QStringLiteral("MINI INGHILTERRA"),
            QStringLiteral("MITSUBISHI"),
            QStringLiteral("MOHR"),
            QStringLiteral("MOKE"),
            QStringLiteral("MORETTI"),
            QStringLiteral("MORGAN"),
            QStringLiteral("NISSAN"),
            QStringLiteral("NISSAN SPAGNA"),
            QStringLiteral("OLTCIT"),
            QStringLiteral("OPEL"),
            QStringLiteral("P.G.O."),
            QStringLiteral("PAGANI"),
            QStringLiteral("PANTHER"),
            QStringLiteral("PEUGEOT"),
            QStringLiteral("PLYMOUTH"),
            QStringLiteral("PONTIAC"),
            QStringLiteral("PORSCHE"),
            QStringLiteral("QVALE"),
            QStringLiteral("RAYTON FISSORE"),
            QStringLiteral("RENAULT"),
            QStringLiteral("ROLLS-ROYCE"),
            QStringLiteral("ROVER"),
            QStringLiteral("SAAB"),
            QStringLiteral("SEAT"),
            QStringLiteral("SKODA"),
            QStringLiteral("SMART"),
            QStringLiteral("SSANGYONG"),
            QStringLiteral("SUBARU"),
            QStringLiteral("SUZUKI"),
            QStringLiteral("TALBOT"),
            QStringLiteral("TATA"),
            QStringLiteral("TORPEDO"),
            QStringLiteral("TOYOTA"),
            QStringLiteral("TVR"),
            QStringLiteral("UAZ"),
            QStringLiteral("UMM"),
            QStringLiteral("VENTURI"),
            QStringLiteral("VOLGA"),
            QStringLiteral("VOLKSWAGEN"),
            QStringLiteral("VOLKSWAGEN MESSICO"),
            QStringLiteral("VOLVO"),
            QStringLiteral("YAMAHA"),
            QStringLiteral("ZAZ")};
}

// Gives the codes offered by CATEGORIA, one of the boxes coloured as required for the exemption.
QStringList frmPraticaTabAcquisto::categorie()
{
    // These are not sorted: AV comes before AB, and AT follows TS. Sorting them would change the
    // order handed to the combo.
    return {QStringLiteral("AV"), QStringLiteral("AB"), QStringLiteral("AM"), QStringLiteral("AP"),
            QStringLiteral("AS"), QStringLiteral("MC"), QStringLiteral("MM"), QStringLiteral("MP"),
            QStringLiteral("MS"), QStringLiteral("MZ"), QStringLiteral("QS"), QStringLiteral("SM"),
            QStringLiteral("SS"), QStringLiteral("TS"), QStringLiteral("AT"), QStringLiteral("MT"),
            QStringLiteral("MO"), QStringLiteral("TM"), QStringLiteral("QT")};
}

// Gives the colours offered by COLORE in the vehicle panel.
QStringList frmPraticaTabAcquisto::colori()
{
    // Alphabetical except for the catch-all "Altro", which is kept last; a new colour goes in
    // before it.
    return {QStringLiteral("Arancione"),     QStringLiteral("Argento"), QStringLiteral("Azzurro"),
            QStringLiteral("Beige"),         QStringLiteral("Bianco"),  QStringLiteral("Blu"),
            QStringLiteral("Bronzo"),        QStringLiteral("Giallo"),  QStringLiteral("Grigio"),
            QStringLiteral("Grigio chiaro"), QStringLiteral("Lilla"),   QStringLiteral("Marrone"),
            QStringLiteral("Nero"),          QStringLiteral("Oro"),     QStringLiteral("Rosso"),
            QStringLiteral("Rosso scuro"),   QStringLiteral("Verde"),   QStringLiteral("Verde chiaro"),
            QStringLiteral("Altro")};
}

namespace {

// "DATI ACQUISTO": the dossier's numbers, the purchase, the make and the supplier.
PannelloPratica *pannelloAcquisto(PraticaControlli &c, QWidget *parent)
{
    // The numbers that end each call are row, column and, where given, the columns spanned, on a
    // grid six columns wide. MODELLO at 2, 1, 2 takes columns 1 and 2 of row 2, which is why TARGA
    // starts at column 3. Widening a box means moving its neighbours to the right. The panel is
    // created under `parent`, so the page owns it and the caller must not delete it.
    auto *acquisto = new PannelloPratica(QStringLiteral("Picture1"), QStringLiteral("DATI ACQUISTO"), parent);
    // Two kinds of box are used. `txtField` takes `c` and a number, for boxes the window asks for
    // by index; `casella` takes a name and no `c`, so this box has to be looked up by its name.
    QLineEdit *numRif = acquisto->casella(C::NumRif, QStringLiteral("REP. INT. N°"), 0, 0);
    // Blocks typing only: code can still set the text, and the operator can still select and copy
    // it.
    numRif->setReadOnly(true);
    numRif->setToolTip(
        QStringLiteral("Questa è una casella con numerazione automatica non modificabile e progressiva"));
    acquisto->txtField(c, C::NumReg, QStringLiteral("N° REGISTRO"), 0, 1)
        ->setToolTip(QStringLiteral("Indicare il numero di registrazione sul registro di carico"));
    acquisto->txtField(c, C::DataPratica, QStringLiteral("DEL"), 0, 2)
        ->setToolTip(QStringLiteral("Data in cui viene registrata la pratica"));
    acquisto->txtField(c, C::DataCarico, QStringLiteral("DATA CARICO"), 0, 3)
        ->setToolTip(QStringLiteral("Data in cui il veicolo è stato preso fisicamente in carico "));
    // The list is empty on purpose: the sales channels come from a table the window has a data
    // control for, not from fixed choices like those of MARCA.
    acquisto->combo(C::Canale, QStringLiteral("CANALE"), {}, 0, 4, 2);

    QLineEdit *protocollo =
        acquisto->txtField(c, C::RepertorioAcquisto, QStringLiteral("PROTOCOLLO ACQUISTO"), 1, 0);
    protocollo->setToolTip(QStringLiteral("Numero di protocollo dell'atto di acquisto"));
    acquisto->txtField(c, C::NumeroBollaAcquisto, QStringLiteral("N° BOLLA"), 1, 1);
    acquisto->txtField(c, C::NumeroFatturaAcquisto, QStringLiteral("N° FATTURA"), 1, 2);
    QLineEdit *dataDoc =
        acquisto->txtField(c, C::DataFatturaAcquisto, QStringLiteral("DATA DOCUMENTO"), 1, 3);
    dataDoc->setToolTip(QStringLiteral("Data dell'atto di acquisto"));
    // The colour is a hint and checks nothing by itself. Four boxes get it: this date, TARGA,
    // CATEGORIA and the exemption deadline.
    coloraObbligatoria(dataDoc);
    acquisto->check(C::IvaAcquisto, QStringLiteral("IVA A MARGINE"), 1, 4)
        ->setToolTip(QStringLiteral("Contrassegnare qui se il veicolo è stato acquistato con iva a margine"));
    QCheckBox *contoVendita = acquisto->check(C::ContoVendita, QStringLiteral("CONTO VENDITA"), 1, 5);
    // `check` is not given `c`, so this box is entered by hand under index 5, where the window's
    // `chkFields(5)` looks for it. The 5 in the call above is its grid column; the two are
    // unrelated, and moving the box must not change this one.
    c.chkFields.add(5, contoVendita);

    acquisto->combo(C::Marca, QStringLiteral("MARCA"), frmPraticaTabAcquisto::marche(), 2, 0);
    acquisto->casella(C::Modello, QStringLiteral("MODELLO"), 2, 1, 2);
    QLineEdit *targa = acquisto->txtField(c, C::Targa, QStringLiteral("TARGA"), 2, 3);
    targa->setToolTip(QStringLiteral("Digitare la targa del veicolo senza spaziatura"));
    coloraObbligatoria(targa);
    acquisto->txtField(c, C::GiaTarga, QStringLiteral("GIA' TARGA"), 2, 4);
    QComboBox *categoria =
        acquisto->combo(C::Categoria, QStringLiteral("CATEGORIA"), frmPraticaTabAcquisto::categorie(), 2, 5);
    categoria->setToolTip(QStringLiteral("Selezionare la tipologia del veicolo con la freccia laterale"));
    coloraObbligatoria(categoria);

    coloraObbligatoria(
        acquisto->txtField(c, C::DataScadenzaEsenzione, QStringLiteral("SCADENZA  ESENZIONE  (*)"), 3, 0));
    acquisto->bottone(QStringLiteral("Command8"), QStringLiteral("INSERISCI IN ESENZIONE"), 3, 1)
        ->setToolTip(QStringLiteral("Clicca qui per inserire la pratica in esenzione"));
    // This sentence explains the colour given by `coloraObbligatoria`, so a box added to or taken
    // from the coloured ones changes what it tells the operator.
    acquisto->nota(c, 26, QStringLiteral("I campi colorati sono obbligatori per l'esenzione."), 3, 2, 1);
    // One line: its blanks space the three deadlines apart.
    acquisto
        ->nota(
            c, 22,
            QStringLiteral("(*) Le scadenze sono: 30 Aprile                      31 Agosto                   "
                           "31 Dicembre"),
            3, 3, 3)
        ->setWordWrap(false);

    acquisto->casella(C::Fornitore, QStringLiteral("FORNITORE"), 4, 0, 3);
    acquisto->txtField(c, C::IndirizzoFornitore, QStringLiteral("INDIRIZZO"), 4, 3, 3);
    // The window's `cercaLocalita(1)` starts its search from the text of this box, as
    // `CittaFornitore` is the first entry of its list of towns.
    acquisto->txtField(c, C::CittaFornitore, QStringLiteral("CITTA'"), 5, 0, 2);
    acquisto->bottoneCerca(QStringLiteral("Command21"), QStringLiteral("Cerca la località del fornitore"), 5,
                           2);
    acquisto->txtField(c, C::CapFornitore, QStringLiteral("C.A.P."), 5, 3);
    acquisto->txtField(c, C::ProvFornitore, QStringLiteral("PROV."), 5, 4);
    acquisto->txtField(c, C::PiFornitore, QStringLiteral("PARTITA IVA"), 6, 0);
    acquisto->txtField(c, C::CFFornitore, QStringLiteral("CODICE FISCALE"), 6, 1);
    acquisto->bottone(QStringLiteral("Command13"), QStringLiteral("TROVA CODICE FISCALE"), 6, 2)
        ->setToolTip(QStringLiteral("Clicca qui per trovare il codice fiscale"));
    // A box for code, not for the operator: it has no caption and is hidden below. It stays a
    // child of the panel, so a search by name still finds it.
    QLineEdit *modo = acquisto->casella(C::Modo, QString(), 6, 5);
    // The starting text is the box's own name, so code that reads it before a mode has been
    // written gets that name and not an empty string.
    modo->setText(C::Modo);
    modo->setVisible(false);
    return acquisto;
}

// "DATI VEICOLO": the vehicle's data, its papers and the tab's buttons.
PannelloPratica *pannelloVeicolo(PraticaControlli &c, QWidget *parent)
{
    // Uses the same six columns as the purchase panel. TELAIO spans columns 0 and 1, so CILINDRATA
    // follows at column 2.
    auto *veicolo = new PannelloPratica(QStringLiteral("Picture6"), QStringLiteral("DATI VEICOLO"), parent);
    veicolo->txtField(c, C::Telaio, QStringLiteral("TELAIO"), 0, 0, 2);
    veicolo->txtField(c, C::Cilindrata, QStringLiteral("CILINDRATA"), 0, 2);
    veicolo->txtField(c, C::Cv, QStringLiteral("CV"), 0, 3);
    veicolo->txtField(c, C::Kw, QStringLiteral("KW"), 0, 4);
    veicolo->txtField(c, C::Km, QStringLiteral("KM"), 0, 5);
    veicolo->combo(C::Alimentazione, QStringLiteral("ALIMENTAZIONE"),
                   {QStringLiteral("Benzina"), QStringLiteral("Diesel"), QStringLiteral("Gas"),
                    QStringLiteral("Elettrica")},
                   1, 0);
    veicolo->txtField(c, C::DataImmatricolazione, QStringLiteral("DATA IMMATR."), 1, 1);
    veicolo->txtField(c, C::DataScadenzaBollo, QStringLiteral("SCADENZA BOLLO"), 1, 2);
    veicolo->txtField(c, C::CodChiavi, QStringLiteral("CODICE CHIAVI"), 1, 3);
    veicolo->txtField(c, C::ValoreNuovo, QStringLiteral("VALORE A NUOVO"), 1, 4);
    veicolo->txtField(c, C::ValoreUsato, QStringLiteral("VALORE USATO"), 1, 5);
    veicolo->combo(C::Colore, QStringLiteral("COLORE"), frmPraticaTabAcquisto::colori(), 2, 0);
    veicolo->txtField(c, C::DataScadenzaGaranzia, QStringLiteral("SCADENZA GAR."), 2, 1);
    veicolo->txtField(c, C::DataScadenzaRevisione, QStringLiteral("SCADENZA REV."), 2, 2);
    veicolo->check(C::DoppieChiavi, QStringLiteral("DOPPIE CHIAVI"), 2, 3);
    veicolo->check(C::Cdp, QStringLiteral("CERTIFICATO DI PROPRIETA'"), 2, 4);
    veicolo->check(C::Cdc, QStringLiteral("LIBRETTO DI CIRCOLAZIONE"), 2, 5);
    // The two memo boxes share row 3, three columns each: 0 to 2 here, 3 to 5 for OPTIONAL.
    veicolo->memo(C::Accessori, QStringLiteral("ACCESSORI"), 3, 0, 3, 4);
    veicolo->memo(C::OptionalVeicolo, QStringLiteral("OPTIONAL"), 3, 3, 3, 4);
    // The constructor looks up the four buttons of this row by these exact names to place them in
    // the Tab order. A name changed here only would make that lookup skip the button without any
    // message.
    veicolo->bottone(QStringLiteral("Command1"), QStringLiteral("SALVA"), 4, 0)
        ->setToolTip(QStringLiteral("Clicca qui per salvare i dati"));
    veicolo->bottone(QStringLiteral("Command2"), QStringLiteral("STAMPA SCHEDA"), 4, 1)
        ->setToolTip(QStringLiteral("Clicca qui per stampare la scheda"));
    veicolo->bottone(QStringLiteral("Command7"), QStringLiteral("USCITA"), 4, 2)
        ->setToolTip(QStringLiteral("Clicca qui per uscire dalla pratica"));
    veicolo->bottone(QStringLiteral("cmdFlotta"), QStringLiteral("FLOTTA NOLEGGIO"), 4, 3)
        ->setToolTip(QStringLiteral("Clicca qui per inserire il veicolo nella flotta del noleggio"));
    // Hidden and not left out: the sold flag remains a control that code can find and set, while
    // the operator has no way to tick it here.
    veicolo->check(C::Venduta, QStringLiteral("VENDUTA"), 4, 5)->setVisible(false);
    return veicolo;
}

// "COSTI E PREZZI": the costs, the margin and the price shown.
PannelloPratica *pannelloCosti(PraticaControlli &c, QWidget *parent)
{
    // A single column, each box under the last, from the purchase price down to the list of
    // repairs.
    auto *costi = new PannelloPratica(QStringLiteral("Picture5"), QStringLiteral("COSTI E PREZZI"), parent);
    costi->txtField(c, C::PrezzoAcquisto, QStringLiteral("PREZZO ACQUISTO"), 0, 0)
        ->setToolTip(QStringLiteral("Digitare il prezzo di acquisto del veicolo"));
    costi->txtField(c, C::PrezzoMiniPassaggio, QStringLiteral("COSTO PASSAGGIO"), 1, 0);
    costi->txtField(c, C::PrezzoTrasporto, QStringLiteral("COSTO TRASPORTO"), 2, 0);
    costi->txtField(c, C::CostiRiparazioni, QStringLiteral("TOTALE RIPARAZIONI"), 3, 0);
    // The panel only provides the box; the sum is not worked out here but is left to the window.
    costi->txtField(c, C::TotaliSpese, QStringLiteral("SPESE TOTALI"), 4, 0)
        ->setToolTip(QStringLiteral("Campo calcolato"));
    costi->txtField(c, C::MargineGuadagno, QStringLiteral("MARGINE GUADAGNO"), 5, 0)
        ->setToolTip(QStringLiteral("Digitare il margine del guadagno"));
    costi->txtField(c, C::PrezzoEsposto, QStringLiteral("PREZZO ESPOSTO"), 6, 0);
    // The constructor finds this box by name and type and hangs the buttons' Tab order on it, so
    // it must stay a `QPlainTextEdit` inside this panel and keep its name.
    costi->memo(C::Lavori, QStringLiteral("RIPARAZIONI"), 7, 0, 1, 12)
        ->setToolTip(QStringLiteral("Elenco riparazioni"));
    return costi;
}

} // namespace

// Puts the page together from the three panels; `c` is filled on the way, so the window can use
// the numbered boxes once this returns.
frmPraticaTabAcquisto::frmPraticaTabAcquisto(PraticaControlli &c, QWidget *parent) : QWidget(parent)
{
    // The order of these three calls matters, because Qt's default Tab order follows the order in
    // which widgets are created: purchase, vehicle with its buttons, then costs.
    auto *acquisto = pannelloAcquisto(c, this);
    auto *veicolo = pannelloVeicolo(c, this);
    auto *costi = pannelloCosti(c, this);

    auto *griglia = new QGridLayout(this);
    griglia->addWidget(acquisto, 0, 0);
    griglia->addWidget(veicolo, 1, 0);
    // Row 0, column 1, two rows high and one column wide: the costs run down the right side beside
    // both other panels.
    griglia->addWidget(costi, 0, 1, 2, 1);
    // The page's buttons after its boxes: the costs and prices, read after
    // the vehicle's panel, come before the buttons at that panel's foot.
    QWidget *prima = costi->findChild<QPlainTextEdit *>(C::Lavori);
    // The order of the names is the Tab order wanted. Starting from the repairs box, the chain
    // becomes Lavori, Command1, Command2, Command7, cmdFlotta.
    for (const char *nome : {"Command1", "Command2", "Command7", "cmdFlotta"})
        if (QWidget *b = veicolo->findChild<QPushButton *>(QString::fromLatin1(nome))) {
            tabDopo(prima, b);
            // Each button placed becomes the anchor of the next. When one is not found `prima`
            // stays as it was, so the following button joins the last one placed and the chain is
            // not broken.
            prima = b;
        }
    // The panels keep their height; what is left stays below them.
    griglia->setRowStretch(2, 1);
    // Shares the width four to one: of 1000 pixels the left column gets about 800 and the costs
    // about 200, as far as the panels' minimum widths allow.
    griglia->setColumnStretch(0, 4);
    griglia->setColumnStretch(1, 1);
}
