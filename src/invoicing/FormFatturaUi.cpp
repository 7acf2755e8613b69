// The invoice window's widgets: the header, customer, type and button
// panels and the hidden boxes, laid out as the operator sees them.
#include "FormFattura.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "CodiciPagamento.h"
#include "ControlloFattura.h"
#include "DBGrid.h"
#include "Schema.h"
#include "TipiFattura.h"
#include "VerificaCaselle.h"

using namespace fatture;

namespace {

// The red is the text of the four header boxes, the blue that of the customer's text boxes and
// memos; the green is a background, used for the fiscal code alone.
const QColor kRossoScuro(192, 0, 0);
const QColor kBluScuro(0, 0, 192);
const QColor kVerdeChiaro(192, 255, 192);

// A list as wide as its column allows, not as its longest entry.
void restringi(QComboBox *c)
{
    // Under this policy the size hint comes from the minimum contents length, ten characters here,
    // instead of the longest entry. Both calls are needed: otherwise one long caption would widen
    // the whole grid column.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(10);
}

void colora(QWidget *w, const QColor &testo, const QColor &sfondo = Qt::white)
{
    // Works on a copy of the widget's palette, so the roles not named here stay as they were. A
    // colour set without a group goes to all of them, so a disabled box shows the same text and
    // background.
    QPalette p = w->palette();
    p.setColor(QPalette::Text, testo);
    p.setColor(QPalette::Base, sfondo);
    w->setPalette(p);
}

QLabel *etichetta(const QString &testo, QWidget *parent)
{
    auto *l = new QLabel(testo, parent);
    QFont f = l->font();
    f.setBold(true);
    // Taken from the label's inherited font, so captions follow the window's: 10 points give 9.
    f.setPointSizeF(f.pointSizeF() * 0.9);
    l->setFont(f);
    return l;
}

// What a text box of the register takes: its own length (0: none), never
// more than the column it is bound to holds, so that the box refuses what
// the register would.
int caratteri(const ConfigFattura &config, const char *campo, int lunghezza)
{
    // An unknown table, an unknown column and a column that is not text all end as a column size
    // of 0, which counts as no limit and not as an error.
    const TableDef *tabella = Schema::table(config.database(), config.tabella());
    const FieldDef *f = tabella ? tabella->field(QString::fromLatin1(campo)) : nullptr;
    const int colonna = f && f->type == FieldType::Text ? f->size : 0;
    // With one of the two missing, the larger is the one that exists: 100 and 0 give 100, 0 and 5
    // give 5, 0 and 0 leave the text unlimited. Taking the smaller here would turn a missing limit
    // into a length of 0.
    if (lunghezza <= 0 || colonna <= 0)
        return std::max(lunghezza, colonna);
    // Both limits are real here and the tighter wins: 100 over a column of 60 gives 60, 10 over a
    // column of 50 stays 10.
    return std::min(lunghezza, colonna);
}

} // namespace

// --- Controls ---------------------------------------------------------------

void FormFattura::createControls()
{
    setObjectName(m_config.nomeFinestra);
    setWindowTitle(m_config.titolo);

    auto *griglia = new QGridLayout(this);
    griglia->setContentsMargins(6, 6, 6, 6);
    griglia->setHorizontalSpacing(8);
    griglia->setVerticalSpacing(6);

    auto *sinistra = new QVBoxLayout;
    // Qt's default Tab order is the order of construction, so the sequence of the panel calls here
    // is also the operator's path through the window. Moving a call changes that path even if the
    // layout stays the same.
    sinistra->addWidget(creaTestata());
    sinistra->addWidget(creaCliente(), 1);

    ImgLogo = new QLabel(this);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setAlignment(Qt::AlignCenter);
    // The height is capped so that a tall picture does not push down the grid below it, which has
    // this column's stretch.
    ImgLogo->setMaximumHeight(tw(1200));

    Picture6 = new QWidget(this);
    Picture6->setObjectName(QStringLiteral("Picture6"));
    DBGrid1 = new DBGrid(Picture6);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto *l6 = new QVBoxLayout(Picture6);
    l6->setContentsMargins(0, 0, 0, 0);
    l6->addWidget(DBGrid1);

    auto *destra = new QVBoxLayout;
    destra->addWidget(ImgLogo);
    destra->addWidget(Picture6, 1);
    destra->addWidget(creaTipi());

    griglia->addLayout(sinistra, 0, 0);
    griglia->addLayout(destra, 0, 1);
    // The grid's five columns show whole beside the customer panel, the
    // total as wide as the largest amount.
    griglia->setColumnStretch(0, 6);
    griglia->setColumnStretch(1, 5);
    // The button row lies under both columns, hence the span of two.
    griglia->addWidget(creaPulsanti(), 1, 0, 1, 2);

    // The hidden boxes go into no layout, but they must exist before the window is used: the plate
    // look-up and the printout read the type from Tipo, and the printout its VAT rates from Text2
    // and Text8.
    creaNascosti();
    // With 15 twips to a pixel at 96 dpi, this is 1220 by 720 pixels.
    resizeTwips(18300, 10800);
}

// Builds the header panel and gives it back for createControls() to place. Each box made by the
// local helper is also added to txtFields under its index, which is how the look-up, the printout
// and the electronic file reach plate, number and year; a box left out of the array would be
// unknown to them.
QWidget *FormFattura::creaTestata()
{
    Picture1 = new QGroupBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto *g = new QGridLayout(Picture1);
    g->setContentsMargins(6, 6, 6, 6);

    auto box = [this](casellafattura::CasellaFormFattura indice, int lunghezza) {
        auto *b = new TextBox(Picture1);
        b->setObjectName(arrayName(QStringLiteral("txtFields"), indice));
        // A length of 0 means the box sets no limit of its own, as for number, year and dossier
        // reference.
        b->setMaxLength(lunghezza);
        txtFields.add(indice, b);
        return b;
    };
    // Number and year are refused as typed when they do not fit, never cut.
    TextBox *numero = box(casellafattura::NumeroFattura, 0);
    numero->setAlignment(Qt::AlignRight);
    TextBox *anno = box(casellafattura::AnnoFattura, 0);
    verificacaselle::dichiara(numero, dichiarazioneNumero());
    verificacaselle::dichiara(anno, dichiarazioneAnno());
    // The same 10 goes to the box and to caratteri() below; the declaration is the stricter of the
    // two only where the register's column is shorter than 10.
    TextBox *targa = box(casellafattura::Targa, 10);
    // A plate (a letter number too) in its one form, as it is stored.
    verificacaselle::dichiara(
        targa, {m_config.etichettaTarga,
                verificacaselle::Tipo::Testo,
                {0, caratteri(m_config, "Targa", 10), 0, FormaIdentificativo::MaiuscoloSenzaSpazi}});
    TextBox *riferimento = box(casellafattura::RiferimentoPratica, 0);
    riferimento->setReadOnly(true);
    // Tab passes over what cannot be typed into; a click still selects it to copy.
    riferimento->setFocusPolicy(Qt::ClickFocus);
    riferimento->setAlignment(Qt::AlignRight);
    for (TextBox *b : {numero, anno, targa, riferimento}) {
        colora(b, kRossoScuro);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    MaskEdBox1 = new MaskEdBox(Picture1);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    // The mask fixes ten characters, slashes included. datiStampa() and richiestaScadenze() ask
    // isBlank() before taking the text, so a date not filled in leaves here as an empty string.
    MaskEdBox1->setMask(QStringLiteral("##/##/####"));
    verificacaselle::dichiara(MaskEdBox1, {QStringLiteral("DATA"), verificacaselle::Tipo::Data});
    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems(vociTipoDocumento());
    restringi(Combo1);
    // Filling an empty list makes Qt select its first entry. Going back to -1 keeps the window
    // from showing a document type that nobody chose; the two payment lists below do the same.
    Combo1->setCurrentIndex(-1);

    // Captions are on the even rows and their boxes on the row beneath. This one spans two columns
    // because number and year share it.
    g->addWidget(etichetta(QStringLiteral("N° FATTURA"), Picture1), 0, 0, 1, 2);
    g->addWidget(etichetta(QStringLiteral("DATA"), Picture1), 0, 2);
    g->addWidget(etichetta(m_config.etichettaTarga, Picture1), 0, 3);
    g->addWidget(etichetta(QStringLiteral("RIF. PRAT."), Picture1), 0, 4);
    g->addWidget(numero, 1, 0);
    g->addWidget(anno, 1, 1);
    g->addWidget(MaskEdBox1, 1, 2);
    g->addWidget(targa, 1, 3);
    g->addWidget(riferimento, 1, 4);
    g->addWidget(etichetta(QStringLiteral("TIPO DOCUMENTO"), Picture1), 2, 0, 1, 5);
    g->addWidget(Combo1, 3, 0, 1, 5);
    g->setColumnStretch(0, 2);
    // The year gets half the stretch of the other four columns.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(4, 2);
    return Picture1;
}

// Builds the customer, payment and totals panel in two passes: first the boxes with their
// declarations, then their places in a six-column grid. A new box needs both, or it stays unplaced
// in the panel's corner.
QWidget *FormFattura::creaCliente()
{
    Picture2 = new QGroupBox(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto *g = new QGridLayout(Picture2);
    g->setContentsMargins(6, 6, 6, 6);

    auto box = [this](casellafattura::CasellaFormFattura indice, int lunghezza) {
        auto *b = new TextBox(Picture2);
        b->setObjectName(arrayName(QStringLiteral("txtFields"), indice));
        b->setMaxLength(lunghezza);
        colora(b, kBluScuro);
        txtFields.add(indice, b);
        return b;
    };
    auto memo = [this](const QString &nome, int righe) {
        auto *e = new QPlainTextEdit(Picture2);
        e->setObjectName(nome);
        // A scroll bar that is always there keeps the text width constant, so lines do not wrap
        // anew when the text outgrows the box.
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Without this, Tab would write a tab character into the text instead of moving on.
        e->setTabChangesFocus(true);
        // The height is counted in rows of text, with 10 pixels for the frame and inner margin: at
        // a line spacing of 16, three rows give 58.
        e->setFixedHeight(e->fontMetrics().lineSpacing() * righe + 10);
        colora(e, kBluScuro);
        return e;
    };
    // An amount box takes the longest amount the register keeps, written
    // with its dots and cents, and the check at Salva refuses what is more.
    auto importo = [this](const char *nome, const char *casella) {
        auto *b = new TextBox(Picture2);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAlignment(Qt::AlignRight);
        verificacaselle::dichiara(b, {QString::fromLatin1(casella), verificacaselle::Tipo::ImportoConSegno});
        return b;
    };

    // The customer's boxes, each declared with what its column holds; the
    // VAT number and the fiscal code in their one form.
    const auto casellaTesto = [&](casellafattura::CasellaFormFattura indice, const char *campo,
                                  const char *nome, int lunghezza,
                                  FormaIdentificativo forma = FormaIdentificativo::Libera) {
        // The box gets its own length, the declaration the shorter of that and the column's. For
        // the postcode and the province the own length is 0, so the column alone decides.
        TextBox *b = box(indice, lunghezza);
        verificacaselle::dichiara(b, {QString::fromLatin1(nome),
                                      verificacaselle::Tipo::Testo,
                                      {0, caratteri(m_config, campo, lunghezza), 0, forma}});
        return b;
    };
    TextBox *cliente = casellaTesto(casellafattura::Cliente, "Cliente", "NOMINATIVO / RAGIONE SOCIALE", 100);
    TextBox *indirizzo = casellaTesto(casellafattura::IndirizzoCliente, "IndirizzoCliente", "INDIRIZZO", 100);
    TextBox *citta = casellaTesto(casellafattura::CittaCliente, "CittaCliente", "CITTA'", 100);
    TextBox *cap = casellaTesto(casellafattura::CapCliente, "CapCliente", "CAP", 0);
    TextBox *provincia = casellaTesto(casellafattura::ProvCliente, "ProvCliente", "PROV.", 0);
    TextBox *piva = casellaTesto(casellafattura::PIvaCliente, "PIvaCliente", "P.IVA", 16,
                                 FormaIdentificativo::MaiuscoloSenzaSpazi);
    TextBox *codFisc = casellaTesto(casellafattura::CodFiscCliente, "CodFiscCliente", "COD.FISC.", 16,
                                    FormaIdentificativo::MaiuscoloSenzaSpazi);
    // Painted a second time over the blue on white that box() gave it: the green background marks
    // it as the field the customer search button works on.
    colora(codFisc, kBluScuro, kVerdeChiaro);
    Command6 = new QPushButton(QStringLiteral("* CAMPO RICERCA CLIENTE"), Picture2);
    Command6->setObjectName(QStringLiteral("Command6"));
    // It searches on the fiscal code: reached right after it.
    tabDopo(codFisc, Command6);
    Text11 = new TextBox(Picture2);
    Text11->setObjectName(QStringLiteral("Text11"));
    Text11->setReadOnly(true);
    Text11->setFocusPolicy(Qt::ClickFocus);
    // No caption in the grid names this box, so the tooltip does.
    Text11->setToolTip(QStringLiteral("Codice cliente"));
    Text6 = memo(QStringLiteral("Text6"), 3);
    Combo2 = new QComboBox(Picture2);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->addItems(fatturapa::condizioniPagamento());
    // Three short terms: each shows whole.
    Combo2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo2->setCurrentIndex(-1);
    Combo3 = new QComboBox(Picture2);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->addItems(fatturapa::modalitaPagamento());
    restringi(Combo3);
    Combo3->setCurrentIndex(-1);
    Text14 = importo("Text14", "IMPORTO PAGAMENTO");
    Text15 = memo(QStringLiteral("Text15"), 1);
    // It bears a txtFields name but is not added to the array, which holds the single-line boxes:
    // the notes are reached through txtNote and not through txtFields().
    txtNote = memo(arrayName(QStringLiteral("txtFields"), casellafattura::Note), 2);
    // The description's length is the electronic invoice's to say, at Salva.
    verificacaselle::dichiara(Text6, {QStringLiteral("DESCRIZIONE"), verificacaselle::Tipo::Memo});
    // QPlainTextEdit has no maximum length, so a text that is too long is not stopped while
    // typing; the limit, at most 200, exists in the declaration alone.
    verificacaselle::dichiara(Text15, {QStringLiteral("FINANZIARIA"),
                                       verificacaselle::Tipo::Memo,
                                       {0, caratteri(m_config, "Finanziaria", 200)}});
    verificacaselle::dichiara(txtNote, {QStringLiteral("NOTE"), verificacaselle::Tipo::Memo});
    // The name of the invoice's last electronic file: the program writes it,
    // nothing typed there would be kept.
    Text12 = new TextBox(Picture2);
    Text12->setObjectName(QStringLiteral("Text12"));
    Text12->setAlignment(Qt::AlignRight);
    Text12->setReadOnly(true);
    Text12->setFocusPolicy(Qt::ClickFocus);

    // The running grid row: the last widget of each row carries the r++, so a widget added after
    // it would fall one row lower. The rows below that use r - 3 and r + 1 depend on this count.
    int r = 0;
    g->addWidget(etichetta(QStringLiteral("NOMINATIVO / RAGIONE SOCIALE"), Picture2), r, 0, 1, 4);
    g->addWidget(etichetta(QStringLiteral("INDIRIZZO"), Picture2), r++, 4, 1, 2);
    g->addWidget(cliente, r, 0, 1, 4);
    g->addWidget(indirizzo, r++, 4, 1, 2);
    g->addWidget(etichetta(QStringLiteral("CITTA'"), Picture2), r, 0, 1, 2);
    g->addWidget(etichetta(QStringLiteral("CAP"), Picture2), r, 2);
    g->addWidget(etichetta(QStringLiteral("PROV."), Picture2), r, 3);
    g->addWidget(etichetta(QStringLiteral("P.IVA"), Picture2), r, 4);
    g->addWidget(etichetta(QStringLiteral("COD.FISC."), Picture2), r++, 5);
    g->addWidget(citta, r, 0, 1, 2);
    g->addWidget(cap, r, 2);
    g->addWidget(provincia, r, 3);
    g->addWidget(piva, r, 4);
    g->addWidget(codFisc, r++, 5);
    g->addWidget(Command6, r, 4, 1, 2);
    // The customer code, the search button and the description's caption share row 4, which ends
    // with the caption's r++.
    g->addWidget(Text11, r, 3, Qt::AlignRight);
    g->addWidget(etichetta(QStringLiteral("DESCRIZIONE"), Picture2), r++, 0, 1, 3);
    g->addWidget(Text6, r++, 0, 1, 6);
    g->addWidget(etichetta(QStringLiteral("CONDIZIONI PAGAMENTO"), Picture2), r, 0, 1, 2);
    g->addWidget(etichetta(QStringLiteral("MODALITA' PAGAMENTO"), Picture2), r, 2, 1, 2);
    g->addWidget(etichetta(QStringLiteral("IMPORTO PAGAMENTO"), Picture2), r, 4);
    // The box under this caption is Text12, where fatturaElettronica() and mostraUltimoFile() put
    // the name of the file.
    g->addWidget(etichetta(QStringLiteral("NUMERO INVIO"), Picture2), r++, 5);
    g->addWidget(Combo2, r, 0, 1, 2);
    g->addWidget(Combo3, r, 2, 1, 2);
    g->addWidget(Text14, r, 4);
    g->addWidget(Text12, r++, 5);
    g->addWidget(etichetta(QStringLiteral("FINANZIARIA"), Picture2), r++, 0, 1, 4);
    g->addWidget(Text15, r++, 0, 1, 4);
    g->addWidget(etichetta(QStringLiteral("NOTE"), Picture2), r++, 0, 1, 4);
    g->addWidget(txtNote, r, 0, 2, 4);

    auto *totali = new QGroupBox(QStringLiteral("TOTALI"), Picture2);
    totali->setObjectName(QStringLiteral("Frame1"));
    auto *gt = new QGridLayout(totali);
    gt->setContentsMargins(6, 4, 6, 4);
    gt->setVerticalSpacing(2);
    // The numbers in these names do not follow the order on screen. Text3, the taxable amount, is
    // the one saltaAImponibile() moves the focus to after a plate look-up.
    Text3 = importo("Text3", "IMPONIBILE");
    Text1 = importo("Text1", "ESENTE");
    Text4 = importo("Text4", "IVA");
    Text7 = importo("Text7", "RITENUTA");
    Text5 = importo("Text5", "TOTALE");
    const std::pair<const char *, TextBox *> righe[] = {
        {"IMPONIBILE      Euro", Text3},       {"ESENTE             Euro", Text1},
        {"IVA                   Euro", Text4}, {"RITENUTA         Euro", Text7},
        {"TOTALE            Euro", Text5},
    };
    int rt = 0;
    for (const auto &[testo, b] : righe) {
        // simplified() reduces the runs of spaces in the table to one, so the third caption reads
        // "IVA Euro"; the grid's columns do the aligning.
        gt->addWidget(etichetta(QString::fromLatin1(testo).simplified(), totali), rt, 0);
        // The amount boxes were made as children of Picture2; adding them to this layout moves
        // them into the totals frame, which owns them from then on.
        gt->addWidget(b, rt++, 1);
    }
    // Here r is 11, the row of the notes: the frame starts at row 8, beside the FINANZIARIA
    // caption, and its five rows end at 12, where the notes' two-row span ends too. A row added in
    // between needs these numbers changed as well.
    g->addWidget(totali, r - 3, 4, 5, 2);
    // From 11 to 13, past the notes and the totals frame, so the button does not overlap them.
    r += 2;
    Command3 = new QPushButton(QStringLiteral("Aggiungi Scadenze"), Picture2);
    Command3->setObjectName(QStringLiteral("Command3"));
    g->addWidget(Command3, r, 4, 1, 2);
    // The tax boxes show their 16 characters whole.
    const int sedici = piva->fontMetrics().horizontalAdvance(QStringLiteral("RSSMRA70A01L219XW"));
    // The sample text is 17 characters long, one more than the boxes take, which leaves room for
    // the frame. It is measured in one box's font and used for both, as they share it.
    piva->setMinimumWidth(sedici);
    codFisc->setMinimumWidth(sedici);
    // A postcode and a province code show whole; a longer text the column
    // takes scrolls in its box and leaves the grid its room.
    cap->setMinimumWidth(cap->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    // Three wide letters are measured for a code of two, again to leave room for the frame.
    provincia->setMinimumWidth(provincia->fontMetrics().horizontalAdvance(QStringLiteral("WWW")));
    Text11->setMaximumWidth(tw(1200));
    for (int c = 0; c < 6; ++c)
        g->setColumnStretch(c, c == 2 || c == 3 ? 1 : 3);
    // The empty row 14 takes the spare height, so the rows above stay close together when the
    // window grows.
    g->setRowStretch(r + 1, 1);
    return Picture2;
}

// Builds either a sign with the window's name for it or a list of radio buttons, depending on
// whether the configuration has types. Picture3 is set and given back in both cases, under the
// same object name.
QWidget *FormFattura::creaTipi()
{
    // Made before the choice below, so a window without types has an empty group and not a null
    // one.
    opzioni = new QButtonGroup(this);
    opzioni->setExclusive(true);
    if (m_config.tipi.isEmpty()) {
        Picture3 = new QWidget(this);
        Picture3->setObjectName(QStringLiteral("Picture3"));
        auto *l = new QVBoxLayout(Picture3);
        l->setContentsMargins(0, 0, 0, 0);
        // Label7 is created on this path alone: a window with a list of types has no such label.
        Label7 = new QLabel(m_config.insegna, Picture3);
        Label7->setObjectName(QStringLiteral("Label7"));
        Label7->setAlignment(Qt::AlignCenter);
        // A label does not paint its palette's Window colour unless told to; without this line the
        // dark red would not show.
        Label7->setAutoFillBackground(true);
        QPalette p = Label7->palette();
        p.setColor(QPalette::Window, QColor(128, 0, 0));
        p.setColor(QPalette::WindowText, QColor(255, 255, 0));
        Label7->setPalette(p);
        QFont f = Label7->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.6);
        Label7->setFont(f);
        Label7->setMinimumHeight(tw(600));
        l->addWidget(Label7);
        return Picture3;
    }
    Picture3 = new QGroupBox(QStringLiteral("SELEZIONARE IL TIPO DI FATTURA"), this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    auto *g = new QGridLayout(Picture3);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(1);
    QFont piccolo = Picture3->font();
    piccolo.setPointSizeF(piccolo.pointSizeF() * 0.9);
    int posto = 0;
    // Two columns, so that the longest captions show whole at 1280x800.
    int visibili = 0;
    // Each comparison adds 0 or 1, so this counts the types that will take a place in the grid.
    for (const TipoFattura &t : m_config.tipi)
        visibili += t.stato != StatoOpzione::Nascosta;
    // Half the count, rounded up: 7 visible types give 4 rows, 8 give 4 as well. The lower bound
    // keeps the divisor below from being 0.
    const int perColonna = std::max(1, (visibili + 1) / 2);
    for (const TipoFattura &t : m_config.tipi) {
        auto *o = new QRadioButton(t.didascalia, Picture3);
        o->setFont(piccolo);
        o->setObjectName(QStringLiteral("Option%1").arg(t.opzione));
        // The button's id in the group is the type's own option number and not its position, so
        // reordering the list or hiding a type does not change what an id means.
        opzioni->addButton(o, t.opzione);
        if (t.stato == StatoOpzione::Nascosta) {
            // A hidden type still gets its button in the group, so its id can be found there. It
            // skips the grid and does not advance posto, which leaves no gap among the others.
            o->setVisible(false);
            o->setEnabled(false);
            continue;
        }
        // A type that is neither active nor hidden is shown greyed, and takes its place like the
        // rest.
        o->setEnabled(t.stato == StatoOpzione::Attiva);
        // Fills the first column downwards, then the second: with 4 rows, place 3 is the last of
        // the first column and place 5 the second row of the second.
        g->addWidget(o, posto % perColonna, posto / perColonna);
        ++posto;
    }
    return Picture3;
}

QWidget *FormFattura::creaPulsanti()
{
    Picture7 = new QWidget(this);
    Picture7->setObjectName(QStringLiteral("Picture7"));
    auto *h = new QHBoxLayout(Picture7);
    h->setContentsMargins(0, 0, 0, 0);
    // Each call appends its button to the row, so the order of the calls below is the order from
    // left to right.
    auto pulsante = [this, h](const char *nome, const char *testo) {
        auto *b = new QPushButton(QString::fromUtf8(testo), Picture7);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumHeight(tw(500));
        h->addWidget(b);
        return b;
    };
    // The letter after each ampersand is the button's Alt key. The seven are all different; with a
    // repeated one Qt would find the shortcut ambiguous and not press the button.
    cmdInserisci = pulsante("cmdInserisci", "Aggi&ungi");
    Command1 = pulsante("Command1", "Mo&difica");
    // lasciaTarga() compares the focused widget with this button to learn that the plate box was
    // left by pressing Salva, so it has to keep taking the focus on a click.
    cmdAggiorna = pulsante("cmdAggiorna", "&Salva");
    Command2 = pulsante("Command2", "S&tampa");
    Command5 = pulsante("Command5", "Fattura &Elettronica");
    Command4 = pulsante("Command4", "E&limina");
    segnaCancellazione(Command4);
    cmdChiudi = pulsante("cmdChiudi", "&Chiudi");
    return Picture7;
}

void FormFattura::creaNascosti()
{
    auto nascosta = [this](const QString &nome) {
        auto *b = new TextBox(this);
        b->setObjectName(nome);
        // These are children of the window outside any layout: left visible, they would be drawn
        // over its top left corner.
        b->setVisible(false);
        return b;
    };
    Tipo = nascosta(QStringLiteral("Tipo"));
    // The first pair is spelled out to give the list its element type; the plain braces after it
    // follow that. The second number is the box's length, 0 for no limit.
    for (const auto &[indice, lunghezza] : {std::pair{casellafattura::FlagFattura, 0},
                                            {casellafattura::Marca, 50},
                                            {casellafattura::Modello, 50},
                                            {casellafattura::Telaio, 30},
                                            {casellafattura::RitenutaAcconto, 0}}) {
        TextBox *b = nascosta(arrayName(QStringLiteral("txtFields"), indice));
        b->setMaxLength(lunghezza);
        // Being hidden makes no difference to the array: these boxes are reached by index like the
        // visible ones.
        txtFields.add(indice, b);
    }
    Text2 = nascosta(QStringLiteral("Text2"));
    Text8 = nascosta(QStringLiteral("Text8"));
    Text9 = nascosta(QStringLiteral("Text9"));
    Text10 = nascosta(QStringLiteral("Text10"));
    Text13 = nascosta(QStringLiteral("Text13"));
    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setVisible(false);
}
