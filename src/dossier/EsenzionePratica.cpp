#include "EsenzionePratica.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DataControl.h"
#include "Esenzione.h"
#include "MsgBox.h"
#include "PraticaSnapshot.h"
#include "frmPratica.h"

namespace {

void inserisci(frmPratica *w, bool vendita)
{
    if (!w->datPrimaryRS()->hasCurrentRecord() ||
        w->datPrimaryRS()->recordset()->editMode() == EditMode::Add) {
        MsgBox(QStringLiteral("Salvare la pratica prima di inserirla in esenzione !!!"), vb::Exclamation);
        return;
    }
    Recordset *rs = w->datPrimaryRS()->recordset();
    const PraticaSnapshot s = w->snapshot();
    DatiPraticaEsenzione p;
    p.idPratica = rs->value(QStringLiteral("IdPratica")).toLongLong();
    p.targa = s.targa;
    p.categoria = s.categoria;
    p.scadenzaEsenzione = s.dataScadenzaEsenzione;
    p.dataAttoAcquisto = s.dataFatturaAcquisto;
    p.protocolloAcquisto = s.repertorioAcquisto;
    p.cfNotaio = s.cfNotaio;
    p.scadenzaComunicazione = s.dataScadenzaComunicazione;
    p.dataAttoVendita = s.dataRepertorioNotaio;
    p.repertorioVendita = s.repertorioNotaio;
    p.provinciaCliente = s.provIntestatario;
    p.codiceFiscaleCliente = s.codFiscIntestatario;
    p.partitaIvaCliente = s.pIvaIntestatario;
    const auto domanda = [](const QString &testo, const QString &titolo) {
        return MsgBox(testo, vb::YesNo | vb::Question, titolo) == vb::Yes;
    };
    const EsitoVoce esito = vendita ? inserisciVendita(p, domanda) : inserisciAcquisto(p, domanda);
    if (!esito.messaggio.isEmpty())
        MsgBox(esito.messaggio, esito.memorizzata ? vb::OKOnly : vb::Exclamation);
}

} // namespace

void collegaEsenzione(frmPratica *w)
{
    QObject::connect(w->cmdInserisciEsenzione(), &QPushButton::clicked, w, [w] { inserisci(w, false); });
    QObject::connect(w->cmdComunicazioneVendita(), &QPushButton::clicked, w, [w] { inserisci(w, true); });
}
