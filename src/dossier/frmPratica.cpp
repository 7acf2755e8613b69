#include "frmPratica.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Allegati.h"
#include "AllegatiPanel.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "ElencoRicerca.h"
#include "EsenzionePratica.h"
#include "Database.h"
#include "Format.h"
#include "Generale.h"
#include "MsgBox.h"
#include "DocumentiFinestra.h"
#include "FatturaPratica.h"
#include "PraticaLogic.h"
#include "VerificaCaselle.h"
#include "RegistriFatture.h"
#include "StampaSchedaPratica.h"
#include "TargaPratica.h"
#include "Recordset.h"
#include "SSTab.h"
#include "Schema.h"
#include "TextBox.h"
#include "frmPraticaTabAcquisto.h"
#include "frmPraticaTabFattura.h"
#include "frmPraticaTabPermuta.h"
#include "frmPraticaTabVendita.h"
#include "TypeAhead.h"
#include "VitaRecord.h"
#include "frmClientiListe.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"

using namespace registrifatture;

namespace {

const QString kPratiche = QStringLiteral("Pratiche.mdb");
const QString kTitolo = QStringLiteral("Pratica");

} // namespace

frmPratica::frmPratica(QWidget *parent) : Form(parent)
{
    createControls();
    createDataControls();
    createBindings();
    createConnections();
    // Its parts kept in files of their own, connected after its own connections.
    pratica::collegaFatturaPratica(this);
    pratica::collegaDocumentiPratica(this);
    pratica::collegaEsenzione(this);
    carica();
}

frmPratica::~frmPratica() = default;

// --- Controls by name -------------------------------------------------------

DataControl *frmPratica::controlloDati(Dati d) const
{
    return m_data.value(int(d));
}
DataControl *frmPratica::controlloRegistro(RegistroFatture r) const
{
    const QString &nome = registrifatture::datiRegistro(r).datiPratica;
    return nome.isEmpty() ? nullptr : control<DataControl>(nome);
}
QLineEdit *frmPratica::Text(int n) const
{
    return control<QLineEdit>(QStringLiteral("Text%1").arg(n));
}
QPlainTextEdit *frmPratica::memo(const QString &name) const
{
    return control<QPlainTextEdit>(name);
}
QCheckBox *frmPratica::Check(int n) const
{
    return control<QCheckBox>(QStringLiteral("Check%1").arg(n));
}
QComboBox *frmPratica::Combo(int n) const
{
    return control<QComboBox>(QStringLiteral("Combo%1").arg(n));
}
QPushButton *frmPratica::Command(int n) const
{
    return control<QPushButton>(QStringLiteral("Command%1").arg(n));
}
QRadioButton *frmPratica::Option(int n) const
{
    return control<QRadioButton>(QStringLiteral("Option%1").arg(n));
}
QWidget *frmPratica::Picture(int n) const
{
    return control<QWidget>(QStringLiteral("Picture%1").arg(n));
}
QLineEdit *frmPratica::txtCognome() const
{
    return control<QLineEdit>(QStringLiteral("txtCognome"));
}
QLineEdit *frmPratica::txtNome() const
{
    return control<QLineEdit>(QStringLiteral("txtNome"));
}
QLineEdit *frmPratica::txtCodiceFiscale() const
{
    return control<QLineEdit>(QStringLiteral("txtCodiceFiscale"));
}
QLineEdit *frmPratica::txtDataNascita() const
{
    return control<QLineEdit>(QStringLiteral("txtDataNascita"));
}
QLineEdit *frmPratica::txtNascita() const
{
    return control<QLineEdit>(QStringLiteral("txtNascita"));
}
QComboBox *frmPratica::cboSesso() const
{
    return control<QComboBox>(QStringLiteral("cboSesso"));
}

QPushButton *frmPratica::cmdCreaFattura() const
{
    return Command(16);
}
QPushButton *frmPratica::cmdSalvaFattura() const
{
    return Command(4);
}
QPushButton *frmPratica::cmdStampaFattura() const
{
    return Command(17);
}
QPushButton *frmPratica::cmdFatturaElettronica() const
{
    return Command(24);
}
QPushButton *frmPratica::cmdResponsabilita() const
{
    return Command(5);
}
QPushButton *frmPratica::cmdGaranzia() const
{
    return Command(6);
}
QPushButton *frmPratica::cmdSchedaGaranzia() const
{
    return Command(10);
}
QPushButton *frmPratica::cmdDichiarazionePermuta() const
{
    return Command(9);
}
std::function<void(const PraticaSnapshot &)> &frmPratica::apriContratto()
{
    static std::function<void(const PraticaSnapshot &)> azione;
    return azione;
}

std::function<void()> &frmPratica::apriFlotta()
{
    static std::function<void()> azione;
    return azione;
}

QPushButton *frmPratica::cmdFlotta() const
{
    return control<QPushButton>(QStringLiteral("cmdFlotta"));
}

QPushButton *frmPratica::cmdContratto() const
{
    return Command(3);
}
QPushButton *frmPratica::cmdComunicazioneVendita() const
{
    return Command(15);
}
QPushButton *frmPratica::cmdInserisciEsenzione() const
{
    return Command(8);
}
QRadioButton *frmPratica::optArchivio(int n) const
{
    return Option(15 + n);
}
QRadioButton *frmPratica::optRegistro(RegistroFatture r) const
{
    const int n = registrifatture::datiRegistro(r).archivioPratica;
    return n > 0 ? optArchivio(n) : nullptr;
}

PraticaSnapshot frmPratica::snapshot() const
{
    PraticaSnapshot s = casellapratica::snapshot(this);
    // A record being added has no key yet, whatever the field shows.
    DataControl *dc = m_datPrimaryRS;
    if (dc && dc->recordOnScreen() && dc->recordset()->editMode() != EditMode::Add)
        s.idPratica = dc->recordset()->value(QStringLiteral("IdPratica"));
    return s;
}

// --- Construction -----------------------------------------------------------

void frmPratica::createControls()
{
    setObjectName(QStringLiteral("frmPratica"));
    setWindowTitle(kTitolo);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    m_tab = new SSTab(this);
    m_tab->setObjectName(QStringLiteral("SSTab1"));
    m_tab->addTab(new frmPraticaTabAcquisto(m_c, m_tab), QStringLiteral("DATI PRATICA"));
    m_tab->addTab(new frmPraticaTabVendita(m_c, m_tab), QStringLiteral("DATI VENDITA"));
    m_tab->addTab(new frmPraticaTabPermuta(m_c, m_tab), QStringLiteral("DATI PERMUTA"));
    m_allegati = new AllegatiPanel(m_tab);
    m_tab->addTab(m_allegati, QStringLiteral("DOCUMENTAZIONE"));
    m_tab->addTab(new frmPraticaTabFattura(m_c, m_tab), QStringLiteral("FATTURAZIONE"));

    // The logo of the invoice printout, never shown.
    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(tw(60), tw(60), tw(60), tw(60));
    layout->addWidget(scorrevole(m_tab, this));
    setWindowState(Qt::WindowMaximized);
}

void frmPratica::createDataControls()
{
    struct Def {
        int n; // Dati; 0 for a register's
        QString name;
        QString database;
        QString source;
        QString caption;
    };
    const auto def = [](Dati d, const QString &database, const QString &source) {
        return Def{int(d), QStringLiteral("Data%1").arg(int(d)), database, source, {}};
    };
    QList<Def> defs = {
        def(Dati::Intestazione, QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione")),
        def(Dati::Utente, QStringLiteral("Utente.mdb"), QStringLiteral("Us")),
        def(Dati::Veicoli, QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli")),
    };
    // The invoice tab's registers, "ARCHIVIO 1" and "ARCHIVIO 3".
    for (const DatiRegistro &r : registriFatture())
        if (!r.datiPratica.isEmpty())
            defs.append({0, r.datiPratica, r.database, r.tabella, r.etichetta});
    defs << def(Dati::Parametri, QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"))
         << def(Dati::Pratiche, QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"))
         << def(Dati::Canali, QStringLiteral("Tabelle.mdb"), QStringLiteral("Canali"))
         << def(Dati::Esenzione, QStringLiteral("Esenzione.mdb"), QStringLiteral("Esenzione"))
         << def(Dati::Clienti, QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"));
    auto crea = [this](const QString &name, const QString &database, const QString &source) {
        auto *dc = new DataControl(this);
        dc->setObjectName(name);
        dc->setDatabaseName(database);
        dc->setRecordSource(source);
        dc->setVisible(false);
        return dc;
    };
    m_datPrimaryRS = crea(QStringLiteral("datPrimaryRS"), kPratiche, QStringLiteral("Pratica"));
    registerDataControl(m_datPrimaryRS);
    // A new dossier is stored by "SALVA" or on the operator's word; changes
    // to a stored one are stored as "SALVA" stores them, never unchecked.
    m_datPrimaryRS->addCheck([this] { return controlla(); });
    m_datPrimaryRS->setQuestion({}, QStringLiteral("La nuova pratica non è stata salvata.\nSalvarla ???"));
    m_datPrimaryRS->setSave([this] { return salva(); });
    for (const Def &d : defs) {
        DataControl *dc = crea(d.name, d.database, d.source);
        dc->setCaption(d.caption);
        // The window reports the failures of these controls itself.
        connect(dc, &DataControl::error, this, [](int, const QString &, int *response) { *response = 0; });
        if (d.n > 0)
            m_data.insert(d.n, dc);
    }
}

void frmPratica::createBindings()
{
    const TableDef *tabella = Schema::table(kPratiche, QStringLiteral("Pratica"));
    for (const pratica::Casella &c : pratica::caselle()) {
        QWidget *w = control<QWidget>(c.box);
        if (!w)
            continue;
        const FieldDef *campo = tabella ? tabella->field(c.field) : nullptr;
        int larghezza = 0;
        if (campo && campo->type == FieldType::Text)
            larghezza = campo->size;
        else if (c.genere == pratica::Genere::Numero && c.box == casellapratica::NumRif)
            larghezza = 9;
        if (auto *box = qobject_cast<TextBox *>(w)) {
            if (larghezza > 0)
                box->setMaxLength(larghezza);
            // An amount takes any amount written with its dots and cents, a
            // date shows dd/mm/yyyy once read: what does not fit is refused
            // by the save, never cut.
            if (const auto d = pratica::dichiarazioneDi(c))
                verificacaselle::dichiara(box, *d);
            m_datPrimaryRS->bind(box, c.field);
        } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
            if (larghezza > 0 && cb->lineEdit())
                limitaCaratteri(cb->lineEdit(), larghezza);
            m_datPrimaryRS->bind(cb, c.field);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            m_datPrimaryRS->bind(check, c.field);
        } else if (auto *righe = qobject_cast<QPlainTextEdit *>(w)) {
            if (const auto d = pratica::dichiarazioneDi(c))
                verificacaselle::dichiara(righe, *d);
            m_datPrimaryRS->bind(righe, c.field);
        }
    }
    // The dates the save writes from their boxes, bound or not, count as
    // changes to the dossier.
    for (const auto &[box, campo] : pratica::caselleDateDaCampi())
        if (auto *giorno = control<QLineEdit>(box)) {
            m_datPrimaryRS->watch(giorno);
            if (!verificacaselle::dichiarazione(giorno))
                verificacaselle::dichiara(giorno, pratica::dichiarazioneData(box));
        }
}

void frmPratica::createConnections()
{
    connect(Command(1), &QPushButton::clicked, this, [this] { salva(); });
    connect(Command(7), &QPushButton::clicked, this, [this] { unload(); });
    connect(Command(19), &QPushButton::clicked, this, &frmPratica::aggiungiComeNuovaPratica);
    connect(Command(18), &QPushButton::clicked, this, &frmPratica::cercaCliente);
    connect(Command(13), &QPushButton::clicked, this, &frmPratica::trovaCodiceFiscale);
    connect(Command(2), &QPushButton::clicked, this, [this] { pratica::StampaSchedaPratica(this); });
    const QPair<int, int> localita[] = {{21, 1}, {22, 2}, {23, 3}, {26, 4}, {25, 5}};
    for (const auto &[bottone, modo] : localita)
        connect(Command(bottone), &QPushButton::clicked, this, [this, modo = modo] { cercaLocalita(modo); });
    cmdContratto()->setEnabled(bool(apriContratto()));
    connect(cmdContratto(), &QPushButton::clicked, this, [this] {
        if (apriContratto())
            apriContratto()(snapshot());
    });
    cmdFlotta()->setEnabled(bool(apriFlotta()));
    connect(cmdFlotta(), &QPushButton::clicked, this, [] {
        if (apriFlotta())
            apriFlotta()();
    });

    // A click on the tab already shown counts as a click too.
    auto cambioScheda = [this] {
        m_allegati->aggiorna();
        bloccaFatturazione();
    };
    connect(m_tab, &SSTab::click, this, cambioScheda);
    connect(m_tab, &QTabWidget::tabBarClicked, this, [this, cambioScheda](int index) {
        if (index == m_tab->currentIndex())
            cambioScheda();
    });
    m_allegati->setTarga([this] { return casella(casellapratica::Targa)->text(); });

    // The customer register lists provinces as "AG - Agrigento": the dossier
    // keeps the code its two-letter fields hold. What the operator types
    // (two letters at most) stays as typed.
    for (casellapratica::Numero i : pratica::caselleProvincia()) {
        QLineEdit *box = casella(i);
        connect(box, &QLineEdit::textChanged, this, [box](const QString &testo) {
            if (testo.size() <= 2)
                return;
            const QString sigla = registri::siglaProvincia(testo);
            if (!sigla.isEmpty())
                box->setText(sigla);
        });
    }

    for (QLineEdit *box : m_c.txtFields.items())
        box->installEventFilter(this);
    // The sums follow their parts as they are typed, not only when the box
    // is left: however the dossier is then stored (Salva, USCITA, Escape,
    // another dossier opened from a list) it stores the sums it shows.
    for (int i : m_c.txtFields.indexes())
        connect(m_c.txtFields(i), &QLineEdit::textEdited, this, [this, i] { sommeCosti(i); });
    for (casellapratica::Numero i : pratica::caselleLire()) {
        casella(i)->setMouseTracking(true);
        m_lire.insert(casella(i));
    }
    auto *completamento = new TypeAhead(this);
    for (const QString &name : pratica::caselleTypeAhead()) {
        auto *box = control<QLineEdit>(name);
        m_tag.insert(box, QString());
        completamento->segui(box, [this](QLineEdit *b) { typeAhead(b); });
    }
    cboSesso()->installEventFilter(this);
    control<QComboBox>(casellapratica::Alimentazione)->installEventFilter(this);
    // The channel completes from its list as it is typed; a channel picked
    // from the list, or Enter, moves on to the next box.
    control<QComboBox>(casellapratica::Canale)->installEventFilter(this);
    if (QCompleter *c = control<QComboBox>(casellapratica::Canale)->completer()) {
        c->setCompletionMode(QCompleter::InlineCompletion);
        c->setCaseSensitivity(Qt::CaseInsensitive);
    }
    // Queued: the list closes first, then the focus moves.
    connect(control<QComboBox>(casellapratica::Canale), &QComboBox::activated, this,
            &frmPratica::canaleScelto, Qt::QueuedConnection);
}

void frmPratica::canaleScelto()
{
    // Leaving the box also tells a channel chosen: the focus is already
    // where the operator sent it.
    if (focusWidget() != control<QComboBox>(casellapratica::Canale))
        return;
    if (QWidget *dopo = fermataSeguente(control<QComboBox>(casellapratica::Canale)))
        dopo->setFocus(Qt::TabFocusReason);
}

void frmPratica::carica()
{
    apriRegistri();

    cboSesso()->addItems({QStringLiteral("M"), QStringLiteral("F")});
    cboSesso()->setCurrentIndex(0);

    if (DataControl *canali = controlloDati(Dati::Canali)) {
        canali->setRecordSource(QStringLiteral("select * from [Canali]"));
        canali->refresh();
        if (Recordset *rs = canali->recordset()) {
            try {
                for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                    control<QComboBox>(casellapratica::Canale)
                        ->addItem(StrNonNull(rs->value(QStringLiteral("Canale"))));
            } catch (const DbError &) {
                // An unreadable channel table leaves the list as far as it got.
            }
        }
        control<QComboBox>(casellapratica::Canale)->setCurrentIndex(-1);
    }

    const QPixmap marchio(Database::folder() + QStringLiteral("/Marchio.bmp"));
    if (!marchio.isNull())
        m_image1->setPixmap(marchio);

    try {
        ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Verticale);
    } catch (...) {
        // No printer: the printouts report it when they run.
    }
}

// --- Openers ----------------------------------------------------------------

bool frmPratica::nuovaPratica()
{
    if (!lasciaPratica())
        return false;
    // Nothing is stored until the first "SALVA": the number shown is the one
    // the dossier would take now, and the save takes it again.
    const int numero = pratica::prossimoNumRif(*Database::open(kPratiche));
    mostraNuova();
    control<QLineEdit>(casellapratica::NumRif)->setText(QString::number(numero));
    casella(casellapratica::DataPratica)->setText(dataconv::formatDate(QDate::currentDate()));
    control<QLineEdit>(casellapratica::Modo)->setText(QStringLiteral("1"));
    m_aperta = true;
    m_datPrimaryRS->markClean();
    mostraDavanti(0, 0);
    return true;
}

void frmPratica::mostraNuova()
{
    // An empty selection to add to: the boxes of the dossier shown before
    // never reach the new record.
    m_datPrimaryRS->updateControls();
    m_datPrimaryRS->setRecordSource(QStringLiteral("select * from Pratica where [IdPratica] is null"));
    m_datPrimaryRS->refresh();
    m_datPrimaryRS->addNew();
    casella(casellapratica::DataImmatricolazione)->clear();
}

void frmPratica::mostraPratica(const QVariant &idPratica)
{
    m_datPrimaryRS->setRecordSource(QStringLiteral("select * from Pratica where [IdPratica] = ?"),
                                    {idPratica});
    m_datPrimaryRS->refresh();
    // The registration date has no binding: cleared, so that a dossier
    // without one never shows (and stores) the date of the one seen before.
    casella(casellapratica::DataImmatricolazione)->clear();
    if (m_datPrimaryRS->recordOnScreen()) {
        Recordset *rs = m_datPrimaryRS->recordset();
        try {
            rs->edit();
            for (const auto &[box, campo] : pratica::caselleDateDaCampi()) {
                const QVariant v = rs->value(campo);
                if (v.isValid())
                    control<QLineEdit>(box)->setText(dataconv::formatDate(v));
            }
        } catch (const DbError &) {
            // A record that cannot be put in edit is shown as stored.
        }
    }
    m_datPrimaryRS->markClean();
}

bool frmPratica::apriPratica(const QVariant &idPratica, const QString &modo)
{
    if (!lasciaPratica())
        return false;
    mostraPratica(idPratica);
    control<QLineEdit>(casellapratica::Modo)->setText(modo);
    m_aperta = true;
    mostraDavanti(0, 0);
    return true;
}

bool frmPratica::inAggiunta() const
{
    const Recordset *rs = m_datPrimaryRS->openedRecordset();
    return rs && rs->editMode() == EditMode::Add;
}

bool frmPratica::lasciaPratica()
{
    // Before the first dossier is shown the boxes hold only the window's own set-up.
    if (!m_aperta)
        return true;
    // An invoice made on the invoice tab and not stored is asked about first.
    if (auto *fattura = findChild<FatturaPratica *>(); fattura && !fattura->lascia())
        return false;
    const bool nuova = inAggiunta();
    if (lasciaNuovo(*m_datPrimaryRS))
        return true;
    // Changes to a stored dossier that cannot be stored: the operator says
    // whether to drop them.
    if (nuova || !m_datPrimaryRS->touched())
        return false;
    if (!chiediSeAbbandonare(
            QStringLiteral("Le modifiche alla pratica NON sono state salvate.\nAbbandonarle ???"), kTitolo))
        return false;
    m_datPrimaryRS->updateControls();
    return true;
}

void frmPratica::closeEvent(QCloseEvent *e)
{
    if (!lasciaPratica()) {
        e->ignore();
        return;
    }
    Form::closeEvent(e);
}

// --- Saving -----------------------------------------------------------------

bool frmPratica::controlla()
{
    auto testo = [this](const QString &box) { return casellapratica::testoCasella(this, box); };
    pratica::EsitoCaselle controllo = pratica::aggiornaDate(testo);
    if (controllo.ok)
        controllo = pratica::controllaCaselle(testo);
    // Then every declared box by its kind: the kilometres, a text's length,
    // the identifiers written in their one form; a date's text twin keeps
    // what was typed.
    if (controllo.ok)
        return verificacaselle::controllaFinestra(this, verificacaselle::Riscrittura::SoloIdentificativi);
    MsgBox(controllo.messaggio, vb::OKOnly | vb::Exclamation, kTitolo);
    verificacaselle::vaiAllaCasella(control<QWidget>(controllo.box));
    return false;
}

void frmPratica::scriviPratica(Database &db, bool nuova, bool digitato)
{
    Recordset *rs = m_datPrimaryRS->recordset();
    if (const std::optional<bool> venduta =
            pratica::vendutaAlSalvataggio(txtCognome()->text(), nuova || digitato))
        control<QCheckBox>(casellapratica::Venduta)->setCheckState(*venduta ? Qt::Checked : Qt::Unchecked);
    if (nuova) {
        // The number is taken where the record is stored: one above
        // the last of the whole table.
        const QString numero = QString::number(pratica::prossimoNumRif(db));
        if (control<QLineEdit>(casellapratica::NumRif)->text() != numero)
            control<QLineEdit>(casellapratica::NumRif)->setText(numero);
    } else if (rs->editMode() == EditMode::None) {
        rs->edit();
    }
    const auto testo = [this](const QString &box) { return casellapratica::testoCasella(this, box); };
    for (const pratica::CampoValore &v : pratica::aggiornaDate(testo).valori)
        rs->setValue(v.field, v.value);
}

bool frmPratica::salva()
{
    if (!m_datPrimaryRS->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessuna pratica da salvare !!!"), vb::OKOnly | vb::Exclamation, kTitolo);
        return false;
    }
    Recordset *rs = m_datPrimaryRS->recordset();
    const bool nuova = rs->editMode() == EditMode::Add;
    const bool digitato = m_datPrimaryRS->qualcosaDigitato();
    const DatabasePtr db = m_datPrimaryRS->database();
    if (!db)
        return false;
    // A new plate goes to what names the dossier by it where the data
    // control writes the dossier; the attachments follow it here.
    QString vecchia;
    const bool salvata = m_datPrimaryRS->saveThrough(
        QStringLiteral("La pratica NON è stata salvata:\n%1"), [&](const std::function<void()> &store) {
            Database::Transaction transaction(*db);
            if (!nuova)
                vecchia = pratica::targaSalvata(
                    *db, m_datPrimaryRS->recordset()->value(QStringLiteral("IdPratica")));
            scriviPratica(*db, nuova, digitato);
            store();
            transaction.commit();
        });
    if (!salvata)
        return false;
    const QString targa =
        casellapratica::testoCasella(this, casellapratica::nome(casellapratica::Targa)).trimmed();
    if (!nuova && !vecchia.isEmpty()) {
        const QStringList lasciati = pratica::rinominaAllegati(Allegati().cartellaImg(), vecchia, targa);
        if (!lasciati.isEmpty())
            MsgBox(QStringLiteral("Questi allegati restano con la targa %1: la targa %2 ne ha già uno dello "
                                  "stesso nome.\n%3")
                       .arg(vecchia, targa, lasciati.join(QLatin1Char('\n'))),
                   vb::OKOnly | vb::Exclamation, kTitolo);
    }
    if (nuova) {
        // From now on the dossier is one of the table, opened in edit.
        QVariant id;
        try {
            id = rs->value(QStringLiteral("IdPratica"));
        } catch (const DbError &) {
            // Stored, but not found again: the window shows nothing in its place.
        }
        mostraPratica(id);
    }
    aggiornaListe();
    return true;
}

void frmPratica::aggiornaListe(bool nuoveRighe)
{
    const QString modo = control<QLineEdit>(casellapratica::Modo)->text();
    const QString tutte = QStringLiteral("frmListInc");
    const QString giacenza = QStringLiteral("frmListIncGiac");
    // A dossier added belongs to both lists; a dossier saved, to the one that opened it.
    QStringList liste;
    if (nuoveRighe)
        liste = {tutte, giacenza};
    else if (modo == QLatin1String("2"))
        liste = {tutte};
    else if (modo == QLatin1String("3"))
        liste = {giacenza};
    // The list that opened the dossier, closed meanwhile, is loaded again,
    // hidden, with its load query: its first page read, nothing counted.
    ElencoRicerca *ricaricata = nullptr;
    if (!nuoveRighe && modo == QLatin1String("2") && !formLoaded<frmListInc>())
        ricaricata = form<frmListInc>();
    else if (!nuoveRighe && modo == QLatin1String("3") && !formLoaded<frmListIncGiac>())
        ricaricata = form<frmListIncGiac>();
    if (ricaricata)
        ricaricata->DataList->refresh();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == ricaricata || (!liste.contains(w->objectName()) &&
                                !liste.contains(QString::fromLatin1(w->metaObject()->className()))))
            continue;
        if (nuoveRighe) {
            if (auto *elenco = qobject_cast<ElencoRicerca *>(w))
                elenco->rileggi();
        } else if (auto *grid = w->findChild<DBGrid *>(QStringLiteral("DBGrid1"))) {
            grid->rebind();
        }
    }
}

// --- Tabs, sums and tooltips -------------------------------------------------

void frmPratica::bloccaFatturazione()
{
    const bool libera = casella(casellapratica::NumFatturaVendita)->text().isEmpty();
    for (int n : {4, 7, 15, 17})
        if (QWidget *p = Picture(n))
            p->setEnabled(libera);
}

void frmPratica::sommeCosti(int lasciata)
{
    const auto testo = [this](int i) { return casella(casellapratica::Numero(i))->text(); };
    pratica::SommeCosti somme = pratica::sommeCosti(lasciata, testo);
    // A value SALVA would refuse, typed so far: the sums as they were
    // before the box was typed in, never those of the part that reads.
    if (!somme.prezzoEsposto && lasciata == m_ingresso.numero)
        somme =
            pratica::sommeCosti(lasciata, [&](int i) { return i == lasciata ? m_ingresso.testo : testo(i); });
    // Sums of boxes left as they were change nothing the operator did; a sum
    // shows in its box's form, as typed amounts and the lists show it.
    const auto scrivi = [this](int numero, const std::optional<QString> &somma) {
        if (!somma)
            return;
        QLineEdit *box = casella(casellapratica::Numero(numero));
        box->setText(verificacaselle::mostrato(box, *somma));
    };
    m_datPrimaryRS->recompute([&] {
        scrivi(casellapratica::TotaliSpese, somme.totaleSpese);
        scrivi(casellapratica::PrezzoEsposto, somme.prezzoEsposto);
    });
}

void frmPratica::tooltipLire(QLineEdit *box)
{
    if (const auto t = pratica::tooltipLire(box->text()))
        box->setToolTip(*t);
}

bool frmPratica::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *ke = static_cast<QKeyEvent *>(event);
        const bool invio = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        // The key still reaches the box it was typed in.
        if (watched == cboSesso() && invio)
            txtNascita()->setFocus();
        else if (watched == control<QComboBox>(casellapratica::Alimentazione) && invio)
            casella(casellapratica::DataImmatricolazione)->setFocus();
        else if (watched == control<QComboBox>(casellapratica::Canale) && invio)
            canaleScelto();
        break;
    }
    case QEvent::FocusIn:
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            for (int i : m_c.txtFields.indexes())
                if (m_c.txtFields(i) == box) {
                    m_ingresso = {i, box->text()};
                    break;
                }
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            for (int i : m_c.txtFields.indexes())
                if (m_c.txtFields(i) == box) {
                    sommeCosti(i);
                    break;
                }
        }
        break;
    }
    case QEvent::MouseMove:
        if (auto *box = qobject_cast<QLineEdit *>(watched); box && m_lire.contains(box))
            tooltipLire(box);
        break;
    default:
        break;
    }
    return Form::eventFilter(watched, event);
}
