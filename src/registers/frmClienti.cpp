#include "frmClienti.h"

#include <QHeaderView>
#include <optional>

#include "CalcoloCodFis.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Format.h"
#include "MsgBox.h"
#include "PaginaContabile.h"
#include "ReferenceTables.h"
#include "SSTab.h"
#include "SqlTranslate.h"
#include "VerificaCaselle.h"
#include "frmClientiListe.h"
#include "frmClientiNascita.h"

using namespace registri;

namespace {

const QString kClienti = QStringLiteral("Clienti.mdb");

struct Legame {
    casellacliente::CasellaCliente index;
    const char *field;
};

// Every box of the two register tabs and its field.
const Legame legami[] = {
    {casellacliente::PIva, "PIva"},
    {casellacliente::CFisc, "CFisc"},
    {casellacliente::Denominazione, "Denominazione"},
    {casellacliente::CodiceDest, "CodiceDest"},
    {casellacliente::Cognome, "Cognome"},
    {casellacliente::Nome, "Nome"},
    {casellacliente::CodiceEori, "Codice_EORI"},
    {casellacliente::ProvinciaNascita, "ProvinciaResidenza"},
    {casellacliente::DataNascita, "DataNascita"},
    {casellacliente::Indirizzo, "Indirizzo"},
    {casellacliente::Civico, "Civico"},
    {casellacliente::Citta, "Città"},
    {casellacliente::Cap, "CAP"},
    {casellacliente::Indirizzo1, "Indirizzo1"},
    {casellacliente::Civico1, "Civico1"},
    {casellacliente::Citta1, "Città1"},
    {casellacliente::Cap1, "CAP1"},
    {casellacliente::Telefono, "Telefono"},
    {casellacliente::Cellulare, "Cellulare"},
    {casellacliente::Pec, "Pec"},
    {casellacliente::Cittadinanza, "Cittadinanza"},
    {casellacliente::LuogoResidenza, "LuogoResidenza"},
    {casellacliente::IndirizzoResidenza, "IndirizzoResidenza"},
    {casellacliente::ProvinciaResidenza, "ProvinciaResidenza"},
    {casellacliente::CapResidenza, "CapResidenza"},
    {casellacliente::TipoDocumento, "TipoDocumento"},
    {casellacliente::NDocumento, "NDocumento"},
    {casellacliente::ScadenzaDocumento, "ScadenzaDocumento"},
    {casellacliente::EnteRilascio, "EnteRilascio"},
    {casellacliente::CartaCredito, "CartaCredito"},
    {casellacliente::ScadenzaCarta, "ScadenzaCarta"},
    {casellacliente::CodiceConvenzione, "CodiceConvenzione"},
};

const QColor bluScuro(0, 0, 192);
const QColor nero(0, 0, 0);
const QColor rossoScuro(128, 0, 0);

} // namespace

frmClienti::frmClienti()
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    load();
    riempiPaginaContabile(this, tabContabile);
}

frmClienti::~frmClienti() = default;

void frmClienti::createDataControls()
{
    datPrimaryRS->setDatabaseName(kClienti);
    datPrimaryRS->setRecordSource(QStringLiteral("select * from [Clienti]"));
    // A half-typed customer is never dropped unasked, not even by the
    // program's end; an untouched new one goes silently.
    datPrimaryRS->setQuestion(QStringLiteral("Salvare ???"));
    datPrimaryRS->setSave([this] { return salva(); });
    // The electronic invoice reads the country's code from the entry: only entries of the list are kept.
    datPrimaryRS->addCheck([this] { return nazioneDellElenco(); });
    // Every declared box, the dates first of all, refused by name before the table sees it.
    verificacaselle::registra(*datPrimaryRS, this);
    registerDataControl(datPrimaryRS);
}

bool frmClienti::nazioneDellElenco()
{
    const std::optional<QString> voce =
        registri::voceDellElenco(registri::vociNazione(), Combo1->currentText());
    if (!voce) {
        MsgBox(QStringLiteral("La NAZIONE «%1» non è nell'elenco: scegliere una nazione dell'elenco !!!")
                   .arg(Combo1->currentText().trimmed()),
               vb::OKOnly | vb::Exclamation);
        Combo1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (*voce != Combo1->currentText()) {
        const int i = Combo1->findText(*voce);
        if (i >= 0)
            Combo1->setCurrentIndex(i);
        else
            Combo1->setEditText(*voce);
    }
    return true;
}

void frmClienti::createBindings()
{
    for (const Legame &l : legami)
        datPrimaryRS->bind(txtFields(l.index), QString::fromUtf8(l.field));
    datPrimaryRS->bind(txtNascita, QStringLiteral("LuogoNascita"));
    datPrimaryRS->bind(Combo1, QStringLiteral("Nazione"));
    datPrimaryRS->bind(Combo2, QStringLiteral("Provincia"));
    datPrimaryRS->bind(Combo3, QStringLiteral("Provincia1"));

    DBGrid1->setDataSource(datPrimaryRS);
    DBGrid1->setColumns({
        {QStringLiteral("Denominazione"), QStringLiteral("Denominazione"), {}, 4000},
        {QStringLiteral("Cognome"), QStringLiteral("Cognome"), {}, 3000},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), {}, 3000},
    });
    // The three columns share the grid's width: none hides behind a scroll bar.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void frmClienti::createConnections()
{
    connect(cmdCerca, &QPushButton::clicked, this, &frmClienti::cerca);
    connect(cmdTrova, &QPushButton::clicked, this, &frmClienti::trova);
    connect(cmdElabora, &QPushButton::clicked, this, &frmClienti::elabora);
    connect(cmdInserisci, &QPushButton::clicked, this, &frmClienti::aggiungi);
    connect(cmdModifica, &QPushButton::clicked, this, &frmClienti::modifica);
    connect(cmdAggiorna, &QPushButton::clicked, this, &frmClienti::salva);
    connect(cmdCancella, &QPushButton::clicked, this, &frmClienti::elimina);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmClienti::chiudi);
    connect(DBGrid1, &DBGrid::headClick, this, &frmClienti::ordinaPerColonna);

    datPrimaryRS->useStandardEvents();
    // Left by a move (stored, or dropped at the question): nothing pending, the buttons come back.
    connect(datPrimaryRS, &DataControl::repositioned, this, [this] {
        if (Recordset *rs = datPrimaryRS->openedRecordset(); rs && rs->editMode() == EditMode::None)
            abilitaPulsanti(true);
    });

    // The two boxes of the residence province show one field.
    // The other box takes what the edited one kept, not the raw edit (a paste is cleaned first).
    connect(txtFields(casellacliente::ProvinciaNascita), &QLineEdit::textEdited, this, [this] {
        txtFields(casellacliente::ProvinciaResidenza)
            ->setText(txtFields(casellacliente::ProvinciaNascita)->text());
    });
    connect(txtFields(casellacliente::ProvinciaResidenza), &QLineEdit::textEdited, this, [this] {
        txtFields(casellacliente::ProvinciaNascita)
            ->setText(txtFields(casellacliente::ProvinciaResidenza)->text());
    });

    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    for (TextBox *box : txtFields.items())
        m_evidenzia->track(box);
}

void frmClienti::load()
{
    try {
        ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Invariata);
    } catch (...) {
        // No printer: the statement print reports it when it runs.
    }

    try {
        m_dbComuni = Database::open(QStringLiteral("Comuni.mdb"));
        m_comuni = m_dbComuni->openRecordset(QStringLiteral("Comuni"), RecordsetType::Table);
        m_comuni->setIndex(QStringLiteral("COMUNI2L"));
    } catch (const DbError &e) {
        // The register works without it; each look-up reports the failure.
        m_comuni.reset();
        m_dbComuni.reset();
        m_erroreComuni = e.message();
    }

    cboSesso->addItems({QStringLiteral("M"), QStringLiteral("F")});
    cboSesso->setCurrentIndex(0);

    txtFields(casellacliente::CodiceDest)->setText(QStringLiteral("0000000"));
    coloraNascita(bluScuro);
}

// --- Buttons ----------------------------------------------------------------

void frmClienti::abilitaPulsanti(bool abilita)
{
    for (QPushButton *b : {cmdInserisci, cmdModifica, cmdCancella, cmdChiudi})
        b->setEnabled(abilita);
}

bool frmClienti::recordCorrente() const
{
    return datPrimaryRS->recordOnScreen() && datPrimaryRS->recordset()->editMode() != EditMode::Add;
}

void frmClienti::aggiungi()
{
    if (!datPrimaryRS->addNew())
        return;
    abilitaPulsanti(false);
    txtFields(casellacliente::CodiceDest)->setFocus(Qt::OtherFocusReason);
}

void frmClienti::modifica()
{
    if (!recordCorrente()) {
        MsgBox(QStringLiteral("Nessun cliente da modificare !!!"), vb::Exclamation);
        return;
    }
    Recordset *rs = datPrimaryRS->recordset();
    try {
        if (rs->editMode() == EditMode::None)
            rs->edit();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile modificare il cliente: ") + e.message(), vb::Critical);
        return;
    }
    Combo1->setFocus(Qt::OtherFocusReason);
    abilitaPulsanti(false);
}

bool frmClienti::salva()
{
    Recordset *rs = datPrimaryRS->recordset();
    if (!rs) {
        abilitaPulsanti(true);
        return false;
    }
    // With nothing pending and nothing changed no record is written, and the
    // record written last may be another customer: the current one stays.
    const bool scrive = rs->editMode() != EditMode::None || datPrimaryRS->dataChanged();
    if (scrive && !datPrimaryRS->checksPass())
        return false;
    try {
        datPrimaryRS->updateRecord();
    } catch (const DbError &e) {
        // The record stays pending and on screen, and so do the buttons.
        setHourglass(false);
        MsgBox(QStringLiteral("Salvataggio non riuscito: ") + e.message() +
                   QStringLiteral("\nIl cliente non è stato salvato."),
               vb::Critical);
        return false;
    }
    if (scrive) {
        const QByteArray scritto = rs->lastModified();
        if (scritto.isEmpty() || !datPrimaryRS->setBookmark(scritto))
            datPrimaryRS->reposition();
    }
    abilitaPulsanti(true);
    return true;
}

void frmClienti::elimina()
{
    if (!recordCorrente()) {
        MsgBox(QStringLiteral("Nessun cliente da eliminare !!!"), vb::Exclamation);
        return;
    }
    if (datPrimaryRS->remove())
        datPrimaryRS->moveAfterDelete();
}

void frmClienti::chiudi()
{
    setHourglass(false);
    unload();
}

void frmClienti::ordinaPerColonna(int colIndex)
{
    const QList<GridColumn> columns = DBGrid1->columns();
    if (colIndex < 0 || colIndex >= columns.size())
        return;
    datPrimaryRS->setRecordSource(QStringLiteral("select * from [Clienti] order by  ") +
                                  columns.at(colIndex).field);
    datPrimaryRS->refresh();
}

// --- Search -----------------------------------------------------------------

void frmClienti::cerca()
{
    Picture5->setVisible(true);
    RicercaTxt->setFocus(Qt::OtherFocusReason);
}

void frmClienti::trova()
{
    // What begins with the typed text, the operator's wildcards as in every
    // search box; apostrophes, '%' and '_' are plain characters.
    const QString chiave = likeSearch(senzaBlanchiFinali(RicercaTxt->text()));
    auto cercaPer = [this, &chiave](const QString &campo) {
        datPrimaryRS->setRecordSource(
            QStringLiteral("SELECT * FROM [Clienti] where [%1] like ? ESCAPE '\\'").arg(campo), {chiave});
        datPrimaryRS->refresh();
    };
    if (Option1->isChecked())
        cercaPer(QStringLiteral("Denominazione"));
    if (Option2->isChecked())
        cercaPer(QStringLiteral("Cognome"));
    Picture5->setVisible(false);
}

// --- Fiscal code ------------------------------------------------------------

QColor frmClienti::coloreNascita() const
{
    return txtNascita->palette().color(QPalette::Text);
}

void frmClienti::coloraNascita(const QColor &colore)
{
    QPalette p = txtNascita->palette();
    p.setColor(QPalette::Text, colore);
    txtNascita->setPalette(p);
}

bool frmClienti::cercaLuogoNascita()
{
    const QString t = txtNascita->text().trimmed();
    // The code kept is always the one of the birth place shown, never one
    // left from another customer.
    Text8->clear();
    Text9->clear();
    if (t.isEmpty())
        return false;
    try {
        if (!m_comuni)
            throw DbError(m_erroreComuni.isEmpty() ? QStringLiteral("Elenco dei comuni non disponibile.")
                                                   : m_erroreComuni,
                          91);
        const EsitoComune esito = cercaComune(*m_comuni, t);
        bool segnalato = false;
        QColor voluto = nero;
        if (esito.trovato && esito.inizia) {
            // Always completed: the place stored is the one whose code the
            // fiscal code gets, whatever the previous customer's look-up was.
            txtNascita->setText(esito.nome);
            txtNascita->setSelection(t.size(), esito.nome.size() - t.size());
            Text8->setText(esito.provincia);
            Text9->setText(esito.codice);
        } else if (esito.trovato) {
            // Reported once, when the box turns from black to dark red.
            if (coloreNascita() == nero) {
                MsgBox(QStringLiteral("Comune non in elenco"));
                segnalato = true;
            }
            voluto = rossoScuro;
        }
        if (coloreNascita() != voluto)
            coloraNascita(voluto);
        return segnalato;
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("FasMsg: ") + QString::number(e.code()) + QLatin1Char(' ') + e.message());
        return true;
    }
}

void frmClienti::luogoAllaNascita(const QDate &nascita)
{
    // A name that had several codes (a municipality merged and made anew, a
    // former state) takes the one valid on the birth date.
    if (Text9->text().trimmed().isEmpty() || !m_dbComuni)
        return;
    try {
        if (const auto luogo = riferimenti::luogoAllaData(*m_dbComuni, txtNascita->text(), nascita)) {
            Text8->setText(luogo->provincia);
            Text9->setText(luogo->codice);
        }
    } catch (const DbError &) {
        // The code found by the look-up stays.
    }
}

void frmClienti::elabora()
{
    txtCognome->setText(txtFields(casellacliente::Cognome)->text());
    txtNome->setText(txtFields(casellacliente::Nome)->text());
    Text4->setText(cboSesso->currentText());
    Text1->setText(txtNascita->text());
    Text2->setText(txtFields(casellacliente::ProvinciaNascita)->text());
    txtDataNascita->setText(txtFields(casellacliente::DataNascita)->text());

    const bool segnalato = cercaLuogoNascita();

    // Without a date or a birth place no code is computed, and the customer
    // keeps the code he has: the card never shows another customer's code.
    const std::optional<QDate> nascita = parseDate(txtDataNascita->text(), dataconv::TwoDigitYear::Birth);
    if (!nascita) {
        txtCodiceFiscale->clear();
        MsgBox(QStringLiteral("La data di nascita non e' valida."));
        return;
    }
    luogoAllaNascita(*nascita);
    const QString comune = Text9->text().trimmed();
    if (comune.isEmpty()) {
        txtCodiceFiscale->clear();
        if (!segnalato)
            MsgBox(QStringLiteral("Comune di nascita non in elenco: codice fiscale non calcolato !!!"));
        return;
    }
    const QString codice =
        CalcoloCodFis(txtCognome->text(), txtNome->text(), *nascita, cboSesso->currentText(), comune);
    txtCodiceFiscale->setText(codice);
    txtFields(casellacliente::CFisc)->setText(codice);
    // A private customer's VAT-number field takes the fiscal code too.
    txtFields(casellacliente::PIva)->setText(codice);
}
