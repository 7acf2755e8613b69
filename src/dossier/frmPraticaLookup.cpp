// The dossier window's look-ups: type-ahead on the registers, the place,
// customer and fiscal-code pickers, and the trade-in as a new dossier.
#include "frmPratica.h"

#include <QLineEdit>
#include <QPalette>

#include "DataControl.h"
#include "Database.h"
#include "MsgBox.h"
#include "PraticaLogic.h"
#include "Recordset.h"
#include "SqlTranslate.h"
#include "ClienteScelto.h"
#include "frmCercaCliente.h"
#include "frmCercaLocalita.h"
#include "frmCodiceFiscale.h"
#include "VerificaCaselle.h"

namespace {

void coloraTesto(QLineEdit *box, const QColor &colore)
{
    QPalette p = box->palette();
    if (p.color(QPalette::Text) == colore)
        return;
    p.setColor(QPalette::Text, colore);
    box->setPalette(p);
}

// Writes the opener's set-up into a picker: its list, its mode and its place.
bool preparaPicker(Form *picker, const RicercaPicker &ricerca, int left, int top)
{
    // Every picker lists its rows in its data control "Data1".
    auto *righe = picker->control<DataControl>(QStringLiteral("Data1"));
    if (!righe)
        return false;
    righe->setRecordSource(ricerca.sql, ricerca.valori);
    righe->refresh();
    picker->moveTwips(left, top);
    return true;
}

} // namespace

void frmPratica::apriRegistri()
{
    auto apri = [this](const QString &box) {
        const pratica::RegistroTypeAhead *r = pratica::registroPer(box);
        try {
            auto db = Database::open(r->database);
            std::shared_ptr<Recordset> rs = db->openRecordset(r->tabella, RecordsetType::Table);
            rs->setIndex(r->indice);
            m_registri.insert(box, rs);
        } catch (const DbError &) {
            // Without its register the box is typed freely.
        }
    };
    for (const QString &box : pratica::caselleTypeAhead())
        apri(box);
}

void frmPratica::typeAhead(QLineEdit *box)
{
    const QString name = box->objectName();
    const QString s = box->text().trimmed();
    const pratica::RegistroTypeAhead *registro = pratica::registroPer(name);
    if (s.isEmpty() || !registro) {
        coloraTesto(box, Qt::black);
        m_tag.insert(box, s);
        return;
    }
    const pratica::EsitoTypeAhead esito =
        pratica::typeAhead(m_registri.value(name).get(), *registro, box->text(), m_tag.value(box));
    if (esito.completa) {
        box->setText(esito.testo);
        box->setSelection(esito.inizioSelezione, esito.testo.size() - esito.inizioSelezione);
        for (const auto &[casella, valore] : esito.valori)
            if (auto *b = control<QLineEdit>(casella))
                b->setText(valore);
    }
    coloraTesto(box, esito.rosso ? QColor(128, 0, 0) : QColor(Qt::black));
    m_tag.insert(box, s);
}

void frmPratica::cercaLocalita(int modo)
{
    using namespace casellapratica;
    static const Numero citta[] = {CittaFornitore, CittaRivenditore, CittaIntestatario, CittaAgenzia,
                                   CittaPermuta};
    if (modo < 1 || modo > 5)
        return;
    frmCercaLocalita *picker = form<frmCercaLocalita>();
    const bool pronto = preparaPicker(picker,
                                      ricercaPicker(QStringLiteral("Codici"), {QStringLiteral("Località")},
                                                    casella(citta[modo - 1])->text()),
                                      3200, 4000);
    if (!pronto)
        return;
    if (auto *t1 = picker->control<QLineEdit>(QStringLiteral("Text1")))
        t1->setText(QString::number(modo));
    picker->mostraDavanti();
}

void frmPratica::cercaCliente()
{
    // The empty mode is the dossier's: written at every launch, so that a
    // picker left open by another window copies into this one.
    form<frmCercaCliente>()->cercaPer(
        this, [this](const registri::ClienteScelto &cliente) { intestaA(cliente); },
        QStringList{QStringLiteral("PIva"), QStringLiteral("CFisc")},
        casellapratica::testoCasella(this, casellapratica::PIvaIntestatario), 3200, 3000);
}

void frmPratica::intestaA(const registri::ClienteScelto &cliente)
{
    namespace C = casellapratica;
    const bool privato = cliente.privato();
    const QPair<QString, QString> valori[] = {
        {C::IntCognome, privato ? cliente.cognome : cliente.denominazione},
        {C::IntNome, privato ? cliente.nome : QString()},
        {C::CodIntestatario, cliente.idCliente},
        {C::nome(C::IndirizzoIntestatario), cliente.indirizzo},
        {C::nome(C::CittaIntestatario), cliente.citta},
        {C::nome(C::CapIntestatario), cliente.cap},
        {C::nome(C::ProvIntestatario), cliente.provincia},
        {C::nome(C::TelIntestatario), cliente.telefono},
        {C::NascitaIntestatario, cliente.dataNascita},
        {C::LuogoIntestatario, cliente.luogoNascita},
        {C::CodFiscIntestatario, cliente.codiceFiscale},
        {C::PIvaIntestatario, cliente.partitaIva},
    };
    for (const auto &[casella, testo] : valori)
        C::scrivi(this, casella, testo);
}

void frmPratica::trovaCodiceFiscale()
{
    // Mode "1": "&Elabora" also copies the code into the supplier's tax code.
    form<frmCodiceFiscale>()->apri(QStringLiteral("1"));
}

void frmPratica::aggiungiComeNuovaPratica()
{
    // No trade-in on the dossier (a new one nobody typed into among them):
    // nothing to add, and nothing is asked.
    if (pratica::senzaPermuta(pratica::datiPermuta(snapshot())))
        return;
    // What the new dossier would leave out is refused first, as the dossier's own save refuses it.
    const pratica::EsitoCaselle controllo = pratica::controllaPermuta(
        [this](const QString &box) { return casellapratica::testoCasella(this, box); });
    if (!controllo.ok) {
        MsgBox(controllo.messaggio, vb::OKOnly | vb::Exclamation, QStringLiteral("Nuova Pratica"));
        verificacaselle::vaiAllaCasella(control<QWidget>(controllo.box));
        return;
    }
    if (MsgBox(QStringLiteral("Vuoi aggiungere questi dati come nuova pratica ???"), vb::YesNo | vb::Question,
               QStringLiteral("Nuova Pratica")) != vb::Yes)
        return;
    const pratica::DatiPermuta dati = pratica::datiPermuta(snapshot());
    DataControl *praticheDati = controlloDati(Dati::Pratiche);
    QString errore;
    auto ricorda = connect(praticheDati, &DataControl::error, this,
                           [&errore](int, const QString &message, int *) { errore = message; });
    try {
        praticheDati->setRecordSource(QStringLiteral("select * from [Pratica]"));
        praticheDati->refresh();
        Recordset *rs = praticheDati->recordset();
        if (!rs)
            throw DbError(errore.isEmpty() ? QStringLiteral("archivio delle pratiche non disponibile")
                                           : errore);
        pratica::aggiungiPermuta(*rs, dati, QDate::currentDate());
        praticheDati->refresh();
    } catch (const DbError &e) {
        disconnect(ricorda);
        MsgBox(QStringLiteral("La pratica NON è stata aggiunta:\n%1").arg(e.message()),
               vb::OKOnly | vb::Critical, QStringLiteral("Nuova Pratica"));
        return;
    }
    disconnect(ricorda);
    // The list behind the dossier shows the new one.
    aggiornaListe(true);
    MsgBox(QStringLiteral("PRATICA AGGIUNTA !!!!!"), vb::OKOnly);
}
