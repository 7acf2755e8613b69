/*
 * Builds the account panel carried by a page of the customer or supplier window. `riempi`
 * recognises the window and gives the panel two callbacks, for the key and the name of the
 * account, so the rest needs only those and the account's kind. The panel starts on a query for
 * key -1; `aggiorna` puts in the real key, refreshes and sums the rows into the Saldo box.
 * `stampa` reads the rows again from the same data control and passes them on for printing.
 */
#include "SchedaContabile.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>

#include "Conversions.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "ElencoLetto.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Fonts.h"
#include "Format.h"
#include "Generale.h"
#include "Importo.h"
#include "FormatoMostrato.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "Registro.h"
#include "SSTab.h"
#include "Stampa.h"
#include "frmClienti.h"
#include "frmFornitori.h"

namespace {

const QString kSaldoTroppoGrande =
    QStringLiteral("Il Saldo dei movimenti di questo conto è troppo grande per essere calcolato: "
                   "controllare gli importi Dare e Avere !!!");

// The message names the movement from which the balance cannot be held.
QString saldoTroppoGrande(const QList<scadenze::Movimento> &movimenti)
{
    const qsizetype i = scadenze::movimentoOltreIlSaldo(movimenti);
    if (i < 0)
        return kSaldoTroppoGrande;
    const scadenze::Movimento &m = movimenti.at(i);
    const auto importo = [](const std::optional<Currency> &c) {
        return c ? importo::mostra(*c) : QStringLiteral("nessuno");
    };
    // A movement without a document number is told without the empty heading.
    const QString documento = m.numero.trimmed().isEmpty()
                                  ? QString()
                                  : QStringLiteral("N° Documento %1, ").arg(m.numero.trimmed());
    // All five values go into one `arg` call, which replaces the places in a single pass; with
    // chained calls a description containing "%3" would be filled in as well.
    return QStringLiteral("Il Saldo dei movimenti di questo conto è troppo grande per essere calcolato dal "
                          "movimento del %1 «%2» (%3Dare %4, Avere %5): controllare gli importi "
                          "Dare e Avere !!!")
        .arg(m.dataMovimento, m.descrizione, documento, importo(m.dare), importo(m.avere));
}

// The key of the current record of a register, Null when it shows none.
QVariant chiaveCorrente(DataControl *dc, const QString &campo)
{
    // A record still being added counts as no account, whatever its key field holds.
    if (!dc || !dc->recordOnScreen() || dc->recordset()->editMode() == EditMode::Add)
        return {};
    try {
        return dc->recordset()->value(campo);
    } catch (const DbError &) {
        return {};
    }
}

} // namespace

SchedaContabile::SchedaContabile(const Conto_ &conto, QWidget *pagina) : QWidget(pagina), m_conto(conto)
{
    setObjectName(QStringLiteral("SchedaContabile"));
    // The statement fills its page: the grid takes the width the boxes leave.
    auto *pagine = qobject_cast<QBoxLayout *>(pagina->layout());
    // A widget holds one layout at a time, so a page laid out in another way loses its old layout
    // before the new one is set.
    if (!pagine) {
        delete pagina->layout();
        pagine = new QVBoxLayout(pagina);
    }
    pagine->addWidget(this);
    auto *affiancati = new QHBoxLayout(this);
    affiancati->setContentsMargins(tw(120), tw(120), tw(120), tw(120));
    auto *colonna = new QVBoxLayout;
    colonna->setSpacing(tw(30));

    // The key -1 stands for no account, as in `aggiorna`. Descrizione has to stay the first
    // column, because the stretch below addresses section 0.
    const contabilita::ElencoLetto elenco = contabilita::elencoLetto(
        this, QStringLiteral("PrimaNota.mdb"), QStringLiteral("select * from [PrimaNota] where [CodCli] = ?"),
        {-1}, QStringLiteral("DBGrid2"),
        {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), {}, 3600},
         {QStringLiteral("Data Mov."), QStringLiteral("DataMovimento"), QStringLiteral("dd/mm/yyyy"), 1200},
         {QStringLiteral("Dare"), QStringLiteral("Dare"), QStringLiteral("#,##0.00"), 1600},
         {QStringLiteral("Avere"), QStringLiteral("Avere"), QStringLiteral("#,##0.00"), 1600}});
    Data1 = elenco.dati;
    DBGrid2 = elenco.griglia;
    // The description takes what the date and the amounts leave.
    DBGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid2->setMinimumWidth(tw(6000));
    affiancati->addWidget(DBGrid2, 1);
    affiancati->addLayout(colonna);

    // One row of the table below per box. A null `campo` leaves the box unbound, and a default
    // `colore`, which is invalid in Qt, keeps the normal text colour.
    struct Casella {
        contabilita::casellascheda::CasellaScheda indice;
        const char *etichetta;
        const char *campo;
        bool destra;
        QColor colore;
    };
    const QColor blu(0, 0, 192), rosso(192, 0, 0);
    // The boxes appear from top to bottom in the order of this table, not in that of their
    // numbers: Data Movimento, number 28, stands above Avere, number 25.
    const Casella caselle[] = {
        {contabilita::casellascheda::DataMovimento, "Data Movimento", "DataMovimento", true, {}},
        {contabilita::casellascheda::Descrizione, "Descrizione  Movimento", "Descrizione", false, {}},
        {contabilita::casellascheda::TipoMovimento, "Tipo Movimento", "TipoOperazione", false, {}},
        {contabilita::casellascheda::NDocumento, "N° Documento", "Noperazione", false, {}},
        {contabilita::casellascheda::Istituto, "Istituto di Credito", "Istituto", false, {}},
        {contabilita::casellascheda::ScadenzaOperazione, "Scadenza Operazione", "ScadenzaOp", true, {}},
        {contabilita::casellascheda::Dare, "Dare", "Dare", true, blu},
        {contabilita::casellascheda::Avere, "Avere", "Avere", true, blu},
        {contabilita::casellascheda::Saldo, "Saldo", nullptr, true, rosso},
    };
    for (const Casella &c : caselle) {
        auto *l = new QLabel(QString::fromUtf8(c.etichetta), this);
        l->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
        auto *t = new TextBox(this);
        t->setObjectName(arrayName(QStringLiteral("txtFields"), c.indice));
        t->setFixedSize(tw(3000), tw(315));
        l->setBuddy(t);
        colonna->addWidget(l);
        colonna->addWidget(t);
        colonna->addSpacing(tw(90));
        // The movements are kept in the cash book: here they are only shown.
        t->setReadOnly(true);
        if (c.destra)
            t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c.colore.isValid()) {
            QPalette p = t->palette();
            p.setColor(QPalette::Text, c.colore);
            t->setPalette(p);
        }
        // Saldo has no field, so nothing is bound to it and `aggiorna` writes its text.
        if (c.campo)
            Data1->bind(t, QString::fromLatin1(c.campo));
        txtFields.add(c.indice, t);
    }
    mostraFormattato(txtFields(contabilita::casellascheda::Dare), QStringLiteral("#,##0.00"));
    mostraFormattato(txtFields(contabilita::casellascheda::Avere), QStringLiteral("#,##0.00"));
    Command4 = new QPushButton(QStringLiteral("Stampa Contabile"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setFixedSize(tw(2400), tw(450));
    colonna->addSpacing(tw(120));
    colonna->addWidget(Command4);
    colonna->addStretch(1);
    connect(Command4, &QPushButton::clicked, this, &SchedaContabile::stampa);

    ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Invariata);
}

// Defined here and not in the header, where Stampa is only declared: the unique_ptr needs the full
// type to delete it.
SchedaContabile::~SchedaContabile() = default;

void SchedaContabile::aggiorna()
{
    const QVariant chiave = m_conto.chiave();
    // A placeholder can stand for a value but not for a column name, so one of these two constants
    // goes into the text and the key travels as a parameter.
    const QString campo =
        m_conto.tipo == scadenze::Conto::Cliente ? QStringLiteral("CodCli") : QStringLiteral("CodFor");
    // No current account: an empty statement, never another account's.
    Data1->setRecordSource(QStringLiteral("select * from [PrimaNota] where [%1] = ?").arg(campo),
                           {isNull(chiave) ? QVariant(-1) : chiave});
    Data1->refresh();
    // Starts at zero, because an empty optional is kept for a balance that overflowed. It is
    // assigned after the reading, so a failed read leaves the zero.
    std::optional<Currency> saldo = Currency();
    QList<scadenze::Movimento> movimenti;
    try {
        if (Recordset *rs = Data1->recordset()) {
            movimenti = scadenze::leggiMovimenti(*rs);
            saldo = scadenze::saldoMovimenti(movimenti);
        }
    } catch (const DbError &) {
        // Unreadable movements: the balance of none.
    }
    // A balance that cannot be held shows nothing, never a wrapped figure.
    txtFields(contabilita::casellascheda::Saldo)->setText(saldo ? importo::mostra(*saldo) : QString());
    // Said once for an account and its movements, not at every page shown.
    const QString avviso = saldo ? QString() : saldoTroppoGrande(movimenti);
    // Key and message together identify what was told: the same account with the same message
    // stays silent, while another account or another movement named is told.
    const QString detto = chiave.toString() + QLatin1Char('\n') + avviso;
    if (!avviso.isEmpty() && detto != m_avvisato)
        MsgBox(avviso, vb::OKOnly | vb::Exclamation);
    // A balance that holds again clears the memory, so a later overflow is told even if its text
    // is the same.
    m_avvisato = avviso.isEmpty() ? QString() : detto;
}

void SchedaContabile::stampa()
{
    QList<scadenze::Movimento> movimenti;
    try {
        if (Recordset *rs = Data1->recordset())
            movimenti = scadenze::leggiMovimenti(*rs);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere i movimenti:\n") + e.message(), vb::Critical);
        return;
    }
    // An empty period prints its page all the same.
    if (!scadenze::saldoMovimenti(movimenti)) {
        // `stampaEstrattoConto` would refuse this list as well, but with a bare false, so the
        // reason is given here before it is called.
        MsgBox(saldoTroppoGrande(movimenti), vb::OKOnly | vb::Exclamation);
        return;
    }
    if (!objStampa)
        objStampa = std::make_unique<Stampa>();
    scadenze::stampaEstrattoConto(*objStampa, MargineSinistro, m_conto.tipo, m_conto.nome(), movimenti);
}

void SchedaContabile::riempi(Form *registro, QWidget *pagina)
{
    SchedaContabile *scheda = nullptr;
    SSTab *schede = nullptr;
    EvidenziaCampo *evidenzia = nullptr;
    // The callbacks keep the bare window pointer and run later, from `aggiorna` and `stampa`, so
    // the window has to live as long as the panel, which is a child of `pagina`.
    if (auto *c = qobject_cast<frmClienti *>(registro)) {
        scheda = new SchedaContabile(
            {scadenze::Conto::Cliente,
             [c] { return chiaveCorrente(c->datPrimaryRS, QStringLiteral("IdCliente")); },
             [c]() -> QString {
                 if (!c->datPrimaryRS->recordOnScreen())
                     return QString();
                 try {
                     Recordset *rs = c->datPrimaryRS->recordset();
                     const QString denominazione =
                         StrNonNull(rs->value(QStringLiteral("Denominazione"))).trimmed();
                     if (!denominazione.isEmpty())
                         return denominazione;
                     // Without a Denominazione the name is Cognome and Nome with a space between;
                     // the trim removes that space when either is empty.
                     return QString(StrNonNull(rs->value(QStringLiteral("Cognome"))) + QLatin1Char(' ') +
                                    StrNonNull(rs->value(QStringLiteral("Nome"))))
                         .trimmed();
                 } catch (const DbError &) {
                     return QString();
                 }
             }},
            pagina);
        schede = c->SSTab1;
        evidenzia = c->evidenziaCampo();
    } else if (auto *f = qobject_cast<frmFornitori *>(registro)) {
        // The supplier's data control and boxes belong to the inner `registro`. The name is the
        // text standing in the box, not the value of the record.
        scheda = new SchedaContabile(
            {scadenze::Conto::Fornitore,
             [f] { return chiaveCorrente(f->registro->datPrimaryRS, QStringLiteral("Codice")); },
             [f] { return f->registro->txtFields(registri::casellaregistro::Denominazione)->text(); }},
            pagina);
        schede = f->SSTab1;
        evidenzia = f->registro->evidenziaCampo();
    }
    if (!scheda)
        return;
    if (evidenzia)
        for (TextBox *t : scheda->txtFields.items())
            evidenzia->track(t);
    // A tab click reloads the statement whatever page it opens. With `scheda` as the context, Qt
    // drops the connection when the panel is destroyed.
    if (schede)
        QObject::connect(schede, &SSTab::click, scheda, [scheda](int) { scheda->aggiorna(); });
}
