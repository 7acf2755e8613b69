#include "EsenzionePratica.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DataControl.h"
#include "Esenzione.h"
#include "MsgBox.h"
#include "frmPratica.h"

namespace {

void inserisci(frmPratica *w, bool vendita)
{
    Recordset *rs = w->datPrimaryRS()->recordset();
    if (!rs || rs->eof() || rs->bof() || rs->editMode() == EditMode::Add) {
        MsgBox(QStringLiteral("Salvare la pratica prima di inserirla in esenzione !!!"), vb::Exclamation);
        return;
    }
    DatiPraticaEsenzione p;
    p.idPratica = rs->value(QStringLiteral("IdPratica")).toLongLong();
    p.targa = w->txtFields(27)->text();
    p.categoria = w->Combo(1)->currentText();
    p.scadenzaEsenzione = w->txtFields(72)->text();
    p.dataAttoAcquisto = w->txtFields(60)->text();
    p.protocolloAcquisto = w->txtFields(41)->text();
    p.cfNotaio = w->Text(14)->text();
    p.scadenzaComunicazione = w->txtFields(88)->text();
    p.dataAttoVendita = w->txtFields(84)->text();
    p.repertorioVendita = w->txtFields(48)->text();
    p.provinciaCliente = w->txtFields(30)->text();
    p.codiceFiscaleCliente = w->txtCodiceFiscale()->text();
    p.partitaIvaCliente = w->Text(12)->text();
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
    QObject::connect(w->Command(8), &QPushButton::clicked, w, [w] { inserisci(w, false); });
    QObject::connect(w->Command(15), &QPushButton::clicked, w, [w] { inserisci(w, true); });
}
