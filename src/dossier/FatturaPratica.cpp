#include "FatturaPratica.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>
#include <stdexcept>

#include "DataControl.h"
#include "RegistriFatture.h"
#include "Database.h"
#include "Emittente.h"
#include "Format.h"
#include "Parse.h"
#include "Generale.h"
#include "Importo.h"
#include "CasellePratica.h"
#include "RegoleImporti.h"
#include "TabellaTipi.h"
#include "PraticaSnapshot.h"
#include "MsgBox.h"
#include "NumerazioneFattura.h"
#include "Recordset.h"
#include "RicercaTarga.h"
#include "Stampa.h"
#include "StampaFatturaPratica.h"
#include "VenditaPratica.h"
#include "frmPratica.h"
#include "VerificaCaselle.h"

using namespace registrifatture;

namespace fatturapratica {

namespace {

// An amount box of the invoice that holds no amount, in the one wording of
// a refused box.
QString importoNonValido(const QString &casella, const QString &testo)
{
    return verificacaselle::messaggio(verificacaselle::Tipo::ImportoConSegno, casella, testo);
}

// The five prices added up; nullopt when one holds no amount or the sum
// cannot be held (then `oltre` is the row that took it beyond).
std::optional<Currency> somma(const std::array<QString, 5> &prezzi, std::optional<int> *oltre = nullptr)
{
    Currency totale;
    for (int i = 0; i < 5; ++i) {
        const std::optional<Currency> c = importo::leggi(prezzi[size_t(i)]);
        if (!c)
            return std::nullopt;
        const std::optional<Currency> nuovo = importo::somma(totale, *c);
        if (!nuovo) {
            if (oltre)
                *oltre = i;
            return std::nullopt;
        }
        totale = *nuovo;
    }
    return totale;
}

} // namespace

std::optional<int> rigaOltreIlLimite(const std::array<QString, 5> &prezzi)
{
    std::optional<int> oltre;
    somma(prezzi, &oltre);
    return oltre;
}

namespace {

// Parametri's IVA, 0 when it cannot be read.
Currency aliquotaParametri(const QVariant &iva)
{
    return importo::daValore(iva).value_or(Currency());
}

} // namespace

Totali CalcolaTotaliRighe(const std::array<QString, 5> &prezzi, Qt::CheckState check4, const QVariant &iva,
                          const Totali &attuali)
{
    // Prices that add up past what an amount holds leave no figure to show.
    if (rigaOltreIlLimite(prezzi))
        return {};
    Totali t = attuali;
    const std::optional<Currency> prezziSommati = somma(prezzi);
    if (check4 == Qt::Unchecked) {
        // Without a sum the taxable box keeps its amount; an amount that is
        // no number counts as 0.
        const Currency imponibile =
            prezziSommati ? *prezziSommati : importo::leggi(attuali.imponibile).value_or(Currency());
        const auto conIva = regolefatture::aggiungiIva(imponibile, aliquotaParametri(iva));
        if (!conIva)
            return {};
        t.imponibile = importo::mostra(imponibile);
        t.iva = importo::mostra(conIva->iva);
        t.totale = importo::mostra(conIva->totale);
        return t;
    }
    // Margin scheme: the VAT box is the operator's; the total adds it as shown.
    const Currency imponibile = prezziSommati.value_or(Currency());
    t.imponibile = importo::mostra(imponibile);
    const std::optional<Currency> ivaBox = importo::leggi(attuali.iva);
    const std::optional<Currency> totale = ivaBox ? importo::somma(imponibile, *ivaBox) : std::nullopt;
    if (totale)
        t.totale = importo::mostra(*totale);
    else if (ivaBox)
        t.totale.clear();
    return t;
}

QString descrizioneRiga(const QString &marca, const QString &modello, const QString &targa,
                        const QString &telaio)
{
    // Plate and chassis each stand apart from the text before them: run
    // together the two numbers of the vehicle sold could not be told apart.
    return QStringLiteral("Vendita veicolo:") + marca + QLatin1Char(' ') + modello +
           QStringLiteral(" - Targa: ") + targa + QStringLiteral(" - Telaio n°: ") + telaio;
}

QString descrizioneMargine(const QString &marca, const QString &modello, const QString &targa,
                           const QString &telaio)
{
    return QStringLiteral("Vi emettiamo fattura per vendita veicolo:\r\n") + marca + QLatin1Char(' ') +
           modello + QStringLiteral("\r\nTarga: ") + targa + QStringLiteral("\r\nTelaio n°: ") + telaio;
}

Totali totaliCreazione(RegistroFatture archivio, const QString &prezzoVendita, Qt::CheckState check4,
                       const QVariant &iva, const Totali &attuali)
{
    Totali t = attuali;
    const std::optional<Currency> prezzo = importo::leggi(prezzoVendita);
    if (archivio == RegistroFatture::FattureIva && check4 == Qt::Unchecked) {
        // The sale price is the taxable amount.
        t.imponibile = importo::riscrivi(prezzoVendita);
        if (prezzo) {
            const auto conIva = regolefatture::aggiungiIva(*prezzo, aliquotaParametri(iva));
            t.iva = conIva ? importo::mostra(conIva->iva) : QString();
            t.totale = conIva ? importo::mostra(conIva->totale) : QString();
            return t;
        }
        const std::optional<Currency> imponibile = importo::leggi(t.imponibile);
        const std::optional<Currency> imposta = importo::leggi(t.iva);
        const std::optional<Currency> totale =
            imponibile && imposta ? importo::somma(*imponibile, *imposta) : std::nullopt;
        if (totale)
            t.totale = importo::mostra(*totale);
        return t;
    }
    // The margin-scheme register gets totals only for a margin-scheme vehicle.
    if (archivio == RegistroFatture::FattureEsenti && check4 != Qt::Checked)
        return t;
    // Margin scheme: the sale price is the total; the taxable amount is what
    // is left of it after the amount in the VAT box.
    t.totale = importo::riscrivi(prezzoVendita);
    const std::optional<Currency> totale = importo::leggi(t.totale);
    const std::optional<Currency> imposta = importo::leggi(attuali.iva);
    const std::optional<Currency> imponibile =
        totale && imposta ? importo::differenza(*totale, *imposta) : std::nullopt;
    if (imponibile)
        t.imponibile = importo::mostra(*imponibile);
    else if (totale && imposta)
        t.imponibile.clear();
    return t;
}

namespace {

// The fields of a checked invoice, in the order the register stores them.
void scriviCampi(RecordFattura &r, const DatiFattura &dati, const std::array<Currency, 5> &costi,
                 const QString &tipo, bool conIva, const regolefatture::ImportiFattura &importi)
{
    auto campo = [&r](const char *nome, const QVariant &valore) {
        r.campi.append({QString::fromUtf8(nome), valore});
    };
    campo("NumeroFattura", r.numero);
    campo("TipoFattura", r.anno);
    campo("DataFattura", r.data);
    campo("Riferimento Pratica", dati.numRif);
    campo("Targa", dati.targa);
    // A buyer with no first name (a company) has no blank after it.
    campo("Cliente", QString(dati.cognome.trimmed() + QLatin1Char(' ') + dati.nome.trimmed()).trimmed());
    campo("IndirizzoCliente", dati.indirizzo);
    campo("CittaCliente", dati.citta);
    campo("CapCliente", dati.cap);
    campo("ProvCliente", dati.provincia);
    campo("PIvaCliente", dati.partitaIva);
    campo("CodFiscCliente", dati.codiceFiscale);
    campo("TipoPagamento", dati.tipoPagamento);
    // What the electronic invoice is made from is stored with the invoice, so
    // that every resend of it is the same document.
    campo("TipoDocumento", QStringLiteral("TD01 - Fattura"));
    const QString condizioni = dati.condizioniPagamento.trimmed();
    const QString modalita = dati.modalitaPagamento.trimmed();
    campo("CondizioniPagamento", condizioni.isEmpty() ? QVariant() : QVariant(condizioni));
    campo("ModalitaPagamento", modalita.isEmpty() ? QVariant() : QVariant(modalita));
    if (!condizioni.isEmpty() || !modalita.isEmpty())
        campo("ImportoPagamento", importo::mostra(importi.totale));
    // The buyer goes with the invoice: the electronic invoice reads it here,
    // whatever the dossier names later.
    campo("CodiceCliente", dati.codiceCliente.trimmed());
    campo("Descrizione1", descrizioneRiga(dati.marca, dati.modello, dati.targa, dati.telaio));
    campo("Costo", QVariant::fromValue(costi[0]));
    for (int i = 1; i < 5; ++i)
        r.campi.append({QStringLiteral("Descrizione%1").arg(i + 1), dati.descrizioni[size_t(i)]});
    for (int i = 1; i < 5; ++i)
        r.campi.append({QStringLiteral("Costo%1").arg(i), QVariant::fromValue(costi[size_t(i)])});
    campo("FlagFattura", tipo);
    if (conIva) {
        campo("Imponibile", importo::mostra(importi.imponibile));
        campo("Iva", importo::mostra(importi.iva));
        campo("Totale", importo::mostra(importi.totale));
    } else {
        campo("Totale", importo::mostra(importi.totale));
        campo("Imponibile", importo::mostra(importi.imponibile));
    }
}

} // namespace

RecordFattura recordFattura(const DatiFattura &dati, RegistroFatture archivio)
{
    RecordFattura r;
    auto rifiuta = [&r](const QString &messaggio, const QString &casella) {
        r.ok = false;
        r.messaggio = messaggio;
        r.casella = casella;
        return r;
    };

    const QString numero = dati.numero.trimmed();
    const QString anno = dati.anno.trimmed();
    if (numero.isEmpty() && anno.isEmpty())
        return rifiuta(QStringLiteral("Premere prima Crea Fattura: la fattura non ha numero !!!"),
                       casellapratica::NumeroFattura);
    if (const auto fuori =
            numeroFuoriLimite(regolefatture::numerazioneFatture(tabellaRegistro(archivio), anno),
                              QStringLiteral("FATTURA N°"), dati.numero))
        return rifiuta(*fuori, casellapratica::NumeroFattura);
    if (anno.isEmpty())
        return rifiuta(QStringLiteral("Manca l'anno della fattura !!!"), casellapratica::AnnoFattura);
    const std::optional<QDate> data = parseDate(dati.data.trimmed());
    if (!data)
        return rifiuta(dataconv::notADate(QStringLiteral("DEL"), dati.data), casellapratica::DataFattura);
    // The number is counted within its date's year, as in the invoice windows.
    if (const QString diverso = regolefatture::annoNonDellaData(
            anno, *data, dati.data, QStringLiteral("anno (accanto a FATTURA N°)"), QStringLiteral("DEL"));
        !diverso.isEmpty())
        return rifiuta(diverso, casellapratica::AnnoFattura);

    std::array<Currency, 5> costi;
    for (int i = 0; i < 5; ++i) {
        const std::optional<Currency> c = importo::leggi(dati.prezzi[size_t(i)]);
        if (!c)
            return rifiuta(
                importoNonValido(QStringLiteral("PREZZO riga %1").arg(i + 1), dati.prezzi[size_t(i)]),
                casellapratica::prezzoRiga(i));
        costi[size_t(i)] = *c;
    }
    const bool conIva = archivio == RegistroFatture::FattureIva && dati.ivaMargine == Qt::Unchecked;
    // A sale with VAT or under the margin scheme, as the one table names it.
    const QString tipo = regolefatture::codiceDellaPratica(conIva);
    if (const std::optional<int> riga = rigaOltreIlLimite(dati.prezzi))
        return rifiuta(
            QStringLiteral("La somma dei prezzi è troppo grande: correggere il prezzo della riga %1 !!!")
                .arg(*riga + 1),
            casellapratica::prezzoRiga(*riga));
    const std::optional<Currency> imponibile = importo::leggi(dati.totali.imponibile);
    const std::optional<Currency> iva = importo::leggi(dati.totali.iva);
    const std::optional<Currency> totale = importo::leggi(dati.totali.totale);
    if (!imponibile)
        return rifiuta(importoNonValido(QStringLiteral("IMPONIBILE"), dati.totali.imponibile),
                       casellapratica::Imponibile);
    if (conIva && !iva)
        return rifiuta(importoNonValido(QStringLiteral("IVA"), dati.totali.iva), casellapratica::Iva);
    if (!totale)
        return rifiuta(importoNonValido(QStringLiteral("TOTALE"), dati.totali.totale),
                       casellapratica::Totale);
    // An invoice of nothing is no invoice, though its empty boxes add up.
    const bool senzaImporti =
        std::all_of(costi.begin(), costi.end(), [](Currency c) { return c.raw() == 0; }) &&
        imponibile->raw() == 0 && iva.value_or(Currency()).raw() == 0 && totale->raw() == 0;
    if (senzaImporti)
        return rifiuta(QStringLiteral("La fattura non ha nessun importo: scrivere i prezzi delle righe, che "
                                      "formano il TOTALE !!!"),
                       casellapratica::Totale);
    // The amounts' own rules, as the invoice windows run them: the total by
    // the type's formula, the VAT at the parameters' rate.
    const regolefatture::ImportiFattura importi{*imponibile, Currency(), iva.value_or(Currency()), Currency(),
                                                *totale};
    if (const auto rotto =
            regolefatture::controllaImporti(tipo, importi, conIva ? dati.aliquotaIva : QString()))
        return rifiuta(rotto->messaggio, rotto->casella == regolefatture::CasellaImporto::Iva
                                             ? casellapratica::Iva
                                             : casellapratica::Totale);

    // A numbered fiscal document names its buyer, as in the invoice windows.
    if (const QString senza = regolefatture::clienteMancante(
            dati.cognome + QLatin1Char(' ') + dati.nome,
            QStringLiteral("il COGNOME INTESTATARIO / RAGIONE SOCIALE nella scheda DATI VENDITA"));
        !senza.isEmpty())
        return rifiuta(senza, casellapratica::IntCognome);

    r.ok = true;
    r.numero = numero.toLongLong();
    r.anno = anno;
    r.data = *data;
    scriviCampi(r, dati, costi, tipo, conIva, importi);
    return r;
}

QString riferimentoVendita(RegistroFatture archivio, qint64 numero, const QString &anno)
{
    return testoRiferimento({archivio, QString::number(numero), anno, true});
}

DatiFattura datiFattura(const PraticaSnapshot &p)
{
    DatiFattura d;
    d.numero = p.numeroFattura;
    d.anno = p.annoFattura;
    d.data = p.dataFattura;
    d.descrizioni = p.descrizioni;
    d.prezzi = p.prezzi;
    d.totali = {p.imponibile, p.iva, p.totale};
    d.condizioniPagamento = p.condizioniPagamento;
    d.modalitaPagamento = p.modalitaPagamento;
    d.numRif = p.numRif;
    d.marca = p.marca;
    d.modello = p.modello;
    d.targa = p.targa;
    d.telaio = p.telaio;
    d.cognome = p.intCognome;
    d.nome = p.intNome;
    d.indirizzo = p.indirizzoIntestatario;
    d.citta = p.cittaIntestatario;
    d.cap = p.capIntestatario;
    d.provincia = p.provIntestatario;
    d.partitaIva = p.pIvaIntestatario;
    d.codiceFiscale = p.codFiscIntestatario;
    d.tipoPagamento = p.tipoPagamento;
    d.codiceCliente = p.codIntestatario;
    d.ivaMargine = p.ivaAcquisto;
    return d;
}

PianoFattura pianoFattura(Database &db, RegistroFatture archivio, const RecordFattura &record,
                          const std::optional<FatturaSalvata> &ultima)
{
    PianoFattura p;
    p.numeroAnno = QStringLiteral("%1/%2").arg(record.numero).arg(record.anno);
    p.riferimento = riferimentoVendita(archivio, record.numero, record.anno);
    p.dataVendita = dataconv::formatDate(record.data);
    // The register's rule, as the invoice windows ask it; a second click on
    // the invoice this tab just stored is told as such.
    const QString rifiuto =
        fatture::numeroNonLibero(db, archivio, record.numero, record.anno, QStringLiteral("FATTURA N°"));
    if (!rifiuto.isEmpty())
        p.rifiuto = ultima == FatturaSalvata{archivio, record.numero, record.anno}
                        ? QStringLiteral("La fattura n° %1 è già stata salvata !!!").arg(p.numeroAnno)
                        : rifiuto;
    return p;
}

void scriviFattura(Recordset &rs, const RecordFattura &record)
{
    try {
        Database::Transaction transazione(*rs.database());
        rs.addNew();
        for (const CampoFattura &c : record.campi)
            rs.setValue(c.campo, c.valore);
        rs.update();
        transazione.commit();
    } catch (const DbError &) {
        try {
            if (rs.editMode() != EditMode::None)
                rs.cancelUpdate();
        } catch (const DbError &) {
            // Nothing pending is left to drop.
        }
        throw;
    }
}

std::optional<QVariant> ivaParametri(const frmPratica *w)
{
    DataControl *parametri = w ? w->controlloDati(frmPratica::Dati::Parametri) : nullptr;
    if (!parametri || !parametri->recordOnScreen())
        return std::nullopt;
    try {
        return parametri->recordset()->value(QStringLiteral("IVA"));
    } catch (const DbError &) {
        return std::nullopt;
    }
}

Stampa &oggettoStampa(frmPratica *w)
{
    if (!w->objStampa)
        ImpostaPagina(w->objStampa, w->MargineSinistro, w->LarghezzaUtile, Orientamento::Verticale);
    return *w->objStampa;
}

} // namespace fatturapratica

using namespace fatturapratica;

namespace {

const QString kArchivioMancante = QStringLiteral("Contrassegnare il numero di Archivio");

bool scelta(const frmPratica *w, int archivio)
{
    const QRadioButton *o = w->optArchivio(archivio);
    return o && o->isChecked();
}

// The register's data control pointed at the whole register.
Recordset *apriArchivio(frmPratica *w, RegistroFatture archivio)
{
    DataControl *dc = w->controlloRegistro(archivio);
    if (!dc)
        return nullptr;
    dc->setRecordSource(QStringLiteral("select * from [%1]").arg(tabellaRegistro(archivio)));
    dc->refresh();
    return dc->recordset();
}

} // namespace

FatturaPratica::FatturaPratica(frmPratica *w) : QObject(w), m_w(w)
{
    setObjectName(QStringLiteral("FatturaPratica"));
    const std::pair<QPushButton *, void (FatturaPratica::*)()> bottoni[] = {
        {w->cmdCreaFattura(), &FatturaPratica::creaFattura},
        {w->cmdStampaFattura(), &FatturaPratica::stampaFattura},
    };
    for (const auto &[b, azione] : bottoni) {
        if (b) {
            b->setEnabled(true);
            connect(b, &QPushButton::clicked, this, azione);
        }
    }
    if (QPushButton *b = w->cmdSalvaFattura()) {
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this, [this] { salvaFattura(); });
    }
    for (int i = 0; i < 5; ++i)
        if (QLineEdit *box = casella(casellapratica::prezzoRiga(i)))
            box->installEventFilter(this);
    if (QLineEdit *data = casella(casellapratica::DataFattura))
        connect(data, &QLineEdit::textChanged, this, &FatturaPratica::seguiData);
    // The invoice on the tab is typed work of the dossier shown: it touches
    // the dossier, and dropping the dossier's changes drops it too.
    if (DataControl *dc = w->datPrimaryRS()) {
        for (const QString &nome :
             {casellapratica::NumeroFattura, casellapratica::AnnoFattura, casellapratica::DataFattura,
              casellapratica::Imponibile, casellapratica::Iva, casellapratica::Totale})
            if (QLineEdit *box = casella(nome))
                dc->watch(box);
        for (int i = 0; i < 5; ++i) {
            if (QLineEdit *box = casella(casellapratica::prezzoRiga(i)))
                dc->watch(box);
            const QString descrizione = casellapratica::casellaDescrizione(i);
            if (QLineEdit *box = casella(descrizione))
                dc->watch(box);
            else if (auto *righe = w->findChild<QPlainTextEdit *>(descrizione))
                dc->watch(righe);
        }
        // SALVA stores the dossier, not the invoice: the invoice made stays
        // to be asked about although the dossier is clean again.
        connect(dc, &DataControl::recordWritten, this, [this] {
            if (m_inSospeso)
                m_praticaSalvata = true;
        });
    }
}

bool FatturaPratica::praticaNuova() const
{
    const auto *dc = m_w ? m_w->datPrimaryRS() : nullptr;
    const Recordset *rs = dc ? dc->openedRecordset() : nullptr;
    return rs && rs->editMode() == EditMode::Add;
}

void FatturaPratica::seguiData()
{
    if (!m_w || !m_inSospeso || !m_proposto)
        return;
    // A number the operator typed is the operator's: the check at the save judges it.
    if (testo(casellapratica::NumeroFattura).trimmed() != QString::number(m_proposto->numero) ||
        testo(casellapratica::AnnoFattura).trimmed() != m_proposto->anno) {
        m_proposto.reset();
        return;
    }
    const std::optional<QDate> giorno = parseDate(testo(casellapratica::DataFattura).trimmed());
    if (!giorno || QString::number(giorno->year()) == m_proposto->anno)
        return;
    fatture::NumeroFattura n;
    try {
        n = fatture::prossimoNumeroFattura(m_proposto->archivio, *giorno);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile proporre il numero per l'anno della data:\n") + e.message(),
               vb::OKOnly | vb::Exclamation);
        return;
    }
    m_proposto = Salvata{m_proposto->archivio, n.numero, n.anno};
    casellapratica::scrivi(m_w, casellapratica::NumeroFattura, QString::number(n.numero));
    casellapratica::scrivi(m_w, casellapratica::AnnoFattura, n.anno);
}

bool FatturaPratica::lascia()
{
    if (!m_w || !m_inSospeso)
        return true;
    // A clean dossier not stored since the invoice was made had what was
    // typed in it dropped: the invoice with it.
    if (DataControl *dc = m_w->datPrimaryRS(); !m_praticaSalvata && (!dc || !dc->touched())) {
        m_inSospeso = false;
        return true;
    }
    const QString numero = QStringLiteral("%1/%2").arg(testo(casellapratica::NumeroFattura).trimmed(),
                                                       testo(casellapratica::AnnoFattura).trimmed());
    const bool nuova = praticaNuova();
    const QString domanda =
        nuova
            ? QStringLiteral("La fattura n° %1 della scheda FATTURAZIONE e la nuova pratica non sono state "
                             "salvate.\nSalvarle ???")
            : QStringLiteral("La fattura n° %1 della scheda FATTURAZIONE non è stata salvata.\nSalvarla ???");
    switch (MsgBox(domanda.arg(numero), vb::YesNoCancel | vb::Question)) {
    case vb::Yes:
        return registra(false);
    case vb::No:
        m_inSospeso = false;
        // Neither is stored: the new dossier goes with its invoice, unasked again.
        if (nuova)
            if (auto *dc = m_w->datPrimaryRS())
                dc->updateControls();
        return true;
    default:
        return false;
    }
}

QLineEdit *FatturaPratica::casella(const QString &name) const
{
    return m_w ? m_w->findChild<QLineEdit *>(name) : nullptr;
}

QString FatturaPratica::testo(const QString &name) const
{
    return casellapratica::testoCasella(m_w, name);
}

QVariant FatturaPratica::aliquotaIva() const
{
    return ivaParametri(m_w).value_or(QVariant());
}

Totali FatturaPratica::totali() const
{
    return {testo(casellapratica::Imponibile), testo(casellapratica::Iva), testo(casellapratica::Totale)};
}

void FatturaPratica::mostraTotali(const Totali &t)
{
    casellapratica::scrivi(m_w, casellapratica::Imponibile, t.imponibile);
    casellapratica::scrivi(m_w, casellapratica::Iva, t.iva);
    casellapratica::scrivi(m_w, casellapratica::Totale, t.totale);
}

std::optional<RegistroFatture> FatturaPratica::archivioScelto() const
{
    for (const DatiRegistro &r : registriFatture())
        if (r.archivioPratica > 0 && scelta(m_w, r.archivioPratica))
            return r.registro;
    return std::nullopt;
}

DatiFattura FatturaPratica::dati() const
{
    if (!m_w)
        return {};
    DatiFattura d = datiFattura(m_w->snapshot());
    if (const QVariant iva = aliquotaIva(); !iva.isNull())
        d.aliquotaIva = iva.toString();
    return d;
}

void FatturaPratica::creaFattura()
{
    if (!m_w)
        return;
    if (!scelta(m_w, 1) && !scelta(m_w, 2) && !scelta(m_w, 3)) {
        MsgBox(kArchivioMancante, vb::OKOnly);
        return;
    }
    // "ARCHIVIO 2" makes no invoice.
    const std::optional<RegistroFatture> archivio = archivioScelto();
    if (!archivio)
        return;

    const QDate oggi = QDate::currentDate();
    fatture::NumeroFattura n;
    try {
        apriArchivio(m_w, *archivio);
        n = fatture::prossimoNumeroFattura(*archivio, oggi);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile dare un numero alla nuova fattura:\n") + e.message(),
               vb::OKOnly | vb::Critical);
        return;
    }
    // A dossier already sold is invoiced again only when the operator says
    // so, as in the invoice windows; No leaves the tab as it is.
    const PraticaSnapshot pratica = m_w->snapshot();
    if (const std::optional<QString> domanda =
            fatture::domandaGiaVenduta(pratica, {*archivio, QString::number(n.numero), n.anno, true})) {
        if (MsgBox(*domanda, vb::YesNo | vb::Question) != vb::Yes)
            return;
        m_rivenditaConfermata = pratica.numFatturaVendita.trimmed();
    } else {
        m_rivenditaConfermata.reset();
    }
    // A new invoice after one stored from this tab starts from empty lines
    // and totals: nothing of the first one is carried into the second.
    if (m_salvata)
        svuotaRighe();
    const DatiFattura d = dati();
    auto scrivi = [this](const QString &box, const QString &valore) {
        casellapratica::scrivi(m_w, box, valore);
    };
    // The date first: the number proposed for its year is the one that stays.
    m_proposto.reset();
    scrivi(casellapratica::DataFattura, dataconv::formatDate(oggi));
    scrivi(casellapratica::NumeroFattura, QString::number(n.numero));
    scrivi(casellapratica::AnnoFattura, n.anno);
    m_proposto = Salvata{*archivio, n.numero, n.anno};
    m_inSospeso = true;
    m_praticaSalvata = false;
    scrivi(casellapratica::casellaDescrizione(0),
           *archivio == RegistroFatture::FattureIva
               ? descrizioneRiga(d.marca, d.modello, d.targa, d.telaio)
               : descrizioneMargine(d.marca, d.modello, d.targa, d.telaio));
    const QString prezzoVendita = testo(casellapratica::nome(casellapratica::PrezzoVendita));
    scrivi(casellapratica::prezzoRiga(0), importo::riscrivi(prezzoVendita));
    mostraTotali(totaliCreazione(*archivio, prezzoVendita, d.ivaMargine, aliquotaIva(), d.totali));
}

bool FatturaPratica::salvaFattura()
{
    return registra(true);
}

bool FatturaPratica::registra(bool chiediPratica)
{
    if (!m_w)
        return false;
    const std::optional<RegistroFatture> archivio = archivioScelto();
    if (!archivio) {
        MsgBox(kArchivioMancante, vb::OKOnly);
        return false;
    }
    if (!verificacaselle::controllaAzione(m_w->cmdSalvaFattura()))
        return false;
    RecordFattura record = recordFattura(dati(), *archivio);
    if (!record.ok) {
        MsgBox(record.messaggio, vb::OKOnly | vb::Exclamation);
        verificacaselle::vaiAllaCasella(casella(record.casella));
        return false;
    }
    // The dossier sold meanwhile by another invoice (or never asked about):
    // the same question as at Crea Fattura.
    {
        const PraticaSnapshot pratica = m_w->snapshot();
        const std::optional<QString> domanda = fatture::domandaGiaVenduta(
            pratica, {*archivio, QString::number(record.numero), record.anno, true});
        if (domanda && m_rivenditaConfermata != pratica.numFatturaVendita.trimmed()) {
            if (MsgBox(*domanda, vb::YesNo | vb::Question) != vb::Yes)
                return false;
            m_rivenditaConfermata = pratica.numFatturaVendita.trimmed();
        }
    }
    // The invoice names its dossier: a new dossier is stored first, or
    // nothing is (the number is not taken).
    const bool praticaDaSalvare = praticaNuova();
    if (praticaDaSalvare) {
        if (chiediPratica &&
            MsgBox(
                QStringLiteral("La pratica è nuova e non è ancora salvata: la fattura si salva insieme alla "
                               "sua pratica.\nSalvare ora la pratica e la fattura n° %1/%2 ???")
                    .arg(record.numero)
                    .arg(record.anno),
                vb::YesNo | vb::Question) != vb::Yes)
            return false;
        if (!m_w->salva())
            return false;
        // The dossier's number is given when it is stored: the invoice names that one.
        record = recordFattura(dati(), *archivio);
        if (!record.ok) {
            MsgBox(record.messaggio, vb::OKOnly | vb::Exclamation);
            return false;
        }
    }

    Recordset *rs = apriArchivio(m_w, *archivio);
    if (!rs) {
        MsgBox(
            QStringLiteral("Impossibile aprire l'archivio delle fatture: la fattura NON è stata salvata !!!"),
            vb::OKOnly | vb::Critical);
        return false;
    }
    PianoFattura piano;
    try {
        piano = pianoFattura(*rs->database(), *archivio, record, m_salvata);
        if (!piano.rifiuto.isEmpty()) {
            MsgBox(piano.rifiuto, vb::OKOnly | vb::Exclamation);
            return false;
        }
        // The invoice and its dossier's sale marks are stored together, both
        // or neither, as the invoice windows store them.
        const QVariant idPratica = m_w->snapshot().idPratica;
        if (idPratica.isNull()) {
            scriviFattura(*rs, record);
        } else {
            fatture::salvaFatturaEPratiche(
                *rs->database(), {idPratica},
                [&](const fatture::MarchiPratica &prima) {
                    fatture::MarchiPratica m = prima;
                    m.numFatturaVendita = piano.riferimento;
                    m.dataFattVendita = record.data;
                    m.dataFattVendita1 = piano.dataVendita;
                    return m;
                },
                [&] { scriviFattura(*rs, record); });
        }
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("La fattura NON è stata salvata:\n%1").arg(e.message()),
               vb::OKOnly | vb::Critical);
        return false;
    }
    m_salvata = Salvata{*archivio, record.numero, record.anno};
    m_inSospeso = false;
    m_proposto.reset();
    m_rivenditaConfermata.reset();
    // What "Stampa Fattura" prints from now on: the invoice as stored.
    m_stampabile = pratica::datiStampaFatturaPratica(m_w);
    try {
        rs->moveLast();
    } catch (const DbError &) {
        // Stored: where the register stands does not matter.
    }

    // The dossier's sale boxes show the marks just stored.
    casellapratica::scrivi(m_w, casellapratica::nome(casellapratica::NumFatturaVendita), piano.riferimento);
    casellapratica::scrivi(m_w, casellapratica::nome(casellapratica::DataFattVendita), piano.dataVendita);
    // The dossier just stored with it takes its sale marks now as well.
    if (praticaDaSalvare)
        m_w->salva();
    MsgBox(QStringLiteral("FATTURA CREATA CON SUCCESSO !!!!"), vb::OKOnly);
    return true;
}

void FatturaPratica::stampaFattura()
{
    if (!m_w)
        return;
    // Only a stored invoice reaches paper: its number is then taken for
    // good. An invoice made and not stored is stored first or not printed.
    if (m_inSospeso) {
        const QString numero = QStringLiteral("%1/%2").arg(testo(casellapratica::NumeroFattura).trimmed(),
                                                           testo(casellapratica::AnnoFattura).trimmed());
        switch (MsgBox(QStringLiteral("La fattura n° %1 non è stata salvata: si stampa solo una fattura "
                                      "salvata.\nSalvarla e stamparla ???")
                           .arg(numero),
                       vb::YesNoCancel | vb::Question)) {
        case vb::Yes:
            if (!registra(true))
                return;
            break;
        case vb::No:
            // The invoice stored before, if any, prints as it was stored.
            if (!m_stampabile)
                return;
            break;
        default:
            return;
        }
    }
    if (!m_stampabile) {
        MsgBox(QStringLiteral("Nessuna fattura salvata da stampare: premere Crea Fattura e poi Salva "
                              "Fattura !!!"),
               vb::OKOnly | vb::Exclamation);
        return;
    }
    // From its first printout the number is the invoice's for good.
    if (m_salvata)
        if (const auto rifiuto =
                fatture::numeroTenutoPerLaStampa(m_salvata->archivio, m_salvata->numero, m_salvata->anno)) {
            MsgBox(*rifiuto, vb::OKOnly | vb::Critical);
            return;
        }
    // The issuer and the letterhead as they are in the folder now.
    DatiStampaFatturaPratica dati = *m_stampabile;
    dati.ditta = emittenteDellaDitta();
    dati.logo = marchioAttuale();
    StampaFatturaPratica(dati, oggettoStampa(m_w));
}

void FatturaPratica::svuotaRighe()
{
    for (int i = 1; i < 5; ++i) {
        casellapratica::scrivi(m_w, casellapratica::casellaDescrizione(i), QString());
        casellapratica::scrivi(m_w, casellapratica::prezzoRiga(i), importo::mostra(Currency()));
    }
    const QString zero = importo::mostra(Currency());
    mostraTotali({zero, zero, zero});
}

void FatturaPratica::calcolaTotaliRighe()
{
    std::array<QString, 5> prezzi;
    for (int i = 0; i < 5; ++i)
        prezzi[size_t(i)] = testo(casellapratica::prezzoRiga(i));
    mostraTotali(CalcolaTotaliRighe(prezzi, casellapratica::stato(m_w, casellapratica::IvaAcquisto),
                                    aliquotaIva(), totali()));
}

void FatturaPratica::lasciaPrezzo()
{
    calcolaTotaliRighe();
    std::array<QString, 5> prezzi;
    for (int i = 0; i < 5; ++i)
        prezzi[size_t(i)] = testo(casellapratica::prezzoRiga(i));
    if (const std::optional<int> riga = rigaOltreIlLimite(prezzi))
        MsgBox(QStringLiteral("La somma dei prezzi è troppo grande: correggere il prezzo della riga %1 !!!")
                   .arg(*riga + 1),
               vb::OKOnly | vb::Exclamation);
}

bool FatturaPratica::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a menu does not leave the box.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (qobject_cast<QLineEdit *>(watched))
                lasciaPrezzo();
    }
    return QObject::eventFilter(watched, event);
}

void pratica::collegaFatturaPratica(frmPratica *w)
{
    if (!w || w->findChild<FatturaPratica *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new FatturaPratica(w);
}
