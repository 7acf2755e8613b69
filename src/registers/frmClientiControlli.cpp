// The controls of the customer register and where they stand.
#include "frmClienti.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "DBGrid.h"
#include "DataControl.h"
#include "SSTab.h"
#include "VerificaCaselle.h"
#include "frmClientiListe.h"

using namespace registri;

namespace {

// A caption and its box in a grid of caption and box pairs.
void coppia(QGridLayout *g, int row, int col, const QString &caption, QWidget *box, int span = 1,
            const QString &nome = {})
{
    auto *l = new QLabel(caption, g->parentWidget());
    if (!nome.isEmpty())
        l->setObjectName(nome);
    // None of the captions passed in this file has an '&', so the buddy gives no shortcut key; it
    // only ties the label to its box.
    l->setBuddy(box);
    // A long caption goes onto two lines rather than push the last column
    // out of a window of normal size.
    l->setWordWrap(true);
    // A pair takes two grid columns, the caption in the even one and the box in the odd one after
    // it.
    g->addWidget(l, row, col * 2);
    // A span counts pairs, not grid columns: the box runs over its own column and both columns of
    // each further pair. DENOMINAZIONE, at col 0 with span 3, fills grid columns 1 to 5, so the
    // next free pair in that row is col 3, whose caption stands in column 6.
    g->addWidget(box, row, col * 2 + 1, 1, span * 2 - 1);
}

// Builds an editable list that starts empty. Text outside the list can be typed, but NoInsert
// keeps it from being added to the entries; for the country, nazioneDellElenco() compares the text
// with the list at save time.
QComboBox *lista(QWidget *parent, const char *name, const QStringList &voci)
{
    auto *cb = new QComboBox(parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->setEditable(true);
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->setMaxVisibleItems(20);
    // As wide as the layout gives it, never narrower than a short entry:
    // the longest country name would widen the whole page.
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The minimum is counted in characters, and the policy set above makes the combo take its
    // width from it instead of from its longest entry.
    cb->setMinimumContentsLength(12);
    cb->addItems(voci);
    // Filling an empty combo box selects its first entry. Without this reset a fresh window would
    // show the first country or province as if it had been chosen.
    cb->setCurrentIndex(-1);
    return cb;
}

// Takes the icon from the parent's style, so the parent must already exist. The size is a minimum
// given in twips (1440 to the inch): short captions get equal buttons, while a longer one can
// still widen its own.
QPushButton *pulsante(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon,
                      const QString &tip)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setMinimumSize(tw(1300), tw(600));
    return b;
}

} // namespace

// Makes one numbered box and enters it in txtFields, which is how the rest of the window reaches
// it. createBindings() looks up each index of its table there, so an index bound to a field must
// have been created here first, and an index must be used for one box only.
TextBox *frmClienti::casella(casellacliente::CasellaCliente index, int maxLength, QWidget *parent)
{
    auto *box = new TextBox(parent);
    box->setObjectName(arrayName(QStringLiteral("txtFields"), index));
    box->setMaxLength(maxLength);
    txtFields.add(index, box);
    return box;
}

// Runs first in the constructor, because the data control, the bindings, the connections and
// load() all use the pointers set here.
void frmClienti::createControls()
{
    setObjectName(QStringLiteral("frmClienti"));
    setWindowTitle(QStringLiteral("CLIENTI"));

    SSTab1 = new SSTab(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    createTabCliente(SSTab1->addPage(QStringLiteral("CLIENTI")));
    createTabNoleggio(SSTab1->addPage(QStringLiteral("DATI NOLEGGIO")));
    tabContabile = SSTab1->addPage(QStringLiteral("CONTABILE"));
    // Has to follow the creation of the pages: it finds the boxes by walking them and reads the
    // lengths casella() has set. The boxes of the cash book are not among them, since the
    // constructor fills that page only at its end.
    dichiaraCaselle();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scorrevole(SSTab1, this));

    // The window opens maximized; this is its size once restored, 1000 by 700 pixels at 15 twips a
    // pixel.
    resizeTwips(15000, 10500);
    setWindowState(Qt::WindowMaximized);
}

// Creates the widgets area by area and stacks them at the end: customer data, search panel, the
// list beside the fiscal-code card, then the buttons. Nothing is loaded or connected here.
void frmClienti::createTabCliente(QWidget *pagina)
{
    auto *dati = new QGroupBox(QStringLiteral("DATI CLIENTE"), pagina);
    auto *g = new QGridLayout(dati);
    for (int c = 1; c < 8; c += 2)
        g->setColumnStretch(c, 1);

    // The entries come from vociNazione(), the same list nazioneDellElenco() checks against, so a
    // country picked here is one the save accepts.
    Combo1 = lista(dati, "Combo1", vociNazione());
    Combo2 = lista(dati, "Combo2", vociProvincia());
    Combo3 = lista(dati, "Combo3", vociProvincia());

    // The birth place stands outside txtFields, so the loops over that array miss it:
    // createBindings() binds it on its own and dichiaraCaselle() declares it on its own, repeating
    // this length.
    txtNascita = new TextBox(dati);
    txtNascita->setObjectName(QStringLiteral("txtNascita"));
    txtNascita->setMaxLength(100);

    // Left empty here; load() adds M and F. No field is bound to it, so it keeps its choice when
    // the record changes, and elabora() takes the sex from it.
    cboSesso = new QComboBox(dati);
    cboSesso->setObjectName(QStringLiteral("cboSesso"));

    coppia(g, 0, 0, QStringLiteral("NAZIONE"), Combo1);
    // Sixteen characters, the length of a fiscal code, because elabora() writes the computed code
    // into this box as well as into CODICE FISCALE. A shorter limit would cut it. From here on the
    // boxes are created row by row, left to right: a page keeps its children in order of creation,
    // and dichiaraCaselle() relies on that order.
    coppia(g, 0, 1, QStringLiteral("PARTITA IVA"), casella(casellacliente::PIva, 16, dati));
    coppia(g, 0, 2, QStringLiteral("CODICE FISCALE"), casella(casellacliente::CFisc, 16, dati));
    // Seven characters, exactly filled by the "0000000" that load() puts here.
    coppia(g, 0, 3, QStringLiteral("CODICE DESTINATARIO"), casella(casellacliente::CodiceDest, 7, dati));
    coppia(g, 1, 0, QStringLiteral("DENOMINAZIONE"), casella(casellacliente::Denominazione, 80, dati), 3);
    coppia(g, 1, 3, QStringLiteral("CODICE EORI"), casella(casellacliente::CodiceEori, 17, dati));
    coppia(g, 2, 0, QStringLiteral("COGNOME"), casella(casellacliente::Cognome, 80, dati), 2);
    coppia(g, 2, 2, QStringLiteral("NOME"), casella(casellacliente::Nome, 80, dati), 2);
    coppia(g, 3, 0, QStringLiteral("COMUNE DI NASCITA"), txtNascita);
    // Copied to and from the PROV. box of the other tab as either is edited, so the two must keep
    // the same length or one would cut what the other holds.
    coppia(g, 3, 1, QStringLiteral("PROV."), casella(casellacliente::ProvinciaNascita, 2, dati));
    coppia(g, 3, 2, QStringLiteral("DATA NASCITA"), casella(casellacliente::DataNascita, 10, dati));
    coppia(g, 3, 3, QStringLiteral("SESSO"), cboSesso);
    coppia(g, 4, 0, QStringLiteral("INDIRIZZO"), casella(casellacliente::Indirizzo, 100, dati), 2);
    coppia(g, 4, 2, QStringLiteral("N. CIVICO"), casella(casellacliente::Civico, 8, dati));
    coppia(g, 4, 3, QStringLiteral("PROVINCIA"), Combo2);
    coppia(g, 5, 0, QStringLiteral("COMUNE"), casella(casellacliente::Citta, 80, dati), 2);
    coppia(g, 5, 2, QStringLiteral("CAP"), casella(casellacliente::Cap, 5, dati));
    coppia(g, 6, 0, QStringLiteral("INDIRIZZO SEDE 2"), casella(casellacliente::Indirizzo1, 100, dati), 2);
    coppia(g, 6, 2, QStringLiteral("N. CIVICO SEDE 2"), casella(casellacliente::Civico1, 8, dati));
    coppia(g, 6, 3, QStringLiteral("PROVINCIA SEDE 2"), Combo3);
    coppia(g, 7, 0, QStringLiteral("COMUNE SEDE 2"), casella(casellacliente::Citta1, 80, dati), 2);
    coppia(g, 7, 2, QStringLiteral("CAP SEDE 2"), casella(casellacliente::Cap1, 5, dati));
    coppia(g, 8, 0, QStringLiteral("TELEFONO"), casella(casellacliente::Telefono, 50, dati));
    coppia(g, 8, 1, QStringLiteral("CELLULARE"), casella(casellacliente::Cellulare, 50, dati));
    coppia(g, 8, 2, QStringLiteral("PEC"), casella(casellacliente::Pec, 255, dati), 2);

    // The municipality found last, kept out of sight.
    Text8 = new TextBox(dati);
    Text8->setObjectName(QStringLiteral("Text8"));
    // The box is in no layout, so if it were visible it would lie over the top left corner of the
    // group. Hiding it explicitly keeps it hidden when the page is shown. cercaLuogoNascita()
    // fills it and Text9, and elabora() passes the code in Text9 to the computation.
    Text8->setVisible(false);
    Text9 = new TextBox(dati);
    Text9->setObjectName(QStringLiteral("Text9"));
    Text9->setVisible(false);

    DBGrid1 = new DBGrid(pagina);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setMinimumHeight(tw(2400));

    // Only made and placed here. createDataControls() gives it the database and the query, and
    // createBindings() attaches the boxes and the grid.
    datPrimaryRS = new DataControl(pagina);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setCaption(QStringLiteral(" "));

    // The fiscal-code card: the last computation, not bound to the record.
    Picture4 = new QFrame(pagina);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    // Picture4 is declared as a plain QWidget, hence the cast to reach the frame; it holds because
    // the object was made as a QFrame just above. Picture5 is handled the same way.
    static_cast<QFrame *>(Picture4)->setFrameShape(QFrame::StyledPanel);
    // A child widget does not paint its own window colour by default; without this the green set
    // below would not show.
    Picture4->setAutoFillBackground(true);
    {
        QPalette p = Picture4->palette();
        p.setColor(QPalette::Window, QColor(224, 240, 224));
        Picture4->setPalette(p);
    }
    auto *card = new QGridLayout(Picture4);
    // Adds one caption and box row to the card. These boxes do not go into txtFields, so they are
    // neither bound to a field nor given the rules of the record's boxes; elabora() copies the
    // customer's data into them.
    auto riga = [&](int row, const QString &caption, const char *name, int maxLength) {
        auto *box = new TextBox(Picture4);
        box->setObjectName(QString::fromLatin1(name));
        box->setFrame(false);
        box->setMaxLength(maxLength);
        card->addWidget(new QLabel(caption, Picture4), row, 0);
        card->addWidget(box, row, 1);
        return box;
    };
    txtCognome = riga(0, QStringLiteral("Cognome"), "txtCognome", 0);
    txtNome = riga(1, QStringLiteral("Nome"), "txtNome", 0);
    Text4 = riga(2, QStringLiteral("Sesso"), "Text4", 1);
    Text1 = riga(3, QStringLiteral("Comune di nascita"), "Text1", 40);
    Text2 = riga(4, QStringLiteral("Provincia"), "Text2", 0);
    txtDataNascita = riga(5, QStringLiteral("Data di nascita"), "txtDataNascita", 0);
    txtCodiceFiscale = riga(6, QStringLiteral("Codice fiscale"), "txtCodiceFiscale", 0);
    // Closed to typing only: elabora() still sets the text, and clears it when the birth date or
    // the birth place yields no code.
    txtCodiceFiscale->setReadOnly(true);
    {
        QPalette p = txtCodiceFiscale->palette();
        p.setColor(QPalette::Base, Qt::white);
        txtCodiceFiscale->setPalette(p);
        QFont f(QStringLiteral("Arial"), 12);
        f.setBold(true);
        txtCodiceFiscale->setFont(f);
    }

    // The search panel, hidden until "Ce&rca".
    Picture5 = new QFrame(pagina);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    static_cast<QFrame *>(Picture5)->setFrameShape(QFrame::Box);
    auto *cerca = new QHBoxLayout(Picture5);
    cerca->addWidget(new QLabel(QStringLiteral("INSERIRE IL DATO"), Picture5));
    RicercaTxt = new TextBox(Picture5);
    RicercaTxt->setObjectName(QStringLiteral("RicercaTxt"));
    RicercaTxt->setMaxLength(40);
    cerca->addWidget(RicercaTxt, 1);
    // Radio buttons with the same parent exclude each other, so trova() finds at most one of the
    // two checked and runs a single search. Moving one to another parent would break that.
    Option1 = new QRadioButton(QStringLiteral("Denominazione"), Picture5);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Cognome"), Picture5);
    Option2->setObjectName(QStringLiteral("Option2"));
    cerca->addWidget(Option1);
    cerca->addWidget(Option2);
    cmdTrova = pulsante(Picture5, "cmdTrova", QStringLiteral("Ricerca"), QStyle::SP_FileDialogContentsView,
                        QStringLiteral("Cliccare qui per cercare"));
    cerca->addWidget(cmdTrova);
    // A hidden widget takes no room in the layout, so the list stands higher until cerca() shows
    // the panel; trova() hides it again.
    Picture5->setVisible(false);

    auto *pulsanti = new QHBoxLayout;
    // The letters after '&' in this row are all different (R, E, U, O, S, L, C), so each Alt key
    // reaches one button. A new caption needs a letter not yet taken.
    cmdCerca = pulsante(pagina, "cmdCerca", QStringLiteral("Ce&rca"), QStyle::SP_FileDialogContentsView,
                        QStringLiteral("Cliccare qui per cercare un cliente"));
    cmdElabora = pulsante(pagina, "cmdElabora", QStringLiteral("&Elabora"), QStyle::SP_BrowserReload,
                          QStringLiteral("Cliccare qui per calcolare il codice fiscale"));
    cmdInserisci =
        pulsante(pagina, "cmdInserisci", QStringLiteral("Aggi&ungi"), QStyle::SP_FileDialogNewFolder,
                 QStringLiteral("Cliccare qui per aggiungere un cliente"));
    cmdModifica =
        pulsante(pagina, "cmdModifica", QStringLiteral("M&odifica"), QStyle::SP_FileDialogDetailedView,
                 QStringLiteral("Cliccare qui per modificare un cliente"));
    // abilitaPulsanti() leaves this button out when it disables others during an add or an edit,
    // because saving is what ends that state.
    cmdAggiorna = pulsante(pagina, "cmdAggiorna", QStringLiteral("&Salva"), QStyle::SP_DialogSaveButton,
                           QStringLiteral("Cliccare qui per salvare un cliente"));
    cmdCancella = pulsante(pagina, "cmdCancella", QStringLiteral("E&limina"), QStyle::SP_TrashIcon,
                           QStringLiteral("Cliccare qui per eliminare un cliente"));
    segnaCancellazione(cmdCancella);
    cmdChiudi = pulsante(pagina, "cmdChiudi", QStringLiteral("&Chiudi"), QStyle::SP_DialogCloseButton,
                         QStringLiteral("Chiccare qui per chiudere la pagina"));
    for (QPushButton *b :
         {cmdCerca, cmdElabora, cmdInserisci, cmdModifica, cmdAggiorna, cmdCancella, cmdChiudi})
        pulsanti->addWidget(b);
    pulsanti->addStretch(1);

    auto *elenco = new QVBoxLayout;
    elenco->addWidget(DBGrid1, 1);
    elenco->addWidget(datPrimaryRS);
    auto *sotto = new QHBoxLayout;
    // The list and the card share the width three to two.
    sotto->addLayout(elenco, 3);
    sotto->addWidget(Picture4, 2);

    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(dati);
    layout->addWidget(Picture5);
    // The only row with a stretch: spare height goes to the list and the card, while the data, the
    // panel and the buttons keep their natural height.
    layout->addLayout(sotto, 1);
    layout->addLayout(pulsanti);
}

// The rental data belong to the same record as the first tab: their boxes enter the same txtFields
// and are bound to the same data control, so one save stores both pages. Here too the boxes are
// created in reading order for dichiaraCaselle().
void frmClienti::createTabNoleggio(QWidget *pagina)
{
    auto *dati = new QGroupBox(QStringLiteral("DATI NOLEGGIO"), pagina);
    auto *g = new QGridLayout(dati);
    // Three pairs a row on this page, so the box columns that share the spare width are 1, 3 and
    // 5.
    for (int c = 1; c < 6; c += 2)
        g->setColumnStretch(c, 1);

    coppia(g, 0, 0, QStringLiteral("CITTADINANZA"), casella(casellacliente::Cittadinanza, 50, dati));
    coppia(g, 1, 0, QStringLiteral("COMUNE RESIDENZA"), casella(casellacliente::LuogoResidenza, 100, dati));
    coppia(g, 1, 1, QStringLiteral("INDIRIZZO RESIDENZA"),
           casella(casellacliente::IndirizzoResidenza, 100, dati));
    coppia(g, 2, 0, QStringLiteral("PROV."), casella(casellacliente::ProvinciaResidenza, 2, dati));
    coppia(g, 2, 1, QStringLiteral("CAP"), casella(casellacliente::CapResidenza, 5, dati));
    coppia(g, 3, 0, QStringLiteral("TIPO DOCUMENTO"), casella(casellacliente::TipoDocumento, 50, dati));
    coppia(g, 3, 1, QStringLiteral("N° DOCUMENTO"), casella(casellacliente::NDocumento, 50, dati));
    coppia(g, 3, 2, QStringLiteral("SCADENZA DOCUMENTO"),
           casella(casellacliente::ScadenzaDocumento, 10, dati));
    // With span 2 the box covers grid columns 1 to 3, ending level with the box of the second pair
    // above.
    coppia(g, 4, 0, QStringLiteral("ENTE RILASCIO"), casella(casellacliente::EnteRilascio, 100, dati), 2);
    coppia(g, 5, 0, QStringLiteral("N° CARTA"), casella(casellacliente::CartaCredito, 50, dati));
    coppia(g, 5, 1, QStringLiteral("SCADENZA CARTA"), casella(casellacliente::ScadenzaCarta, 10, dati));
    coppia(g, 6, 0, QStringLiteral("CODIE CONVENZIONE"),
           casella(casellacliente::CodiceConvenzione, 50, dati));

    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(dati);
    layout->addStretch(1);
}

void frmClienti::dichiaraCaselle()
{
    using verificacaselle::Tipo;
    // Each box of the record by its label: a text of its field's length, the
    // dates a day, the codes in their one form however typed or pasted. In
    // the order they stand, page by page: a save names the first wrong one
    // the operator reads.
    QList<TextBox *> inOrdine;
    // The third page, "CONTABILE", is still empty at this point and adds no boxes.
    for (int pagina = 0; pagina < SSTab1->count(); ++pagina)
        inOrdine << SSTab1->widget(pagina)->findChildren<TextBox *>();
    for (TextBox *box : inOrdine) {
        // The walk also meets boxes that are not in the array: the birth place, the hidden Text8
        // and Text9, the card and the search text. They give a negative index and are skipped;
        // those that need a declaration get it after the loop.
        const int i = txtFields.indexOf(box);
        if (i < 0)
            continue;
        const QString nome = verificacaselle::nomeCasella(box);
        // Dates and the two tax codes are picked out by index, and what remains is text bounded by
        // the box's own length: CAP, created with 5, is declared as {0, 5}. For those boxes the
        // length is changed in the casella() call alone, while the 16 of the two codes is written
        // again here.
        if (i == casellacliente::DataNascita)
            verificacaselle::dichiara(box, {nome, Tipo::Data, verificacaselle::kNascita});
        else if (i == casellacliente::ScadenzaDocumento || i == casellacliente::ScadenzaCarta)
            verificacaselle::dichiara(box, {nome, Tipo::Data, verificacaselle::kScadenza});
        else if (i == casellacliente::PIva)
            verificacaselle::dichiara(
                box, {nome, Tipo::Testo, {0, 16, 0, FormaIdentificativo::MaiuscoloSenzaSpazi}});
        else if (i == casellacliente::CFisc)
            verificacaselle::dichiara(
                box, {nome, Tipo::Testo, {0, 16, 0, FormaIdentificativo::MaiuscoloSenzaSpazi}});
        else
            verificacaselle::dichiara(box, {nome, Tipo::Testo, {0, box->maxLength()}});
    }
    // Both lengths repeat those set in createTabCliente(), 100 and 40, and must be changed
    // together with them.
    verificacaselle::dichiara(txtNascita, {QStringLiteral("COMUNE DI NASCITA"), Tipo::Testo, {0, 100}});
    verificacaselle::dichiara(RicercaTxt, {QStringLiteral("INSERIRE IL DATO"), Tipo::Testo, {0, 40}});
    // The card shows the last computation and is no part of the record:
    // its boxes keep their own lengths and never hold up a save.
    const std::pair<TextBox *, const char *> carta[] = {
        {txtCognome, "Cognome"},      {txtNome, "Nome"},    {Text4, "Sesso"},
        {Text1, "Comune di nascita"}, {Text2, "Provincia"}, {txtDataNascita, "Data di nascita"},
    };
    // Declared with a name and a kind but no bounds. txtCodiceFiscale is not in the table, as it
    // is read-only and nothing can be typed there.
    for (const auto &[box, nome] : carta)
        verificacaselle::dichiara(box, {QString::fromUtf8(nome), Tipo::Testo});
}
