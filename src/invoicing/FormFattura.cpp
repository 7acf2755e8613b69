/*
 * Shows, adds, edits, saves and deletes the invoices of one register, whose database, table and
 * types come from m_config. datPrimaryRS carries data between the bound boxes and the record,
 * while the other data controls only read. m_stato separates browsing from work in progress:
 * aggiungi and modifica leave browsing and enable the boxes, salva and elimina return to it, and
 * consultazione clears what was gathered. Events in the amount boxes pass through eventFilter to
 * eventoTotali, which recalculates the totals. When m_pratica is set, salva stores the invoice and
 * marks its dossier sold in one joint write.
 */
#include "FormFattura.h"

#include "FormFatturaParti.h"
#include "AggiungiScadenze.h"
#include "AltroDocumento.h"
#include "CancellazioneFattura.h"

#include <utility>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>

#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "FatturaElettronica.h"
#include "Generale.h"
#include "Importo.h"
#include "Marchio.h"
#include "MsgBox.h"
#include "RecordAltrove.h"
#include "NumerazioneFattura.h"
#include "PaginaFatturaPratica.h"
#include "Parse.h"
#include "RateFattura.h"
#include "Recordset.h"
#include "Varianti.h"
#include "VerificaCaselle.h"
#include "VitaRecord.h"
#include "Stampa.h"
#include "VenditaPratica.h"
#include "ClienteScelto.h"
#include "ControlloFattura.h"
#include "frmCercaCliente.h"

using namespace registrifatture;

using namespace fatture;
using namespace regolefatture;

namespace formfattura {

const QString kPratiche = QStringLiteral("Pratiche.mdb");
const QString kNoleggio = QStringLiteral("Noleggio.mdb");

QString testoMemo(const QPlainTextEdit *e)
{
    return e->toPlainText();
}

// An invoice whose electronic file exists is changed or sent again only on
// a deliberate Sì: the question names the file, No by default. True when it
// has no file, or on Sì.
bool proseguiSeFileCreato(RegistroFatture registro, const QString &numero, const QString &anno,
                          const QString &seguito)
{
    // An empty name means no file, and then the question is not asked at all. Any answer other
    // than Sì, closing the message included, counts as a refusal.
    const QString file = fatturaelettronica::ultimoFile(registro, numero, anno);
    return file.isEmpty() ||
           MsgBox(QStringLiteral("La fattura elettronica di questa fattura è già stata creata (file %1).\n")
                          .arg(file) +
                      seguito,
                  vb::YesNo | vb::Question | vb::DefaultButton2) == vb::Yes;
}

} // namespace formfattura

using namespace formfattura;

namespace {

void scriviMemo(QPlainTextEdit *e, const QString &testo)
{
    // setPlainText drops the undo history, moves the cursor and signals a change even for
    // identical text, so a memo that already holds the text is left alone.
    if (e->toPlainText() != testo)
        e->setPlainText(testo);
}

void scriviBox(QLineEdit *box, const QString &testo)
{
    // setText clears the selection and the undo history and sends the cursor to the end, which
    // would disturb a box whose text is not changing.
    if (box->text() != testo)
        box->setText(testo);
}

void scriviCombo(QComboBox *c, const QString &testo)
{
    if (c->currentText() == testo)
        return;
    // findText matches the whole text, case included. A stored value that is not in the list is
    // kept as edit text instead of being replaced by an entry, which works only while the combo is
    // editable.
    const int i = c->findText(testo);
    if (i >= 0)
        c->setCurrentIndex(i);
    else
        c->setEditText(testo);
}

} // namespace

// The order is fixed: the data controls are bound to widgets, so both must exist before
// createBindings, and createConnections uses the data controls, the boxes and the containers it
// disables at the end.
FormFattura::FormFattura(const ConfigFattura &config, QWidget *parent) : Form(parent), m_config(config)
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    caricaLogo();
}

FormFattura::~FormFattura() = default;

QRadioButton *FormFattura::Option(int n) const
{
    // The buttons are found by object name, so Option(3) needs a radio button named "Option3";
    // renaming one breaks the look-up without a compile error.
    return control<QRadioButton>(QStringLiteral("Option%1").arg(n));
}

void FormFattura::createDataControls()
{
    // Makes one hidden data control. The window is its parent and deletes it, so the pointers kept
    // in the members must not be deleted elsewhere.
    auto dati = [this](const char *nome, const QString &database, const QString &sorgente, bool soloLettura) {
        auto *dc = new DataControl(this);
        dc->setObjectName(QString::fromLatin1(nome));
        dc->setDatabaseName(database);
        dc->setRecordSource(sorgente);
        dc->setReadOnly(soloLettura);
        dc->setVisible(false);
        return dc;
    };
    // The only control opened for writing. Its database and table come from the configuration,
    // which lets the same window serve different registers; the six below have fixed tables and
    // are read-only.
    datPrimaryRS = dati("datPrimaryRS", m_config.database(), m_config.tabella(), false);
    Data1 = dati("Data1", kPratiche, QStringLiteral("Pratica"), true);
    Data2 = dati("Data2", QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"), true);
    Data3 = dati("Data3", QStringLiteral("ParFat.mdb"), QStringLiteral("Flag"), true);
    Data4 = dati("Data4", QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"), true);
    Data5 = dati("Data5", QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"), true);
    Data6 = dati("Data6", kNoleggio, QStringLiteral("Noleggio"), true);
    datPrimaryRS->useStandardEvents();
    // Every way out of a touched invoice asks, and stores it only through Salva's checks.
    datPrimaryRS->addCheck([this] { return controlla(); });
    datPrimaryRS->setQuestion(QStringLiteral("Salvare ???"));
    datPrimaryRS->setSave([this] { return salva(); });
    // The other tables are only read: a table missing there leaves its boxes empty.
    for (DataControl *dc : {Data1, Data2, Data3, Data4, Data5, Data6})
        connect(dc, &DataControl::error, this, [](int, const QString &, int *response) { *response = 0; });
}

void FormFattura::createBindings()
{
    // Box names and field names do not match everywhere: the year is stored in the field
    // TipoFattura, while the type code is in FlagFattura. The same pairing returns in elimina,
    // which reads the fields directly.
    const std::pair<casellafattura::CasellaFormFattura, const char *> campi[] = {
        {casellafattura::NumeroFattura, "NumeroFattura"},
        {casellafattura::AnnoFattura, "TipoFattura"},
        {casellafattura::Targa, "Targa"},
        {casellafattura::RiferimentoPratica, "Riferimento Pratica"},
        {casellafattura::Cliente, "Cliente"},
        {casellafattura::IndirizzoCliente, "IndirizzoCliente"},
        {casellafattura::CittaCliente, "CittaCliente"},
        {casellafattura::CapCliente, "CapCliente"},
        {casellafattura::ProvCliente, "ProvCliente"},
        {casellafattura::PIvaCliente, "PIvaCliente"},
        {casellafattura::CodFiscCliente, "CodFiscCliente"},
        {casellafattura::FlagFattura, "FlagFattura"},
        {casellafattura::Marca, "Marca"},
        {casellafattura::Modello, "Modello"},
        {casellafattura::Telaio, "Telaio"},
    };
    for (const auto &[indice, campo] : campi)
        datPrimaryRS->bind(txtFields(indice), QString::fromLatin1(campo));
    datPrimaryRS->bind(MaskEdBox1, QStringLiteral("DataFattura"));
    datPrimaryRS->bind(Combo1, QStringLiteral("TipoDocumento"));
    datPrimaryRS->bind(Combo2, QStringLiteral("CondizioniPagamento"));
    datPrimaryRS->bind(Combo3, QStringLiteral("ModalitaPagamento"));
    datPrimaryRS->bind(Text6, QStringLiteral("Descrizione1"));
    datPrimaryRS->bind(Text14, QStringLiteral("ImportoPagamento"));
    datPrimaryRS->bind(Text15, QStringLiteral("Finanziaria"));
    datPrimaryRS->bind(txtNote, QStringLiteral("TipoPagamento"));
    datPrimaryRS->bind(Text11, QStringLiteral("CodiceCliente"));
    datPrimaryRS->bind(Text3, QStringLiteral("Imponibile"));
    datPrimaryRS->bind(Text1, QStringLiteral("Esente"));
    datPrimaryRS->bind(Text4, QStringLiteral("Iva"));
    datPrimaryRS->bind(Text7, QStringLiteral("Ritenuta"));
    datPrimaryRS->bind(Text5, QStringLiteral("Totale"));
    datPrimaryRS->bind(Tipo, QStringLiteral("FlagFattura"));

    // These boxes are the source of the rates: ingressiTotali reads Text2, Text8 and Text9, and
    // testiDaControllare picks Text2 or Text8. Refreshing Data4 is therefore what brings changed
    // parameters into the calculation.
    Data4->bind(Text2, QStringLiteral("IVA"));
    Data4->bind(Text8, QStringLiteral("IVADisabili"));
    Data4->bind(Text9, QStringLiteral("Ritenuta di acconto"));
    Data4->bind(txtFields(casellafattura::RitenutaAcconto), QStringLiteral("Ritenuta di acconto"));
    Data2->bind(Text13, QStringLiteral("CapitaleSociale"));
    Data3->bind(Text10, QStringLiteral("Flag"));
    Data1->bind(Check1, QStringLiteral("IvaAcquisto"));

    DBGrid1->setDataSource(datPrimaryRS);
    QList<GridColumn> colonne = {
        {QStringLiteral("N° Fatt."), QStringLiteral("NumeroFattura"), {}, 900},
        {QString(), QStringLiteral("TipoFattura"), {}, 480},
        {QStringLiteral("Data Fattura"), QStringLiteral("DataFattura"), QStringLiteral("dd/mm/yyyy"), 1200},
        {QStringLiteral("Rag. Sociale / Nominativo"), QStringLiteral("Cliente"), {}, 2400},
        {QStringLiteral("Totale fattura"), QStringLiteral("Totale"), QStringLiteral("#,##0.00"), 1400},
    };
    // Columns are addressed by position, here and in the stretch setting below, where 3 is the
    // customer's name counting from 0. Inserting or moving a column means changing both indexes.
    colonne[0].massimo = kNumeroFatturaMassimo;
    DBGrid1->setColumns(colonne);
    DBGrid1->widenToCaptions();
    // The name takes what the number, date and total leave: the total is as
    // wide as the largest amount, and the grid never scrolls sideways.
    DBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
}

void FormFattura::createConnections()
{
    connect(cmdInserisci, &QPushButton::clicked, this, &FormFattura::aggiungi);
    connect(cmdModifica, &QPushButton::clicked, this, &FormFattura::modifica);
    // Every way of pressing a button (click, access key, Enter) says it
    // is pressed before it is clicked.
    connect(cmdAggiorna, &QPushButton::pressed, this,
            [this] { m_salvaFermata = std::exchange(m_salvaDaFermare, false); });
    // Qt emits pressed before clicked, so by the time premiSalva runs m_salvaFermata holds the
    // value m_salvaDaFermare had at the press. The exchange also resets that flag, so one request
    // affects a single press.
    connect(cmdAggiorna, &QPushButton::clicked, this, &FormFattura::premiSalva);
    connect(cmdStampa, &QPushButton::clicked, this, &FormFattura::stampa);
    connect(cmdFatturaElettronica, &QPushButton::clicked, this, &FormFattura::fatturaElettronica);
    connect(cmdElimina, &QPushButton::clicked, this, &FormFattura::elimina);
    connect(cmdChiudi, &QPushButton::clicked, this, &FormFattura::chiudi);
    connect(cmdCercaCliente, &QPushButton::clicked, this, &FormFattura::cercaCliente);
    // textChanged also fires when code fills the box, as aggiungi does and as moving between
    // records can do. seguiData therefore has to filter by state and by proposal itself.
    connect(MaskEdBox1, &QLineEdit::textChanged, this, &FormFattura::seguiData);
    // The instalment window belongs to another area, which sets its receiver.
    if (RiceviScadenze ricevi = riceviScadenze()) {
        // The receiver is read once, while the window is being built, and copied into the handler.
        // One set later does not reach a window already open, whose button stays disabled.
        connect(cmdAggiungiScadenze, &QPushButton::clicked, this,
                [this, ricevi] { aggiungiScadenze(ricevi); });
    } else {
        cmdAggiungiScadenze->setEnabled(false);
        cmdAggiungiScadenze->setToolTip(QStringLiteral("Le scadenze non sono ancora disponibili"));
    }

    connect(datPrimaryRS, &DataControl::repositioned, this, [this] {
        // A record shown that is neither added nor edited: the invoice left
        // was stored or dropped.
        Recordset *rs = datPrimaryRS->openedRecordset();
        // A reposition that leaves the add or edit pending keeps m_stato and everything collected
        // for it. A missing recordset counts as finished work, since nothing can be pending there.
        if (m_stato != Stato::Consultazione && (!rs || rs->editMode() == EditMode::None))
            consultazione();
        // NUMERO INVIO shows the name of the invoice's last electronic invoice file.
        mostraUltimoFile();
    });

    // The filter is what lets the window see focus and Enter in these boxes. Text5, the total, is
    // not among them: it is a result and starts no calculation.
    txtFields(casellafattura::Targa)->installEventFilter(this);
    for (TextBox *b : {Text1, Text3, Text4, Text7})
        b->installEventFilter(this);

    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    for (TextBox *b : {Text3, Text1, Text4, Text7})
        m_evidenzia->track(b);

    // The window opens with its fields closed; aggiungi and modifica are the methods here that
    // open them.
    DisabilitaCampi();
}

void FormFattura::caricaLogo()
{
    // Without the picture the window opens all the same, and the printout
    // puts the company's name in its place.
    const QPixmap marchio(Database::folder() + QStringLiteral("/Marchio.bmp"));
    // The picture is fitted inside both limits with its proportions kept, so one side may come out
    // shorter than the space given.
    if (!marchio.isNull())
        ImgLogo->setPixmap(marchio.scaled(tw(3000), tw(1100), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// --- State ------------------------------------------------------------------

void FormFattura::AbilitaCampi()
{
    // Enabling or disabling a widget carries over to its children, so these two containers govern
    // the boxes placed inside them without naming each one.
    Picture1->setEnabled(true);
    Picture2->setEnabled(true);
}

void FormFattura::DisabilitaCampi()
{
    Picture1->setEnabled(false);
    Picture2->setEnabled(false);
}

bool FormFattura::currentRecord() const
{
    return datPrimaryRS->recordOnScreen();
}

// Forgets everything tied to the invoice being worked on without touching the boxes or the record.
// Clearing m_pratica and m_valori matters most, because salva decides from them whether a dossier
// is marked sold and with which number and date. m_proposto is not cleared here: seguiData ignores
// it outside Stato::Aggiunta, and aggiungi replaces it.
void FormFattura::consultazione()
{
    m_stato = Stato::Consultazione;
    m_righePratica.reset();
    m_pratica.reset();
    m_praticaPrezzo.reset();
    m_compilate.reset();
    m_targaDelSalto.reset();
    m_ricercaFatta.reset();
    m_valori.reset();
    m_primaModifica.reset();
    DisabilitaCampi();
}

void FormFattura::annullaInSospeso()
{
    // The bound boxes are refilled from the record before the working state goes. aggiungi takes
    // this way out when no number can be read after iniziaNuovo has already run.
    datPrimaryRS->updateControls();
    consultazione();
}

void FormFattura::vaiAllUltima()
{
    datPrimaryRS->moveLastIfAny();
}

// --- The boxes --------------------------------------------------------------

CaselleFattura FormFattura::caselle() const
{
    // Takes a copy of the boxes as text, unparsed. eventoTotali works on such a copy and hands it
    // to scriviCaselle, and modifica keeps one of the invoice as it was loaded.
    CaselleFattura c;
    c.numero = txtFields(casellafattura::NumeroFattura)->text();
    c.anno = txtFields(casellafattura::AnnoFattura)->text();
    c.targa = txtFields(casellafattura::Targa)->text();
    c.riferimento = txtFields(casellafattura::RiferimentoPratica)->text();
    c.tipoDocumento = Combo1->currentText();
    c.cliente = txtFields(casellafattura::Cliente)->text();
    c.indirizzo = txtFields(casellafattura::IndirizzoCliente)->text();
    c.citta = txtFields(casellafattura::CittaCliente)->text();
    c.cap = txtFields(casellafattura::CapCliente)->text();
    c.provincia = txtFields(casellafattura::ProvCliente)->text();
    c.partitaIva = txtFields(casellafattura::PIvaCliente)->text();
    c.codiceFiscale = txtFields(casellafattura::CodFiscCliente)->text();
    c.codiceCliente = Text11->text();
    c.marca = txtFields(casellafattura::Marca)->text();
    c.modello = txtFields(casellafattura::Modello)->text();
    c.telaio = txtFields(casellafattura::Telaio)->text();
    c.finanziaria = testoMemo(Text15);
    c.tipoPagamento = testoMemo(txtNote);
    c.descrizione = testoMemo(Text6);
    // The five totals are filled by position: exempt, taxable, VAT, withholding, total. Text1
    // comes before Text3, unlike the order in several other lists here, so swapping them would
    // exchange two amounts with no compile error.
    c.totali = {Text1->text(), Text3->text(), Text4->text(), Text7->text(), Text5->text()};
    return c;
}

void FormFattura::scriviCaselle(const CaselleFattura &c)
{
    // Number, year and plate are read by caselle but not written back here, so a recalculation
    // cannot alter them. The other boxes are written only where the text differs, which keeps the
    // cursor and undo history of unchanged ones.
    scriviBox(txtFields(casellafattura::RiferimentoPratica), c.riferimento);
    scriviCombo(Combo1, c.tipoDocumento);
    scriviBox(txtFields(casellafattura::Cliente), c.cliente);
    scriviBox(txtFields(casellafattura::IndirizzoCliente), c.indirizzo);
    scriviBox(txtFields(casellafattura::CittaCliente), c.citta);
    scriviBox(txtFields(casellafattura::CapCliente), c.cap);
    scriviBox(txtFields(casellafattura::ProvCliente), c.provincia);
    scriviBox(txtFields(casellafattura::PIvaCliente), c.partitaIva);
    scriviBox(txtFields(casellafattura::CodFiscCliente), c.codiceFiscale);
    scriviBox(Text11, c.codiceCliente);
    scriviBox(txtFields(casellafattura::Marca), c.marca);
    scriviBox(txtFields(casellafattura::Modello), c.modello);
    scriviBox(txtFields(casellafattura::Telaio), c.telaio);
    scriviMemo(Text15, c.finanziaria);
    scriviMemo(txtNote, c.tipoPagamento);
    scriviMemo(Text6, c.descrizione);
    scriviBox(Text1, c.totali.esente);
    scriviBox(Text3, c.totali.imponibile);
    scriviBox(Text4, c.totali.iva);
    scriviBox(Text7, c.totali.ritenuta);
    scriviBox(Text5, c.totali.totale);
}

TestiFattura FormFattura::testiDaControllare() const
{
    TestiFattura t;
    t.tipo = Tipo->text();
    t.numero = txtFields(casellafattura::NumeroFattura)->text();
    t.anno = txtFields(casellafattura::AnnoFattura)->text();
    // A blank date mask becomes an empty text, so the check receives a missing date rather than a
    // string of prompt characters.
    t.data = MaskEdBox1->isBlank() ? QString() : MaskEdBox1->formattedText();
    t.totali = {Text1->text(), Text3->text(), Text4->text(), Text7->text(), Text5->text()};
    t.importoPagamento = Text14->text();
    // The rate the type's electronic invoice charges VAT at: Salva refuses
    // what the file would.
    using Aliquota = fatturapa::Variante::Aliquota;
    // A type with the ordinary rate takes Text2, one with the reduced rate for disabled customers
    // takes Text8, and any other rate kind gives an empty text. A type without an electronic
    // variant leaves aliquotaIva as it was created.
    if (const fatturapa::Variante *v = fatturapa::varianteDelTipo(m_config.registro, Tipo->text().trimmed()))
        t.aliquotaIva = v->aliquota == Aliquota::Ordinaria  ? Text2->text()
                        : v->aliquota == Aliquota::Disabili ? Text8->text()
                                                            : QString();
    return t;
}

// Translates a field named by the checks into the widget that shows it, so that the checks need to
// know nothing about widgets.
QWidget *FormFattura::casella(CasellaFattura c) const
{
    switch (c) {
    case CasellaFattura::Numero:
        return txtFields(casellafattura::NumeroFattura);
    case CasellaFattura::Anno:
        return txtFields(casellafattura::AnnoFattura);
    case CasellaFattura::Data:
        return MaskEdBox1;
    case CasellaFattura::Imponibile:
        return Text3;
    case CasellaFattura::Esente:
        return Text1;
    case CasellaFattura::Iva:
        return Text4;
    case CasellaFattura::Ritenuta:
        return Text7;
    case CasellaFattura::Totale:
        return Text5;
    case CasellaFattura::ImportoPagamento:
        return Text14;
    }
    // Reached only by a value outside the cases above; the number box is returned so that the
    // function has a result there too. A new CasellaFattura needs its own case, or it would lead
    // to the wrong box.
    return txtFields(casellafattura::NumeroFattura);
}

void FormFattura::scriviValori(const ValoriFattura &v)
{
    // The number goes on screen as plain digits, without leading zeros or spaces, and the other
    // values follow as the texts held in v.
    scriviBox(txtFields(casellafattura::NumeroFattura), QString::number(v.numero));
    scriviBox(txtFields(casellafattura::AnnoFattura), v.anno);
    scriviBox(Text1, v.totali.esente);
    scriviBox(Text3, v.totali.imponibile);
    scriviBox(Text4, v.totali.iva);
    scriviBox(Text7, v.totali.ritenuta);
    scriviBox(Text5, v.totali.totale);
    scriviBox(Text14, v.importoPagamento);
}

QString FormFattura::riferimentoVendita(const QString &numero, const QString &anno, bool dallaPratica) const
{
    // The three registers number alike: a dossier names the invoice of one.
    return testoRiferimento({m_config.registro, numero.trimmed(), anno.trimmed(), dallaPratica});
}

IngressiTotali FormFattura::ingressiTotali() const
{
    // The gross price is not set here: eventoTotali adds it when a dossier is known. VAT rates are
    // passed on as text, while the commission and withholding rates are parsed in this method.
    IngressiTotali in;
    in.aliquotaIva = Text2->text();
    in.aliquotaDisabili = Text8->text();
    // One rate, the current one: the parameters the window shows (and
    // prints), read again when an invoice is added or edited.
    in.aliquotaProvvigioni = importo::leggiAliquota(Text2->text());
    in.aliquotaRitenuta = importo::leggiAliquota(Text9->text());
    return in;
}

// --- Buttons ----------------------------------------------------------------

void FormFattura::aggiungi()
{
    // A configuration with a single type skips the option buttons; an empty tipoUnico means that
    // the operator has to choose.
    QString codice = m_config.tipoUnico;
    if (codice.isEmpty()) {
        // checkedId gives -1 when nothing is marked, and the ids that QButtonGroup assigns by
        // itself are negative too. Only a positive id is looked up among the types, and a look-up
        // without a result is handled like no choice.
        const int scelta = opzioni->checkedId();
        const TipoFattura *tipo = scelta > 0 ? tipoDellOpzione(m_config.tipi, scelta) : nullptr;
        if (!tipo) {
            MsgBox(QStringLiteral("Contrassegnare il tipo di Fattura da utilizzare !!!!"), vb::OKOnly);
            return;
        }
        codice = tipo->codice;
    }
    // The invoice shown is left first: one stored on the way takes its number.
    if (!iniziaNuovo(*datPrimaryRS))
        return;
    NumeroFattura n;
    QString esauriti;
    try {
        n = prossimoNumeroFattura(*Database::open(m_config.database()), m_config.registro,
                                  QDate::currentDate());
    } catch (const DbError &e) {
        // A failure other than used-up numbers ends the attempt: the new record is abandoned, and
        // m_stato has not yet become Aggiunta.
        if (e.code() != kNumeriEsauriti) {
            annullaInSospeso();
            MsgBox(QStringLiteral("Impossibile dare un numero alla nuova fattura:\n") + e.message(),
                   vb::Critical);
            return;
        }
        // This year's numbers used up: the invoice still starts, without a
        // number; a DATA of another year proposes that year's.
        n.numero = 0;
        n.anno = QDate::currentDate().toString(QStringLiteral("yyyy"));
        esauriti = e.message();
    }
    // The state changes only once a number, or the lack of one, is settled. What an earlier
    // invoice gathered is then dropped, so that its dossier cannot be marked by the save of this
    // one.
    m_stato = Stato::Aggiunta;
    m_pratica.reset();
    m_praticaPrezzo.reset();
    m_compilate.reset();
    m_targaDelSalto.reset();
    m_ricercaFatta.reset();
    m_righePratica.reset();
    // NUMERO INVIO names the invoice's file, and a new invoice has none yet.
    Text12->clear();
    AbilitaCampi();
    // Zero stands for no number and is shown as an empty box; seguiData uses the same convention
    // when it compares.
    txtFields(casellafattura::NumeroFattura)->setText(n.numero > 0 ? QString::number(n.numero) : QString());
    txtFields(casellafattura::AnnoFattura)->setText(n.anno);
    // Set before the date is written, because that write calls seguiData. With boxes and proposal
    // already in agreement, and the date in the proposed year, seguiData changes nothing.
    m_proposto = n;
    MaskEdBox1->setText(dataconv::formatDate(QDate::currentDate()));
    Tipo->setText(codice);
    Data4->refresh();
    txtFields(casellafattura::Targa)->setFocus(Qt::OtherFocusReason);
    // What Aggiungi puts in is no work of the operator's.
    datPrimaryRS->markClean();
    // The message waits until the new invoice is complete on screen, so that focus can then go to
    // DATA. Typing a date of another year there makes seguiData look for a number in that year.
    if (!esauriti.isEmpty()) {
        MsgBox(esauriti + QStringLiteral("\nScrivere la DATA di un altro anno, o correggere il numero che "
                                         "chiude l'anno."),
               vb::OKOnly | vb::Exclamation);
        MaskEdBox1->setFocus(Qt::OtherFocusReason);
    }
}

// Keeps the proposed number in step with the year of the date. With 15 of 2026 proposed, a date of
// 03/02/2026 changes nothing, while 03/01/2027 asks for the next number of 2027 and puts it in the
// box with that year. The new pair becomes the proposal, so going back to 2026 asks again.
void FormFattura::seguiData()
{
    if (m_stato != Stato::Aggiunta || !m_proposto)
        return;
    // A number the operator typed is the operator's: the check at the save judges it.
    const QString proposto = m_proposto->numero > 0 ? QString::number(m_proposto->numero) : QString();
    // Both boxes must still hold the proposal, and an empty number box matches a proposal without
    // a number. One difference drops the proposal for good, so later date changes leave this
    // invoice's number and year alone.
    if (txtFields(casellafattura::NumeroFattura)->text().trimmed() != proposto ||
        txtFields(casellafattura::AnnoFattura)->text().trimmed() != m_proposto->anno) {
        m_proposto.reset();
        return;
    }
    // A date half typed ("29/02/20" on the way to 29/02/2027) is no date yet.
    const std::optional<QDate> giorno = MaskEdBox1->text().contains(MaskEdBox1->promptChar())
                                            ? std::nullopt
                                            : dataconv::parseDate(MaskEdBox1->formattedText());
    // Within the proposed year the number already on screen stays, so moving the date by some days
    // does not query the register again.
    if (!giorno || QString::number(giorno->year()) == m_proposto->anno)
        return;
    NumeroFattura n;
    try {
        n = prossimoNumeroFattura(*Database::open(m_config.database()), m_config.registro, *giorno);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile proporre il numero per l'anno della data:\n") + e.message(),
               vb::OKOnly | vb::Exclamation);
        // After any other error the boxes and m_proposto stay as they were, and the next change of
        // the date can try again.
        if (e.code() != kNumeriEsauriti)
            return;
        // That year's numbers are used up too: no number, and the year of the date.
        n.numero = 0;
        n.anno = QString::number(giorno->year());
    }
    txtFields(casellafattura::NumeroFattura)->setText(n.numero > 0 ? QString::number(n.numero) : QString());
    txtFields(casellafattura::AnnoFattura)->setText(n.anno);
    m_proposto = n;
}

void FormFattura::modifica()
{
    // An add or edit still open is left first through lasciaNuovo. If that is refused, the work in
    // progress stays on screen and no new edit begins.
    if (m_stato != Stato::Consultazione) {
        if (!lasciaNuovo(*datPrimaryRS))
            return;
        datPrimaryRS->reposition();
    }
    if (!currentRecord()) {
        MsgBox(QStringLiteral("Nessuna fattura da modificare !!!"), vb::Exclamation);
        return;
    }
    // Asked before the record enters edit mode, so a refusal has nothing to undo.
    if (!proseguiSeFileCreato(
            m_config.registro, txtFields(casellafattura::NumeroFattura)->text(),
            txtFields(casellafattura::AnnoFattura)->text(),
            QStringLiteral("Una fattura cambiata è un nuovo documento: va annullata con una nota "
                           "di credito e inviata di nuovo.\nModificare comunque questa fattura ???")))
        return;
    std::array<std::optional<Currency>, 5> righe;
    try {
        Recordset *rs = datPrimaryRS->recordset();
        for (int i = 0; i < 5; ++i) {
            // The fields are Costo for i = 0 and Costo1 to Costo4 for i = 1 to 4. A value that is
            // not an amount leaves its place in the array empty.
            righe[size_t(i)] = importo::daValore(
                rs->value(i == 0 ? QStringLiteral("Costo") : QStringLiteral("Costo%1").arg(i)));
        }
        // The row is taken before edit() and before the fields open, so it describes the invoice
        // as stored. If the edit cannot start, the handler drops it again, and m_stato has not
        // been changed yet.
        m_primaModifica = legami::rigaCorrente(*rs);
        if (rs->editMode() == EditMode::None)
            rs->edit();
    } catch (const DbError &e) {
        m_primaModifica.reset();
        MsgBox(QStringLiteral("Impossibile modificare la fattura: ") + e.message(), vb::Critical);
        return;
    }
    // Only the dossier's own invoice tab stores line prices.
    m_righePratica.reset();
    // Costo alone decides for all five: with Costo empty and Costo1 holding 12, nothing is kept.
    // Once it is present the others are kept as read, gaps included.
    if (righe[0])
        m_righePratica = righe;
    m_stato = Stato::Modifica;
    m_pratica.reset();
    m_praticaPrezzo.reset();
    // Taken while the boxes still show the record, before AbilitaCampi lets anything be typed, so
    // it holds the texts the edit started from.
    m_compilate = caselle();
    m_targaDelSalto.reset();
    m_ricercaFatta.reset();
    Data4->refresh();
    AbilitaCampi();
    txtFields(casellafattura::Targa)->setFocus(Qt::OtherFocusReason);
}

QString FormFattura::nonSalvata() const
{
    // Only an invoice that sells a dossier has one to mark.
    if (!m_pratica)
        return QStringLiteral(
            "La fattura NON è stata salvata: i dati scritti restano nella finestra, salvare "
            "di nuovo.");
    return QStringLiteral("La fattura NON è stata salvata e la pratica non è stata segnata venduta: i dati "
                          "scritti restano nella finestra, salvare di nuovo.");
}

// Returns true only when the invoice has been stored. The write is a function given to
// saveThrough, which supplies store, the step that writes the record, and gets the message for a
// failure. Around store this method adds the new number where one is needed, the transaction and
// the marking of the dossier. While browsing there is nothing to store, and the fields are closed
// again.
bool FormFattura::salva()
{
    if (!datPrimaryRS->recordset())
        return false;
    if (m_stato == Stato::Consultazione) {
        DisabilitaCampi();
        return false;
    }
    const bool salvata = datPrimaryRS->saveThrough(nonSalvata(), [this](const std::function<void()> &store) {
        Recordset *rs = datPrimaryRS->recordset();
        // Holding the shared pointer keeps the database alive for the whole write, whatever
        // happens to the recordset meanwhile.
        std::shared_ptr<Database> registro = rs->database();
        // Given another buyer after it reached paper or a file, the change
        // is a new invoice with the next number of its date's year.
        std::optional<NumeroFattura> nuovo;
        const auto prendiNumero = [&] {
            // The date of the invoice decides the year, and today's date stands in when there is
            // none. m_valori is dereferenced without a test, so prendiNumero may be called only
            // when altroDocumento is true.
            const NumeroFattura n = prossimoNumeroFattura(*registro, m_config.registro,
                                                          m_valori->data.value_or(QDate::currentDate()));
            // With a dossier the number is taken twice: once for the sale reference and once
            // inside the transaction. If the first call gave 42 and the second gives 43, someone
            // else stored 42 in between. Going on would leave the dossier pointing at that other
            // invoice, so the write is stopped with an error.
            if (nuovo && *nuovo != n)
                throw DbError(QStringLiteral("Il numero %1 è stato preso da un'altra fattura.")
                                  .arg(numeroDocumento(m_config.registro, QString::number(nuovo->numero),
                                                       nuovo->anno)));
            nuovo = n;
            // m_valori supplies the sale reference and the boxes are bound to the record's fields,
            // so both have to carry the same number and year.
            m_valori->numero = n.numero;
            m_valori->anno = n.anno;
            txtFields(casellafattura::NumeroFattura)->setText(QString::number(n.numero));
            txtFields(casellafattura::AnnoFattura)->setText(n.anno);
        };
        const bool altroDocumento = m_altroDocumento && m_valori;
        // The sale reference is composed before the joint write begins and needs the final number
        // by then. Without a dossier the number is taken once, inside scrivi.
        if (altroDocumento && m_pratica)
            prendiNumero();
        const auto scrivi = [&] {
            if (!altroDocumento) {
                store();
                return;
            }
            // Read again inside the write's transaction.
            prendiNumero();
            legami::scriviComeAltroDocumento(*rs, QStringLiteral("NumeroFattura"), nuovo->numero, store);
        };
        const auto scriviConPratica = [&](const std::function<void()> &segna) {
            if (!m_pratica || !m_valori) {
                // Without a dossier one transaction on the register is enough. An exception from
                // the write leaves this block before commit is reached.
                Database::Transaction txFattura(*registro);
                scrivi();
                segna();
                txFattura.commit();
                return;
            }
            // The sale reference names the register.
            const QString numeroAnno = riferimentoVendita(QString::number(m_valori->numero), m_valori->anno);
            const std::optional<QDate> dataFattura = m_valori->data;
            // Two files: both or neither, even after a crash.
            salvaFatturaEPratiche(
                *registro, {m_pratica->pratica.idPratica},
                [&](const MarchiPratica &prima) {
                    // An invoice with a date gives it to the dossier twice, as a date value and as
                    // formatted text. Without a date the dossier keeps the sale dates it had,
                    // which is why the earlier marks are passed in.
                    return MarchiPratica{
                        1, numeroAnno, dataFattura ? QVariant(*dataFattura) : prima.dataFattVendita,
                        dataFattura ? QVariant(dataconv::formatDate(*dataFattura)) : prima.dataFattVendita1,
                        true};
                },
                [&] {
                    scrivi();
                    segna();
                });
        };
        // The records that name the invoice take its new number, date and
        // customer with it where the data control writes it.
        scriviConPratica([] {});
    });
    setHourglass(false);
    // After a failure the state, the dossier and the typed texts stay in place, so the operator
    // can correct the cause and save again.
    if (!salvata)
        return false;
    // Stored: the record shown is the stored invoice, not added nor edited.
    if (m_stato != Stato::Consultazione)
        consultazione();
    return true;
}

void FormFattura::aggiungiScadenze(RiceviScadenze ricevi)
{
    // Instalments are filed against the stored invoice: one still to be
    // stored, or stored with changes on screen, is saved first, or the
    // window is not opened and nothing typed there is lost.
    if (m_stato == Stato::Aggiunta || (m_stato == Stato::Modifica && datPrimaryRS->touched())) {
        const QString domanda =
            m_stato == Stato::Aggiunta
                ? QStringLiteral("La nuova fattura non è stata salvata: le scadenze si registrano solo per "
                                 "una fattura salvata.\nSalvare la fattura ???")
                : QStringLiteral("La fattura ha modifiche non salvate: le scadenze si registrano solo per "
                                 "la fattura salvata.\nSalvare la fattura ???");
        // Anything but Sì gives up opening the instalments and leaves the invoice as it is, still
        // unsaved. An invoice in edit with nothing touched does not come through here, as its
        // stored form is already current.
        if (MsgBox(domanda, vb::YesNo | vb::Question, QStringLiteral("Aggiungi Scadenze")) != vb::Yes)
            return;
        if (!salva())
            return;
    }
    // Number and year are read from the boxes after the save, because salva can give the invoice a
    // new number.
    ricevi({m_config.nomeFinestra, m_config.registro, txtFields(casellafattura::NumeroFattura)->text(),
            txtFields(casellafattura::AnnoFattura)->text()});
}

void FormFattura::elimina()
{
    if (m_stato == Stato::Aggiunta) {
        // The new invoice is not stored: only what was typed goes.
        if (chiediCancellazioneDi(QStringLiteral("Cancellare questa fattura ???"),
                                  QStringLiteral("Fattura nuova, non salvata")))
            eliminaCorrente(*datPrimaryRS);
        return;
    }
    if (!currentRecord())
        return;
    Recordset *rs = datPrimaryRS->recordset();
    FatturaDaCancellare fattura;
    fattura.registro = m_config.registro;
    try {
        // The values come from the record and not from the boxes, because during an edit the boxes
        // may hold a number or a reference that was never stored. The deletion must work on the
        // invoice that exists.
        fattura.numero = StrNonNull(rs->value(QStringLiteral("NumeroFattura"))).trimmed();
        fattura.anno = StrNonNull(rs->value(QStringLiteral("TipoFattura"))).trimmed();
        fattura.rifPratica = StrNonNull(rs->value(QStringLiteral("Riferimento Pratica"))).trimmed();
        fattura.tipo = StrNonNull(rs->value(QStringLiteral("FlagFattura"))).trimmed();
    } catch (const DbError &) {
        fattura.rifPratica.clear();
    }
    // The type is read last, so it is empty when the field is empty and also when an earlier read
    // failed. The register's single type then replaces it; with several types tipoUnico is empty
    // and the type remains unknown.
    if (fattura.tipo.isEmpty())
        fattura.tipo = m_config.tipoUnico;
    // The plan is made before the first question, so an obstacle it reports ends the deletion with
    // nothing asked and nothing changed.
    const PianoCancellazione piano = pianoCancellazione(fattura, m_config.sezioni);
    if (!piano.errore.isEmpty()) {
        MsgBox(piano.errore, vb::OKOnly | vb::Critical);
        return;
    }
    if (!chiediCancellazione(piano.domanda))
        return;
    // The second question appears only if the plan calls for it and the first was confirmed. No is
    // its default, and refusing it cancels the whole deletion, not just the change to the dossier.
    const bool togliVendita =
        piano.chiedeVendita() && MsgBox(piano.domandaVendita(), vb::YesNo | vb::Question | vb::DefaultButton2,
                                        QStringLiteral("Cancella")) == vb::Yes;
    // Kept sold, the dossier would name an invoice that is gone: nothing goes.
    if (piano.chiedeVendita() && !togliVendita)
        return;
    try {
        // With the state already at browsing, a reposition during the deletion does not make the
        // repositioned handler run consultazione. That is why m_pratica is cleared and the fields
        // are closed separately at the end.
        m_stato = Stato::Consultazione;
        // A scoped object: it covers the deletion until the try block ends, and on an error it is
        // destroyed before the handler shows its message.
        const recordaltrove::CancellazioneDa qui(this);
        // remove reports failure by returning false, which is turned into a DbError here so that
        // it interrupts the deletion and reaches the same message as a database failure.
        eseguiCancellazione(*rs->database(), fattura, piano, togliVendita, [this] {
            if (!datPrimaryRS->remove())
                throw DbError(QStringLiteral("La fattura non è stata cancellata."));
        });
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Cancellazione non riuscita:\n") + e.message(), vb::OKOnly | vb::Critical);
        // The table is read again so that the window shows what is really stored after the failed
        // attempt.
        datPrimaryRS->refresh();
        return;
    }
    m_pratica.reset();
    datPrimaryRS->moveAfterDelete();
    DisabilitaCampi();
}

void FormFattura::cercaCliente()
{
    // The choice comes back through the callback, not as a return value, and impostaCliente fills
    // the boxes then. The tax code already in its box is handed to the search.
    form<frmCercaCliente>()->cerca(
        this, m_config.modoCliente,
        [this](const registri::ClienteScelto &cliente) { impostaCliente(cliente); },
        QStringList{QStringLiteral("CFisc"), QStringLiteral("PIva")},
        txtFields(casellafattura::CodFiscCliente)->text(), 3200, 4000);
}

void FormFattura::impostaCliente(const registri::ClienteScelto &cliente)
{
    // All the customer's boxes are written, empty values included, so a customer without a VAT
    // number clears the one left by the previous customer. The customer code in Text11 has to
    // change together with the name.
    txtFields(casellafattura::Cliente)->setText(cliente.intestazione());
    Text11->setText(cliente.idCliente);
    txtFields(casellafattura::IndirizzoCliente)->setText(cliente.indirizzo);
    txtFields(casellafattura::CittaCliente)->setText(cliente.citta);
    txtFields(casellafattura::CapCliente)->setText(cliente.cap);
    txtFields(casellafattura::ProvCliente)->setText(cliente.siglaProvincia());
    txtFields(casellafattura::CodFiscCliente)->setText(cliente.codiceFiscale);
    txtFields(casellafattura::PIvaCliente)->setText(cliente.partitaIva);
}

void FormFattura::chiudi()
{
    setHourglass(false);
    unload();
}

// --- The plate look-up and the totals ---------------------------------------

void FormFattura::eventoTotali(CasellaTotali casella, EventoCasella evento)
{
    if (m_stato == Stato::Consultazione || !m_config.ricalcoloTotali)
        return;
    const QString tipo = Tipo->text();
    // The invoice type, the box and the kind of event together select a procedure. A combination
    // without one leaves the amounts exactly as typed, not even rounded.
    const auto azione = azioneEvento(tipo, casella, evento);
    if (!azione)
        return;
    ProceduraTotali procedura = azione->procedura;
    if (azione->soloSeIvaMancante) {
        // With VAT missing the operator is warned and the action's own procedure still runs. With
        // VAT present the alternative procedure is used if the action has one; otherwise the event
        // ends here.
        if (!ivaMancante(Text4->text())) {
            if (!azione->seIvaPresente)
                return;
            procedura = *azione->seIvaPresente;
        } else {
            MsgBox(QStringLiteral("Iva fiscalmente obbligatoria !!!"), vb::OKOnly);
        }
    }
    // Must come before caselle() below, which would otherwise pick up the unrounded texts for the
    // calculation.
    arrotondaImporti();
    IngressiTotali in = ingressiTotali();
    // The price of the dossier the look-up found, or of the one looked up
    // for its price alone, as the type says.
    const RegolaTipo *righe = regolaTipo(tipo);
    const bool cercata = righe && righe->prezzo == PrezzoPratica::Cercata;
    // A type that prices from the looked-up dossier uses m_praticaPrezzo, but falls back to
    // m_pratica when there is none. The other types use m_pratica directly.
    const auto &pratica = cercata && m_praticaPrezzo ? m_praticaPrezzo : m_pratica;
    // A dossier without a sale price counts as zero, whereas with no dossier at all lordo keeps
    // its initial value.
    if (pratica)
        in.lordo = pratica->prezzoVendita.value_or(Currency());
    CaselleFattura c = caselle();
    const bool ok = calcolaTotali(procedura, in, c.totali);
    // The calculation receives only c.totali, so the other texts go back unchanged and
    // scriviCaselle skips them. The boxes are written even when the calculation fails, and the
    // message then examines what they show.
    scriviCaselle(c);
    if (!ok)
        segnalaImportoNonValido();
}

void FormFattura::arrotondaImporti()
{
    // The totals start from the amounts as they will be stored.
    for (TextBox *b : {Text1, Text3, Text4, Text7, Text5})
        scriviBox(b, importoAlCentesimo(b->text()));
}

void FormFattura::segnalaImportoNonValido()
{
    // An amount still to be typed is no fault; a text that is not an amount is.
    const std::pair<const char *, QLineEdit *> caselle[] = {
        {"IMPONIBILE", Text3}, {"ESENTE", Text1}, {"IVA", Text4}, {"RITENUTA", Text7}, {"TOTALE", Text5},
    };
    // Stops at the first unreadable amount, in the order of this list. With IMPONIBILE empty and
    // "abc" in ESENTE, the empty box is passed over and ESENTE is named.
    for (const auto &[nome, box] : caselle)
        if (!box->text().trimmed().isEmpty() && !importo::leggi(box->text())) {
            MsgBox(verificacaselle::messaggio(verificacaselle::Tipo::ImportoConSegno,
                                              QString::fromLatin1(nome), box->text()),
                   vb::OKOnly | vb::Exclamation);
            return;
        }
}

// Sees the events of the plate and the four amount boxes before the boxes do. It passes each one
// on to the base class, so Enter and focus changes keep their normal effect after the calculation.
bool FormFattura::eventFilter(QObject *watched, QEvent *event)
{
    const bool uscita = event->type() == QEvent::FocusOut;
    // Qt has two codes for this key: Key_Return on the main keyboard and Key_Enter on the numeric
    // keypad.
    const bool invio =
        event->type() == QEvent::KeyPress && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                                              static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
    if (uscita) {
        // Switching to another window or opening a menu does not leave the box.
        const auto motivo = static_cast<QFocusEvent *>(event)->reason();
        // A message opened from a box takes the focus away with the same window reason. Without
        // this exit, the warnings given by eventoTotali could start the calculation again on their
        // own.
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            return Form::eventFilter(watched, event);
    }
    if (!uscita && !invio)
        return Form::eventFilter(watched, event);
    if (watched == txtFields(casellafattura::Targa)) {
        // The plate reacts only to being left, not to Enter, and lasciaTarga receives the reason
        // so that it can tell how the focus moved.
        if (uscita)
            lasciaTarga(static_cast<QFocusEvent *>(event)->reason());
        return Form::eventFilter(watched, event);
    }
    const std::pair<QObject *, CasellaTotali> caselle[] = {
        {Text1, CasellaTotali::Esente},
        {Text3, CasellaTotali::Imponibile},
        {Text4, CasellaTotali::Iva},
        {Text7, CasellaTotali::Ritenuta},
    };
    // Leaving and Enter are passed as different events, because a type may assign them different
    // procedures or none.
    for (const auto &[box, casella] : caselle)
        if (watched == box)
            eventoTotali(casella, uscita ? EventoCasella::Uscita : EventoCasella::Invio);
    return Form::eventFilter(watched, event);
}
