#include "frmContratto.h"

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <iterator>

#include "ControlliComuni.h"
#include "DataControl.h"
#include "VitaRecord.h"
#include "Database.h"
#include "EvidenziaCampo.h"
#include "Fonts.h"
#include "VerificaCaselle.h"
#include "MsgBox.h"
#include "OrdineAcquisto.h"
#include "PraticaSnapshot.h"
#include "Recordset.h"
#include "RecordAltrove.h"
#include "Settings.h"
#include "Sfondo.h"

using namespace vendite::casellacontratto;

namespace {

const QColor kCiano(0x80, 0xFF, 0xFF); // &H00FFFF80&
const QColor kRossoScuro(0xC0, 0, 0);

struct Posto {
    int casella;
    QString etichetta;
    int riga, colonna, larghezza; // in the panel's grid
};

// The descriptions of the three additional costs a new contract proposes.
const std::pair<int, const char *> kSpeseProposte[] = {
    {Opzione1, "Spese I.P.T (veicolo nuovo)"}, {Opzione2, "Spese finanziamento"}, {Opzione3, "Spese varie"}};

// The record source of one contract, by its key.
const QString kUnContratto = QStringLiteral("select * from [Contratti] where [IdAcquisto] = ?");

} // namespace

frmContratto::frmContratto(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("frmContratto"));
    createControls();
    createDataControls();
    createConnections();
    caricaImmagini();
    // Made afresh, the window holds a new contract with its proposals; an
    // archive that cannot be read is told, and the window closes.
    try {
        nuovoContratto({});
    } catch (const DbError &e) {
        datPrimaryRS->raiseReadError(e);
    }
}

void frmContratto::createControls()
{
    setWindowTitle(QStringLiteral("Contratto"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kCiano);
    setPalette(pal);
    setAutoFillBackground(true);
    resizeTwips(19080, 10920);

    const QFont fontCasella = vbFont(QStringLiteral("Arial"), 9.75, true);
    const QFont fontEtichetta = vbFont(QStringLiteral("Arial"), 8.25, true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(tw(60), tw(60), tw(60), tw(60));
    layout->setSpacing(tw(60));

    int lunghezza[44] = {};
    int lunghezzaDocumento = 0;
    for (const vendite::CampoContratto &c : vendite::campiContratto())
        if (c.casella < 44)
            lunghezza[c.casella] = c.lunghezza;
        else if (c.casella == TipoDocumento)
            lunghezzaDocumento = c.lunghezza;
    lunghezza[Chiavi] = 10;
    // A number too long is refused as typed, never cut to another number.
    lunghezza[NContratto] = 0;

    const auto pannello = [&](const QString &nome, const QString &titolo, const QList<Posto> &posti) {
        auto *box = new QFrame(this);
        box->setObjectName(nome);
        box->setFrameShape(QFrame::StyledPanel);
        auto *g = new QGridLayout(box);
        g->setContentsMargins(tw(90), tw(60), tw(90), tw(60));
        g->setHorizontalSpacing(tw(90));
        g->setVerticalSpacing(0);
        if (!titolo.isEmpty()) {
            auto *t = new QLabel(titolo, box);
            t->setFont(fontEtichetta);
            g->addWidget(t, 0, 0, 1, 8);
        }
        for (const Posto &p : posti) {
            auto *l = new QLabel(p.etichetta, box);
            l->setFont(fontEtichetta);
            QWidget *campo;
            if (p.casella == TipoDocumento) {
                Combo1 = new QComboBox(box);
                Combo1->setObjectName(QStringLiteral("Combo1"));
                Combo1->setEditable(true);
                Combo1->addItems({QStringLiteral("Carta D'Identità"), QStringLiteral("Patente"),
                                  QStringLiteral("Passaporto")});
                Combo1->setCurrentIndex(-1);
                // No longer than the field holds: the archive would refuse it by the field's name.
                Combo1->lineEdit()->setMaxLength(lunghezzaDocumento);
                Combo1->setFont(fontCasella);
                campo = Combo1;
            } else {
                auto *t = new TextBox(box);
                t->setObjectName(arrayName(QStringLiteral("txtFields"), p.casella));
                t->setMaxLength(lunghezza[p.casella]);
                t->setFont(fontCasella);
                QPalette tp = t->palette();
                tp.setColor(QPalette::Text, p.casella == TotalePrezzo ? Qt::red : kRossoScuro);
                t->setPalette(tp);
                const QList<int> aDestra = {NContratto, Opzione1, Opzione2, Opzione3, Chiavi};
                if (aDestra.contains(p.casella) || vendite::caselleImporto().contains(p.casella) ||
                    p.casella == TotalePrezzo || p.casella == ImportoPermuta || p.casella == Acconto)
                    t->setAlignment(Qt::AlignRight);
                txtFields.add(p.casella, t);
                campo = t;
            }
            g->addWidget(l, 1 + 2 * p.riga, p.colonna, 1, p.larghezza);
            g->addWidget(campo, 2 + 2 * p.riga, p.colonna, 1, p.larghezza);
        }
        return box;
    };

    QFrame *testa = pannello(QStringLiteral("Picture1"), {},
                             {{NContratto, QStringLiteral("N° CONTRATTO"), 0, 0, 1},
                              {DataContratto, QStringLiteral("DATA CONTRATTO"), 0, 1, 1},
                              {LocalitaContratto, QStringLiteral("LOCALITA' CONTRATTO"), 0, 2, 2},
                              {Marca, QStringLiteral("VEICOLO"), 0, 4, 3},
                              {Colore, QStringLiteral("COLORE"), 0, 7, 1},
                              {Targa, QStringLiteral("TARGA"), 1, 0, 1},
                              {DataImmatricolazione, QStringLiteral("IMMATRICOLAZIONE"), 1, 1, 1},
                              {Chiavi, QStringLiteral("N° CHIAVI"), 1, 2, 1},
                              {Telaio, QStringLiteral("TELAIO"), 1, 3, 3}});
    QFrame *cliente = pannello(QStringLiteral("Picture4"), {},
                               {{Nominativo, QStringLiteral("NOMINATIVO CLIENTE"), 0, 0, 3},
                                {Natoil, QStringLiteral("DATA DI NASCITA"), 0, 3, 1},
                                {ComuneNascita, QStringLiteral("LUOGO DI NASCITA"), 0, 4, 2},
                                {Citta, QStringLiteral("CITTA' DI RESIDENZA"), 1, 0, 2},
                                {Domicilio, QStringLiteral("INDIRIZZO DI RESIDENZA"), 1, 2, 3},
                                {Cap, QStringLiteral("C.A.P."), 1, 5, 1},
                                {Provincia, QStringLiteral("PROV."), 1, 6, 1},
                                {Tel, QStringLiteral("TELEFONO"), 1, 7, 1},
                                {PIvaCliente, QStringLiteral("COD.FISC / P.IVA"), 2, 0, 2},
                                {TipoDocumento, QStringLiteral("TIPO DOCUMENTO"), 2, 2, 2},
                                {NDocumento, QStringLiteral("N° DOCUMENTO"), 2, 4, 1},
                                {RilasciatoIl, QStringLiteral("DATA RILASCIO"), 2, 5, 1},
                                {RilasciatoDa, QStringLiteral("ENTE RILASCIO"), 2, 6, 2}});
    QFrame *permuta = pannello(QStringLiteral("Picture6"), {},
                               {{VeicoloPermuta, QStringLiteral("VEICOLO PERMUTA"), 0, 0, 3},
                                {TargaPermuta, QStringLiteral("TARGA"), 0, 3, 1},
                                {KilometriPermuta, QStringLiteral("KILOMETRI"), 0, 4, 1}});
    QFrame *importi = pannello(QStringLiteral("Picture5"), {},
                               {{ImportoConcordato, QStringLiteral("IMPORTO CONCORDATO"), 0, 3, 1},
                                {Opzione1, QStringLiteral("SPESE AGGIUNTIVE"), 1, 0, 3},
                                {Opzione1Costo, QString(), 1, 3, 1},
                                {Opzione2, QString(), 2, 0, 3},
                                {Opzione2Costo, QString(), 2, 3, 1},
                                {Opzione3, QString(), 3, 0, 3},
                                {Opzione3Costo, QString(), 3, 3, 1},
                                {TotalePassaggio, QStringLiteral("IMPORTO PASSAGGIO"), 4, 3, 1},
                                {TotalePrezzo, QStringLiteral("TOTALE FORNITURA"), 5, 3, 1},
                                {ImportoPermuta, QStringLiteral("IMPORTO PERMUTA"), 6, 3, 1},
                                {Acconto, QStringLiteral("ACCONTO"), 7, 3, 1}});
    QFrame *note =
        pannello(QStringLiteral("Picture7"), {},
                 {{Nota1, QStringLiteral("1^ NOTA"), 0, 0, 1}, {Nota2, QStringLiteral("2^ NOTA"), 1, 0, 1}});
    auto *grigliaImporti = static_cast<QGridLayout *>(importi->layout());
    grigliaImporti->addWidget(note, 9, 0, 6, 3);
    // The purchase order prints from the boxes as shown; its button sits in
    // the free room under the notes, beside the deposit.
    cmdOrdine = new QPushButton(QStringLiteral("Stampa Ordine"), importi);
    cmdOrdine->setObjectName(QStringLiteral("cmdOrdine"));
    cmdOrdine->setFont(vbFont(QStringLiteral("Arial"), 8.25, true));
    cmdOrdine->setToolTip(QStringLiteral("Ordine d'acquisto, condizioni generali e consenso"));
    grigliaImporti->addWidget(cmdOrdine, 16, 0, 1, 1);
    grigliaImporti->setVerticalSpacing(tw(45)); // the notes' frame clear of the third cost
    // Wide descriptions and notes, a narrower amount column.
    for (int colonna = 0; colonna < 4; ++colonna)
        grigliaImporti->setColumnStretch(colonna, 1);
    txtFields(Chiavi)->setText(QStringLiteral("1"));

    // The payment terms take several lines: a TextBox shown over a memo.
    auto *pagamento = new QFrame(this);
    pagamento->setObjectName(QStringLiteral("Picture2"));
    pagamento->setFrameShape(QFrame::StyledPanel);
    auto *pg = new QVBoxLayout(pagamento);
    auto *lp = new QLabel(QStringLiteral("PAGAMENTO"), pagamento);
    lp->setFont(fontEtichetta);
    pg->addWidget(lp);
    m_pagamento = new QPlainTextEdit(pagamento);
    m_pagamento->setObjectName(arrayName(QStringLiteral("txtFields"), TipoPagamento));
    m_pagamento->setFont(fontCasella);
    m_pagamento->setTabChangesFocus(true);
    pg->addWidget(m_pagamento, 1);

    auto *centro = new QHBoxLayout;
    auto *sinistra = new QVBoxLayout;
    sinistra->addWidget(permuta);
    sinistra->addWidget(importi, 1);
    centro->addLayout(sinistra, 3);
    centro->addWidget(pagamento, 1);

    auto *barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("Picture3"));
    auto *bl = new QHBoxLayout(barra);
    bl->setContentsMargins(0, 0, 0, 0);
    const auto pulsante = [&](const QString &nome, const QString &testo) {
        auto *b = new QPushButton(testo, barra);
        b->setObjectName(nome);
        b->setMinimumHeight(tw(700));
        b->setFont(vbFont(QStringLiteral("Arial"), 9.75, true));
        bl->addWidget(b);
        return b;
    };
    cmdUpdate = pulsante(QStringLiteral("cmdUpdate"), QStringLiteral("Salva"));
    Command4 = pulsante(QStringLiteral("Command4"), QStringLiteral("Stampa Contratto"));
    Command7 = pulsante(QStringLiteral("Command7"), QStringLiteral("Uscita"));
    // The window's own order: the amounts to the deposit, the payment terms,
    // the buttons (the order's first, as the deposit's neighbour), and last
    // the notes and the keys they count.
    QWidget *ordine[] = {txtFields(Acconto), m_pagamento,      cmdOrdine,        cmdUpdate,        Command4,
                         Command7,           txtFields(Nota1), txtFields(Nota2), txtFields(Chiavi)};
    for (qsizetype i = 1; i < qsizetype(std::size(ordine)); ++i)
        tabDopo(ordine[i - 1], ordine[i]);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);

    // The logo is only printed (on the purchase order), never shown.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setVisible(false);

    layout->addWidget(testa);
    layout->addWidget(cliente);
    layout->addLayout(centro, 1);
    layout->addWidget(barra);

    for (const verificacaselle::Controllo &c : vendite::controlliContratto())
        if (txtFields.contains(c.casella))
            verificacaselle::dichiara(txtFields(c.casella), {c.nome, c.tipo, c.limiti});
}

void frmContratto::createDataControls()
{
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setDatabaseName(QStringLiteral("Tabelle.mdb"));
    Data1->setRecordSource(QStringLiteral("Intestazione"));
    Data1->setReadOnly(true);
    Data1->setVisible(false);

    // One contract at a time: the one the list hands over, or a new one.
    datPrimaryRS = new DataControl(this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setDatabaseName(QStringLiteral("Contratti.mdb"));
    datPrimaryRS->setRecordSource(kUnContratto, {0});
    datPrimaryRS->setVisible(false);
    for (const vendite::CampoContratto &c : vendite::campiContratto()) {
        if (c.casella == TipoPagamento)
            datPrimaryRS->bind(m_pagamento, c.campo);
        else if (c.casella == TipoDocumento)
            datPrimaryRS->bind(Combo1, c.campo);
        else
            datPrimaryRS->bind(txtFields(c.casella), c.campo);
    }
    datPrimaryRS->bind(Text1, QStringLiteral("IdAcquisto"));
    datPrimaryRS->setQuestion(QStringLiteral("Salvare ???"),
                              QStringLiteral("Il nuovo contratto non è stato salvato.\nSalvarlo ???"));
    datPrimaryRS->setSave([this] { return salva(); });
}

void frmContratto::caricaImmagini()
{
    const QDir cartella(Settings::instance().dataFolder());
    // Either picture may be missing: the window opens all the same.
    const QPixmap marchio(cartella.filePath(QStringLiteral("Marchio.bmp")));
    if (!marchio.isNull())
        Image1->setPixmap(marchio);
    const QPixmap sfondo = sfondoDati();
    for (const char *nome : {"Picture1", "Picture2", "Picture4", "Picture5", "Picture6", "Picture7"})
        if (auto *pannello = findChild<QFrame *>(QString::fromLatin1(nome)))
            applicaSfondo(pannello, sfondo);
    try {
        ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Verticale);
    } catch (...) {
        // No printer: the order tells it when it prints.
    }
}

vendite::TitolareDati frmContratto::titolare()
{
    vendite::TitolareDati t;
    try {
        Data1->refresh();
        if (!Data1->recordOnScreen())
            return t;
        Recordset *rs = Data1->recordset();
        const auto campo = [rs](const char *nome) {
            return rs->value(QString::fromUtf8(nome)).toString().trimmed();
        };
        t.citta = campo("Città");
        t.denominazione = campo("Ragione Sociale");
        if (t.denominazione.isEmpty())
            t.denominazione = campo("Nominativo");
        if (t.denominazione.isEmpty())
            t.denominazione = QString(campo("Cognome") + " " + campo("Nome")).trimmed();
    } catch (const DbError &) {
        // No company header: the town and the name stay empty.
    }
    return t;
}

void frmContratto::StampaOrdineAcquisto()
{
    if (!objStampa)
        ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Verticale);
    vendite::DatiOrdine d;
    d.contratto = dati();
    d.cittaAzienda = titolare().citta;
    d.oggi = QDate::currentDate();
    d.logo = marchioAttuale();
    d.ditta = emittenteDellaDitta();
    d.margineSinistro = MargineSinistro;
    d.larghezzaUtile = LarghezzaUtile;
    vendite::StampaOrdineAcquisto(*objStampa, d);
    StampaCondizioniGenerali();
}

void frmContratto::stampaOrdine()
{
    // Only a stored contract reaches paper, as for the contract document.
    if (!memorizzatoPerStampa())
        return;
    // What is printed is checked as Salva checks it.
    if (!verifica(nullptr))
        return;
    try {
        StampaOrdineAcquisto();
    } catch (const std::exception &e) {
        MsgBox(QStringLiteral("Ordine d'acquisto non stampato:\n") + QString::fromLocal8Bit(e.what()),
               vb::Critical);
    }
}

void frmContratto::StampaCondizioniGenerali()
{
    vendite::DatiOrdine d;
    d.contratto = dati();
    d.oggi = QDate::currentDate();
    vendite::StampaCondizioniGenerali(*objStampa, d);
    // The consent follows the printout whether or not it reached its output.
    ApriConsenso();
}

void frmContratto::ApriConsenso()
{
    CompilaDocumento(QStringLiteral("Consenso.Rtf"),
                     sostituzioniConsenso(dati(), titolare(), QDate::currentDate()));
}

void frmContratto::createConnections()
{
    m_evidenzia = new EvidenziaCampo(this, EvidenziaCampo::azzurro());
    for (TextBox *t : txtFields.items()) {
        m_evidenzia->track(t);
        t->installEventFilter(this);
    }
    m_evidenzia->track(m_pagamento);
    m_pagamento->installEventFilter(this);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { salva(); });
    connect(Command4, &QPushButton::clicked, this, [this] { stampaContratto(); });
    connect(Command7, &QPushButton::clicked, this, [this] { unload(); });
    connect(cmdOrdine, &QPushButton::clicked, this, &frmContratto::stampaOrdine);
    // The keys count lives only in the first note: typing it writes the sentence.
    connect(txtFields(Chiavi), &QLineEdit::textEdited, this,
            [this](const QString &chiavi) { txtFields(Nota1)->setText(vendite::notaChiavi(chiavi)); });
    connect(datPrimaryRS, &DataControl::statoCambiato, this, &frmContratto::secondoLoStato);
    secondoLoStato();
}

void frmContratto::secondoLoStato()
{
    const StatoRecord stato = datPrimaryRS->stato();
    const bool memorizzato = stato == StatoRecord::Consultazione || stato == StatoRecord::InModifica;
    // Salva stores what was typed; only a stored contract reaches its document;
    // a new one is left by Salva or the close box, as it was made.
    cmdUpdate->setEnabled(stato == StatoRecord::Nuovo || stato == StatoRecord::InModifica);
    Command4->setEnabled(memorizzato);
    Command7->setEnabled(stato != StatoRecord::Nuovo);
    // No contract: the keys' count has no note to write.
    txtFields(Chiavi)->setReadOnly(stato == StatoRecord::Nessuno);
}

bool frmContratto::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        lasciaCasella();
    else if (event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && watched != m_pagamento) {
            const int casella = txtFields.indexOf(static_cast<TextBox *>(watched));
            if (casella >= 0) {
                invio(casella);
                return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

void frmContratto::invio(int casella)
{
    switch (casella) {
    case NContratto:
        txtFields(Marca)->setFocus(Qt::TabFocusReason);
        break;
    case Marca:
        txtFields(Targa)->setFocus(Qt::TabFocusReason);
        break;
    case Targa:
        if (cmdUpdate->isEnabled())
            cmdUpdate->setFocus(Qt::TabFocusReason);
        break;
    case TargaPermuta:
        focusNextChild();
        break;
    default:
        break;
    }
}

void frmContratto::lasciaCasella()
{
    // No contract on screen: nothing to work out.
    if (datPrimaryRS->stato() == StatoRecord::Nessuno)
        return;
    // The box left shows its amount in its form already (its declaration);
    // a total worked out on a contract nobody typed into is no change.
    if (const std::optional<QString> totale = totaleContratto(dati()))
        datPrimaryRS->recompute([&] { txtFields(TotalePrezzo)->setText(*totale); });
}

int frmContratto::idAcquisto() const
{
    const Recordset *rs = datPrimaryRS->openedRecordset();
    if (!rs || recordaltrove::senzaRecord(*datPrimaryRS) || rs->editMode() == EditMode::Add || rs->bof() ||
        rs->eof())
        return 0;
    try {
        return int(rs->value(QStringLiteral("IdAcquisto")).toLongLong());
    } catch (const DbError &) {
        return 0;
    }
}

vendite::DatiContratto frmContratto::dati() const
{
    vendite::DatiContratto d;
    d.idAcquisto = idAcquisto();
    for (int i : txtFields.indexes())
        d[i] = txtFields(i)->text();
    d[TipoPagamento] = m_pagamento->toPlainText();
    d[TipoDocumento] = Combo1->currentText();
    return d;
}

void frmContratto::scrivi(const vendite::DatiContratto &d)
{
    for (auto it = d.caselle.cbegin(); it != d.caselle.cend(); ++it) {
        if (it.key() == TipoPagamento) {
            if (m_pagamento->toPlainText() != it.value())
                m_pagamento->setPlainText(it.value());
        } else if (it.key() == TipoDocumento) {
            if (Combo1->currentText() != it.value())
                Combo1->setCurrentText(it.value());
        } else if (TextBox *box = txtFields(it.key())) {
            const QString testo = verificacaselle::mostrato(box, it.value());
            if (testo == box->text())
                mostraValore(box, testo);
            else
                box->setText(testo);
        }
    }
}

bool frmContratto::lascia()
{
    // Left from another window (a dossier, the list): the question comes
    // with the contract it is about.
    if (isVisible() && datPrimaryRS->qualcosaDigitato())
        mostraPerChiedere();
    return datPrimaryRS->leaveRecord(DataAction::Bookmark);
}

bool frmContratto::apriDaPratica(const PraticaSnapshot &pratica)
{
    if (!lascia())
        return false;
    qint64 numero = 1;
    try {
        numero = vendite::prossimoNumeroContratto(*Database::open(QStringLiteral("Contratti.mdb")));
    } catch (const DbError &) {
        // The number is given again when the contract is stored.
    }
    vendite::DatiContratto d =
        vendite::contrattoDaPratica(pratica, titolare().citta, numero, QDate::currentDate());
    d[Chiavi] = txtFields(Chiavi)->text();
    d[Nota1] = vendite::notaChiavi(d[Chiavi]);
    if (!nuovoContratto(d))
        return false;
    m_numeroProposto = d[NContratto];
    return true;
}

bool frmContratto::nuovoContratto(vendite::DatiContratto d)
{
    for (const auto &[casella, testo] : kSpeseProposte)
        if (d.caselle.value(casella).isEmpty())
            d[casella] = QString::fromUtf8(testo);
    // Every field the contract holds, the empty ones too.
    for (const vendite::CampoContratto &c : vendite::campiContratto())
        if (!d.caselle.contains(c.casella))
            d[c.casella] = QString();
    if (!iniziaNuovo(*datPrimaryRS))
        return false;
    scrivi(d);
    m_numeroProposto.reset();
    // The proposals are nobody's typing: untouched, a way out drops them.
    datPrimaryRS->markClean();
    return true;
}

bool frmContratto::apriContratto(int id)
{
    if (!lascia())
        return false;
    QVariant trovato;
    try {
        trovato =
            Database::open(QStringLiteral("Contratti.mdb"))
                ->scalar(QStringLiteral("select count(*) from [Contratti] where [IdAcquisto] = ?"), {id});
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere il contratto:\n") + e.message(), vb::Critical);
        return false;
    }
    if (trovato.toInt() == 0) {
        MsgBox(QStringLiteral("Contratto non trovato !!!"), vb::Exclamation);
        return false;
    }
    datPrimaryRS->setRecordSource(kUnContratto, {id});
    datPrimaryRS->refresh();
    m_numeroProposto.reset();
    return datPrimaryRS->recordOnScreen();
}

bool frmContratto::verifica(vendite::DatiContratto *verificato)
{
    lasciaCasella();
    vendite::DatiContratto d = dati();
    int errata = -1;
    if (const std::optional<QString> errore = vendite::verificaContratto(d, &errata)) {
        MsgBox(*errore, vb::Exclamation);
        if (txtFields.contains(errata))
            verificacaselle::vaiAllaCasella(txtFields(errata));
        return false;
    }
    // A stored contract keeps a number no other contract holds; a new one
    // takes its number when it is stored, unless the operator typed one
    // over the proposal: that one is kept, and checked alike.
    if (d.idAcquisto > 0 || vendite::numeroDigitatoSopraProposta(d, m_numeroProposto)) {
        std::optional<QString> rifiuto;
        try {
            rifiuto = vendite::rifiutoNumeroContratto(*Database::open(QStringLiteral("Contratti.mdb")), d);
        } catch (const DbError &e) {
            rifiuto = QStringLiteral("Il contratto non è stato salvato:\n") + e.message();
        }
        if (rifiuto) {
            MsgBox(*rifiuto, vb::Exclamation);
            txtFields(NContratto)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    if (verificato)
        *verificato = d;
    return true;
}

bool frmContratto::salva()
{
    if (recordaltrove::senzaRecord(*datPrimaryRS)) {
        MsgBox(QStringLiteral("Il contratto è stato cancellato: non c'è nulla da salvare !!!"),
               vb::Exclamation);
        return false;
    }
    const StatoRecord stato = datPrimaryRS->stato();
    // A stored contract nobody changed has nothing to store.
    if (stato != StatoRecord::Nuovo && stato != StatoRecord::InModifica)
        return false;
    // Dates, amounts, the total and the number are checked before the
    // question: a wrong box is named and everything typed stays.
    vendite::DatiContratto verificato;
    if (!verifica(&verificato))
        return false;
    if (MsgBox(QStringLiteral("Posso effettuare il contratto definitivo ???"), vb::YesNo | vb::Question) !=
        vb::Yes) {
        // The stored contract stays as it was, shown as stored; a new one is
        // given up, the window back on what it showed before it.
        datPrimaryRS->scartaDigitato();
        return false;
    }
    const bool nuovo = stato == StatoRecord::Nuovo;
    const std::optional<QString> proposto = m_numeroProposto;
    int id = verificato.idAcquisto;
    // What is stored is what the checks read, in its stored form.
    scrivi(verificato);
    const bool salvato = datPrimaryRS->saveThrough(
        QStringLiteral("Il contratto non è stato salvato:\n%1"), [&](const std::function<void()> &store) {
            const DatabasePtr db = datPrimaryRS->recordset()->database();
            Database::Transaction transazione(*db);
            std::optional<vendite::DatiContratto> prima;
            if (nuovo)
                txtFields(NContratto)->setText(vendite::numeroDelNuovoContratto(*db, verificato, proposto));
            else
                prima = vendite::leggiContratto(*db, id);
            store();
            if (Recordset *rs = datPrimaryRS->recordset(); nuovo && rs) {
                rs->setBookmark(rs->lastModified());
                id = int(rs->value(QStringLiteral("IdAcquisto")).toLongLong());
            }
            if (prima)
                if (const std::optional<vendite::DatiContratto> dopo = vendite::leggiContratto(*db, id))
                    vendite::portaDocumentoContratto(*db, *prima, *dopo);
            transazione.commit();
        });
    if (!salvato)
        return false;
    m_numeroProposto.reset();
    // The stored contract is the one the window holds from now on.
    if (nuovo) {
        datPrimaryRS->setRecordSource(kUnContratto, {id});
        datPrimaryRS->refresh();
    }
    if (Command4->isEnabled())
        Command4->setFocus(Qt::OtherFocusReason);
    return true;
}

bool frmContratto::memorizzatoPerStampa()
{
    if (recordaltrove::senzaRecord(*datPrimaryRS)) {
        MsgBox(QStringLiteral("Il contratto è stato cancellato: non c'è nulla da stampare !!!"),
               vb::Exclamation);
        return false;
    }
    // What was typed since is stored first or given up, as the operator
    // says, never printed unstored.
    if (isVisible() && (datPrimaryRS->stato() == StatoRecord::Nuovo || datPrimaryRS->qualcosaDigitato()))
        mostraPerChiedere();
    return datPrimaryRS->storedForPrint() && idAcquisto() > 0;
}

bool frmContratto::stampaContratto()
{
    // The document is the stored contract.
    if (!memorizzatoPerStampa())
        return false;
    const vendite::DatiContratto d = dati();
    return CompilaDocumento(QStringLiteral("Contratto.rtf"), vendite::sostituzioniContratto(d),
                            vendite::nomeDocumentoContratto(d));
}
