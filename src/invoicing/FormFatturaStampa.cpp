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

// The printout and the electronic file of the invoice on screen.

using namespace formfattura;

DatiStampaFattura FormFattura::datiStampa() const
{
    DatiStampaFattura d;
    // The shipped picture names no seller: the company's header takes its room.
    if (!ImgLogo->pixmap().isNull())
        d.logo = marchioDellaDitta(Database::folder() + QStringLiteral("/Marchio.bmp"));
    if (Recordset *rs = Data2->recordset()) {
        auto campo = [rs](const char *nome) {
            try {
                return StrNonNull(rs->value(QString::fromUtf8(nome)));
            } catch (const DbError &) {
                return QString();
            }
        };
        d.ditta = {campo("Ragione Sociale"), campo("Nome"),          campo("Cognome"), campo("Indirizzo"),
                   campo("Civico"),          campo("CAP"),           campo("Città"),   campo("Provincia"),
                   campo("Partita iva"),     campo("Codice Fiscale")};
    }
    const CaselleFattura c = caselle();
    d.cliente = c.cliente;
    d.prendiDestinatario(c);
    d.tipoDocumento = c.tipoDocumento;
    d.numero = c.numero;
    d.anno = c.anno;
    d.data = MaskEdBox1->isBlank() ? QString() : MaskEdBox1->text();
    d.descrizione = c.descrizione;
    d.tipo = Tipo->text();
    d.imponibile = c.totali.imponibile;
    d.esente = c.totali.esente;
    d.iva = c.totali.iva;
    d.ritenuta = c.totali.ritenuta;
    d.totale = c.totali.totale;
    d.aliquotaIva = Text2->text();
    d.aliquotaDisabili = Text8->text();
    d.pagamento = c.tipoPagamento;
    return d;
}

RichiestaScadenze FormFattura::richiestaScadenze() const
{
    RichiestaScadenze r;
    r.finestra = m_config.finestraStampa;
    r.numero = txtFields(casellafattura::NumeroFattura)->text().trimmed();
    r.anno = txtFields(casellafattura::AnnoFattura)->text().trimmed();
    r.data = MaskEdBox1->isBlank() ? QString() : MaskEdBox1->text();
    r.debitore = txtFields(casellafattura::Cliente)->text();
    return r;
}

std::optional<DatiStampaFatturaPratica> FormFattura::datiStampaPratica() const
{
    if (m_stato == Stato::Aggiunta || !currentRecord())
        return std::nullopt;
    DatiStampaFatturaPratica d;
    try {
        Recordset *rs = datPrimaryRS->recordset();
        // Only the dossier's own invoice tab stores line prices.
        if (rs->value(QStringLiteral("Costo")).isNull())
            return std::nullopt;
        for (int i = 0; i < 5; ++i) {
            d.prezzi[size_t(i)] = importo::mostra(importo::daValore(
                rs->value(i == 0 ? QStringLiteral("Costo") : QStringLiteral("Costo%1").arg(i))));
            if (i > 0)
                d.descrizioni[size_t(i)] = StrNonNull(rs->value(QStringLiteral("Descrizione%1").arg(i + 1)));
        }
    } catch (const DbError &) {
        return std::nullopt;
    }
    const DatiStampaFattura f = datiStampa();
    // The letterhead as it is in the folder now, or the company named in its place.
    d.logo = marchioAttuale();
    d.ditta = f.ditta;
    d.cognome = f.cliente;
    d.prendiDestinatario(f);
    d.numero = f.numero;
    d.anno = f.anno;
    d.marcaRegistro = marcaRegistro(m_config.registro);
    d.data = f.data;
    d.descrizioni[0] = f.descrizione;
    d.imponibile = f.imponibile;
    d.iva = f.iva;
    d.totale = f.totale;
    d.pagamento = f.pagamento;
    // The tab stores the margin scheme's code or the code with VAT.
    d.ivaMargine = f.tipo.trimmed() == regolefatture::codiceDellaPratica(false) ? Qt::Checked : Qt::Unchecked;
    if (!f.aliquotaIva.trimmed().isEmpty())
        d.aliquotaIva = f.aliquotaIva.trimmed();
    return d;
}

void FormFattura::stampa()
{
    // Only a stored invoice reaches paper, and from its first printout its
    // number is its own for good: with changes on screen the operator is
    // asked as on a way out (Sì stores it first, No prints it as stored).
    if (m_stato != Stato::Consultazione) {
        const bool memorizzata = datPrimaryRS->storedForPrint();
        // What was typed went with No: the stored invoice is shown, locked.
        const Recordset *rs = datPrimaryRS->openedRecordset();
        if (m_stato != Stato::Consultazione && (!rs || rs->editMode() == EditMode::None))
            consultazione();
        if (!memorizzata)
            return;
    }
    if (!currentRecord()) {
        MsgBox(QStringLiteral("Nessuna fattura da stampare !!!"), vb::OKOnly | vb::Exclamation);
        return;
    }
    Recordset *rs = datPrimaryRS->recordset();
    if (const auto rifiuto = numeroTenutoPerLaStampa(m_config.registro,
                                                     rs->value(QStringLiteral("NumeroFattura")).toLongLong(),
                                                     StrNonNull(rs->value(QStringLiteral("TipoFattura"))))) {
        MsgBox(*rifiuto, vb::OKOnly | vb::Critical);
        return;
    }
    // An invoice the dossier's tab made prints as the tab prints it.
    if (const std::optional<DatiStampaFatturaPratica> pratica = datiStampaPratica()) {
        if (!m_objStampa)
            m_objStampa = std::make_unique<Stampa>();
        StampaFatturaPratica(*pratica, *m_objStampa);
        return;
    }
    DatiStampaFattura d = datiStampa();
    // The paper carries the buyer's identifiers the file carries: those of
    // the customer's register where the invoice's boxes have none (a
    // private renter's fiscal code).
    const fatturaelettronica::CaricamentoFattura c =
        fatturaelettronica::carica(m_config.registro, txtFields(casellafattura::NumeroFattura)->text(),
                                   txtFields(casellafattura::AnnoFattura)->text());
    if (c.ok && c.dati.cliente.trovato) {
        if (d.partitaIva.trimmed().isEmpty())
            d.partitaIva = c.dati.cliente.pIva.trimmed();
        if (d.codiceFiscale.trimmed().isEmpty())
            d.codiceFiscale = c.dati.cliente.cFisc.trimmed();
    }
    StampaFattura(d, m_config.finestraStampa, m_objStampa);
}

void FormFattura::fatturaElettronica()
{
    // The file is written from the stored invoice alone, so that number, date
    // and amounts always belong to one invoice.
    if (m_stato != Stato::Consultazione) {
        MsgBox(QStringLiteral("Salvare la fattura prima di creare la fattura elettronica !!!"),
               vb::OKOnly | vb::Exclamation);
        return;
    }
    if (!currentRecord()) {
        MsgBox(QStringLiteral("Nessuna fattura selezionata !!!"), vb::OKOnly | vb::Exclamation);
        return;
    }
    // A second file of one invoice is a second sending; for another buyer it
    // is another invoice, which the exchange system refuses under that number.
    const QString cambiato = fatturaelettronica::cessionarioCambiato(
        m_config.registro, txtFields(casellafattura::NumeroFattura)->text(),
        txtFields(casellafattura::AnnoFattura)->text());
    if (!proseguiSeFileCreato(m_config.registro, txtFields(casellafattura::NumeroFattura)->text(),
                              txtFields(casellafattura::AnnoFattura)->text(),
                              cambiato.isEmpty()
                                  ? QStringLiteral("Un altro file è un nuovo invio della stessa fattura.\n"
                                                   "Creare comunque un altro file ???")
                                  : cambiato + QStringLiteral("\nCreare comunque un altro file ???")))
        return;
    setHourglass(true);
    const fatturaelettronica::EsitoFatturaElettronica esito = fatturaelettronica::creaDaRegistro(
        m_config.registro, txtFields(casellafattura::NumeroFattura)->text(),
        txtFields(casellafattura::AnnoFattura)->text());
    setHourglass(false);
    if (fatturaelettronica::nonScritta(esito))
        return;
    Text12->setText(esito.nomeFile);
    MsgBox(esito.messaggio, vb::OKCancel);
}

void FormFattura::mostraUltimoFile()
{
    if (m_stato != Stato::Consultazione)
        return;
    Text12->setText(currentRecord() ? fatturaelettronica::ultimoFile(
                                          m_config.registro, txtFields(casellafattura::NumeroFattura)->text(),
                                          txtFields(casellafattura::AnnoFattura)->text())
                                    : QString());
}
