#include "FormFattura.h"
#include "FormFatturaParti.h"

#include "AggiungiScadenze.h"
#include "CancellazioneFattura.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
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
#include "NumerazioneFattura.h"
#include "PaginaFatturaPratica.h"
#include "Parse.h"
#include "RateFattura.h"
#include "Recordset.h"
#include "VerificaCaselle.h"
#include "VitaRecord.h"
#include "Stampa.h"
#include "VenditaPratica.h"
#include "ClienteScelto.h"
#include "ControlloFattura.h"
#include "frmCercaCliente.h"

using namespace registrifatture;

using namespace fatture;

// The plate look-up: the boxes it fills and what it asks the operator.

using namespace formfattura;

void FormFattura::ricercaTarga()
{
    if (m_stato == Stato::Consultazione || m_inRicerca)
        return;
    // The look-up knows one line: an invoice of the dossier's tab keeps its own.
    if (m_stato == Stato::Modifica && m_righePratica)
        return;
    // Only the invoice's own type runs: the code it carries, or the one Aggiungi gave it.
    const RegolaSezione *regola = sezioneDelTipo(m_config.sezioni, Tipo->text());
    if (!regola)
        return;
    // The box left again with the plate it was looked up with: nothing is
    // written or cleared, so what the operator typed since stays.
    const QString targa = chiaveRicerca(txtFields(casellafattura::Targa)->text());
    if (m_ricercaFatta && m_ricercaFatta->tipo == regola->codice && m_ricercaFatta->targa == targa) {
        if (m_ricercaFatta->focusImponibile)
            saltaAImponibile();
        return;
    }
    m_inRicerca = true;

    ContestoRicerca ctx;
    std::shared_ptr<Database> pratiche, noleggio, registro;
    try {
        pratiche = Database::open(kPratiche);
        noleggio = Database::open(kNoleggio);
        if (Recordset *rs = datPrimaryRS->recordset()) {
            registro = rs->database();
            if (m_stato == Stato::Modifica)
                ctx.fatturaCorrente = rs->bookmark();
        }
    } catch (const DbError &e) {
        ++m_messaggiRicerca;
        MsgBox(QStringLiteral("Impossibile cercare la targa:\n") + e.message(), vb::Critical);
        m_inRicerca = false;
        return;
    }
    ctx.pratiche = pratiche.get();
    ctx.noleggio = noleggio.get();
    ctx.registro = registro.get();
    ctx.tabellaRegistro = m_config.tabella();
    ctx.registroFatture = m_config.registro;
    ctx.aggiunta = m_stato == Stato::Aggiunta;
    ctx.ingressi = ingressiTotali();

    Interazione io = interazioneRicerca();
    arrotondaImporti();
    CaselleFattura c = caselle();
    const int detti = m_messaggiRicerca;
    const EsitoRicerca esito = eseguiRicerca(*regola, ctx, c, io);
    // Only a look-up that filled the boxes is not run again: one declined or
    // with no choice made asks again.
    if (esito.stato == EsitoRicerca::Stato::Compilata)
        m_ricercaFatta = RicercaFatta{regola->codice, targa, esito.focusImponibile,
                                      regola->sezione == Sezione::Noleggio && m_messaggiRicerca > detti};
    else
        m_ricercaFatta.reset();
    applicaRicerca(esito, c);
    m_inRicerca = false;
}

// How the look-up speaks to the operator: its warnings, refusals and
// questions, and the choice among dossiers with one plate.
Interazione FormFattura::interazioneRicerca()
{
    Interazione io;
    m_targaNonTrovata.clear();
    io.avvisa = [this](const QString &t) {
        if (t == messaggioTargaNonTrovata())
            m_targaNonTrovata = chiaveRicerca(txtFields(casellafattura::Targa)->text());
        ++m_messaggiRicerca;
        MsgBox(t, vb::OKOnly | vb::Exclamation);
    };
    io.rifiuta = [this](const QString &t) {
        ++m_messaggiRicerca;
        MsgBox(t, vb::OKOnly);
    };
    // Invoicing again what was invoiced is never the answer Enter gives.
    io.chiedi = [this](const QString &t) {
        ++m_messaggiRicerca;
        return MsgBox(t, vb::YesNo | vb::Question | vb::DefaultButton2) == vb::Yes;
    };
    io.scegli = [this](const QList<PraticaTrovata> &trovate) {
        ++m_messaggiRicerca;
        QString elenco;
        for (int i = 0; i < trovate.size(); ++i) {
            const PraticaTrovata &p = trovate.at(i);
            elenco += QStringLiteral("\n%1) Pratica n° %2 - %3 %4 - %5 %6")
                          .arg(i + 1)
                          .arg(p.pratica.numRif, p.pratica.marca, p.pratica.modello, p.pratica.intCognome,
                               p.pratica.intNome);
        }
        // A number of no row is asked again, saying which rows there are;
        // Annulla, or nothing written, gives up.
        QString risposta = QStringLiteral("1");
        for (;;) {
            risposta =
                InputBox(QStringLiteral("Più pratiche hanno questa targa: scrivere il numero della riga da "
                                        "fatturare.") +
                             elenco,
                         QStringLiteral("Scelta pratica"), risposta);
            if (risposta.trimmed().isEmpty())
                return -1;
            bool ok = false;
            const int riga = risposta.trimmed().toInt(&ok);
            if (ok && riga >= 1 && riga <= trovate.size())
                return riga - 1;
            MsgBox(QStringLiteral("Nessuna riga ha il numero %1: scrivere un numero da 1 a %2 !!!")
                       .arg(risposta.trimmed())
                       .arg(trovate.size()),
                   vb::OKOnly | vb::Exclamation);
        }
    };
    return io;
}

// What the look-up's outcome does to the window: the boxes it filled, the
// dossier it found, or what it had filled taken back.
void FormFattura::applicaRicerca(const EsitoRicerca &esito, CaselleFattura &c)
{
    using S = EsitoRicerca::Stato;
    switch (esito.stato) {
    case S::Compilata:
        scriviCaselle(c);
        m_compilate = c;
        m_pratica = esito.praticaIndividuata;
        if (esito.praticaPrezzo)
            m_praticaPrezzo = esito.praticaPrezzo;
        if (const auto &p = esito.praticaIndividuata ? esito.praticaIndividuata : esito.praticaPrezzo) {
            Data1->setRecordSource(QStringLiteral("select * from [Pratica] where [IdPratica] = ?"),
                                   {p->pratica.idPratica});
            Data1->refresh();
        }
        if (esito.focusImponibile)
            saltaAImponibile();
        break;
    case S::Rifiutata:
        annullaInSospeso();
        break;
    case S::NonTrovata:
        if (m_compilate) {
            togliDatiCompilati(*m_compilate, c);
            scriviCaselle(c);
            m_compilate.reset();
        }
        m_pratica.reset();
        break;
    case S::Rinuncia:
        m_pratica.reset();
        break;
    case S::NessunaAzione:
        break;
    }
}

void FormFattura::saltaAImponibile()
{
    if (m_fuocoDoveCliccato || m_targaLasciataIndietro)
        return;
    const QString targa = chiaveRicerca(txtFields(casellafattura::Targa)->text());
    if (m_targaDelSalto != targa) {
        m_targaDelSalto = targa;
        Text3->setFocus(Qt::OtherFocusReason);
    }
}

void FormFattura::lasciaTarga(Qt::FocusReason motivo)
{
    // Qt names the box the operator clicked before the plate box hears it is left.
    const QPointer<QWidget> dove = QApplication::focusWidget();
    const QString targa = chiaveRicerca(txtFields(casellafattura::Targa)->text());
    if (!targa.isEmpty() && targa == m_targaNonTrovata)
        return;
    m_fuocoDoveCliccato = motivo == Qt::MouseFocusReason;
    m_targaLasciataIndietro = motivo == Qt::BacktabFocusReason;
    // Without a plate the look-up only puts the type's defaults: no work to ask about.
    const bool intatta =
        !datPrimaryRS->touched() && txtFields(casellafattura::Targa)->text().trimmed().isEmpty();
    const int messaggi = m_messaggiRicerca;
    ricercaTarga();
    // Salva pressed to leave the box: what the look-up said answers that
    // press, and the operator reads the boxes before saving.
    m_salvaDaFermare = dove == cmdAggiorna && m_messaggiRicerca != messaggi;
    if (intatta && m_stato != Stato::Consultazione)
        datPrimaryRS->markClean();
    const bool clic = m_fuocoDoveCliccato;
    m_fuocoDoveCliccato = false;
    m_targaLasciataIndietro = false;
    // A message of the look-up takes the focus while it is shown: it goes back where the click put it.
    if (clic && dove && dove != txtFields(casellafattura::Targa) && isAncestorOf(dove) && dove->isEnabled() &&
        dove->isVisible() && QApplication::focusWidget() != dove)
        dove->setFocus(Qt::MouseFocusReason);
}
