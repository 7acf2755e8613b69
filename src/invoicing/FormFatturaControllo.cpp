#include "FormFattura.h"
#include "RegoleDati.h"
#include "FormFatturaParti.h"

#include "AggiungiScadenze.h"
#include "AltroDocumento.h"
#include "CancellazioneFattura.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <utility>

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
#include "TipiRegistro.h"
#include "Varianti.h"
#include "VitaRecord.h"
#include "Stampa.h"
#include "VenditaPratica.h"
#include "ClienteScelto.h"
#include "ControlloFattura.h"
#include "frmCercaCliente.h"

using namespace registrifatture;

using namespace fatture;
using namespace regolefatture;

// What Salva checks before anything is written: the document type, the
// boxes, the number, the records that name the invoice.

using namespace formfattura;

void FormFattura::premiSalva()
{
    // The plate look-up, run as the press left the plate box, has already
    // answered it (the plate found in no dossier, a question, a choice):
    // no second refusal for the same press. The focus stays on Salva, and
    // the next press checks all.
    if (std::exchange(m_salvaFermata, false))
        return;
    salva();
}

bool FormFattura::controlla()
{
    m_valori.reset();
    if (!controllaDocumento() || !controllaSpostamento() || !verificacaselle::controllaFinestra(this))
        return false;
    const std::optional<ValoriFattura> valori = valoriControllati();
    if (!valori || !controllaNumero(*valori) || !controllaStampata(*valori) || !controllaLettera())
        return false;
    // A negative invoice is what a credit note is for.
    if (Combo1->currentText().startsWith(QLatin1String("TD01")) &&
        importo::leggi(valori->totali.totale).value_or(Currency()) < Currency() &&
        MsgBox(QStringLiteral("Il TOTALE %1 è negativo: per stornare una fattura il documento è la nota di "
                              "credito (TD04 - Nota di credito) con importi positivi, non una fattura "
                              "(TD01).\nSalvare comunque come fattura ???")
                   .arg(valori->totali.totale),
               vb::YesNo | vb::Question | vb::DefaultButton2) != vb::Yes) {
        Combo1->setFocus();
        return false;
    }
    // The register keeps the values as read, never the typed text.
    scriviValori(*valori);
    m_valori = *valori;
    return true;
}

// A rental letter is billed by one invoice: another one that bills it,
// found through the declared link, is named and asked about (No by
// default), unless the look-up just asked it for this letter.
bool FormFattura::controllaLettera()
{
    if (!regolefatture::diNoleggio(Tipo->text()))
        return true;
    const QString lettera = txtFields(casellafattura::RiferimentoPratica)->text().trimmed();
    // An invoice that billed the letter when it was stored is asked nothing more.
    const bool giaSua =
        m_stato == Stato::Modifica && m_primaModifica &&
        regolefatture::diNoleggio(m_primaModifica->value(QStringLiteral("FlagFattura")).toString()) &&
        m_primaModifica->value(QStringLiteral("Riferimento Pratica")).toString().trimmed() == lettera;
    if (lettera.isEmpty() || giaSua ||
        (m_ricercaFatta && m_ricercaFatta->letteraRifatturata &&
         m_ricercaFatta->targa == chiaveRicerca(txtFields(casellafattura::Targa)->text())))
        return true;
    QStringList altre;
    try {
        altre =
            legami::fattureDellaLettera(lettera, m_stato == Stato::Modifica ? m_primaModifica : std::nullopt);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere le fatture della lettera di noleggio:\n") + e.message(),
               vb::Critical);
        return false;
    }
    if (altre.isEmpty() || MsgBox(legami::domandaLetteraGiaFatturata(lettera, altre),
                                  vb::YesNo | vb::Question | vb::DefaultButton2) == vb::Yes)
        return true;
    txtFields(casellafattura::Targa)->setFocus(Qt::OtherFocusReason);
    return false;
}

// What would make the stored invoice unreadable is refused before anything is written.
bool FormFattura::controllaDocumento()
{
    const QString documento = Combo1->currentText();
    if (!tipoDocumentoMemorizzabile(documento)) {
        MsgBox(QStringLiteral("«%1» continua la voce precedente dell'elenco: scegliere il tipo di documento "
                              "«%2» !!!")
                   .arg(documento, tipoDocumentoDellaVoce(documento)),
               vb::OKOnly | vb::Exclamation);
        Combo1->setFocus();
        return false;
    }
    if (const QString rifiuto = rifiutoTipoDocumento(documento); !rifiuto.isEmpty()) {
        MsgBox(rifiuto, vb::OKOnly | vb::Exclamation);
        Combo1->setFocus();
        return false;
    }
    return true;
}

// The values the boxes hold, when each is one the invoice can have; nothing
// after a refusal, said with the focus on its box.
std::optional<ValoriFattura> FormFattura::valoriControllati()
{
    const EsitoControllo controllo = controllaFattura(testiDaControllare());
    if (controllo.rifiuto) {
        MsgBox(controllo.rifiuto->messaggio, vb::OKOnly | vb::Exclamation);
        verificacaselle::vaiAllaCasella(casella(controllo.rifiuto->casella));
        return std::nullopt;
    }
    if (const QString senza = clienteMancante(txtFields(casellafattura::Cliente)->text(),
                                              QStringLiteral("il NOMINATIVO / RAGIONE SOCIALE"));
        !senza.isEmpty()) {
        MsgBox(senza, vb::OKOnly | vb::Exclamation);
        verificacaselle::vaiAllaCasella(txtFields(casellafattura::Cliente));
        return std::nullopt;
    }
    const ValoriFattura &valori = controllo.valori;
    if (!controllaComeIlFile(valori))
        return std::nullopt;
    if (m_stato == Stato::Modifica && m_righePratica) {
        const QString disaccordo = righeInDisaccordo(*m_righePratica, valori.totali);
        if (!disaccordo.isEmpty()) {
            MsgBox(disaccordo, vb::OKOnly | vb::Exclamation);
            Text3->setFocus(Qt::OtherFocusReason);
            return std::nullopt;
        }
    }
    if (const QString descrizione = descrizioneRifiutata(testoMemo(Text6)); !descrizione.isEmpty()) {
        MsgBox(descrizione, vb::OKOnly | vb::Exclamation);
        Text6->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    if (const RegolaSezione *regola = sezioneDelTipo(m_config.sezioni, Tipo->text())) {
        const QString fonte = fonteNonMostrata(*regola);
        if (!fonte.isEmpty()) {
            MsgBox(fonte, vb::OKOnly | vb::Exclamation);
            txtFields(casellafattura::Targa)->setFocus(Qt::OtherFocusReason);
            return std::nullopt;
        }
    }
    return valori;
}

// What the electronic file would refuse in the boxes it writes, refused
// here by the file's own rule, on the box it names.
bool FormFattura::controllaComeIlFile(const ValoriFattura &valori)
{
    const fatturapa::Variante *v = fatturapa::varianteDelTipo(m_config.registro, Tipo->text().trimmed());
    if (!v)
        return true;
    fatturapa::DocumentoFattura f;
    f.imponibile = valori.totali.imponibile;
    f.ritenuta = valori.totali.ritenuta;
    f.condizioniPagamento = Combo2->currentText();
    f.modalitaPagamento = Combo3->currentText();
    f.importoPagamento = valori.importoPagamento;
    f.finanziaria = testoMemo(Text15);
    const QList<fatturapa::RifiutoCampo> rifiuti = fatturapa::rifiutiDelFile(f, *v);
    if (rifiuti.isEmpty())
        return true;
    MsgBox(rifiuti.first().messaggio, vb::OKOnly | vb::Exclamation);
    QWidget *casella = Text7;
    switch (rifiuti.first().campo) {
    case fatturapa::CampoFile::CondizioniPagamento:
        casella = Combo2;
        break;
    case fatturapa::CampoFile::ModalitaPagamento:
        casella = Combo3;
        break;
    case fatturapa::CampoFile::ImportoPagamento:
        casella = Text14;
        break;
    case fatturapa::CampoFile::Finanziaria:
        casella = Text15;
        break;
    case fatturapa::CampoFile::Ritenuta:
        break;
    }
    verificacaselle::vaiAllaCasella(casella);
    return false;
}

// The number is free in its year, and never reached paper or an electronic file with another invoice.
bool FormFattura::controllaNumero(const ValoriFattura &valori)
{
    const qint64 numero = valori.numero;
    const QString &anno = valori.anno;
    try {
        Recordset *rs = datPrimaryRS->recordset();
        if (!rs)
            return false;
        const bool modifica = rs->editMode() == EditMode::Edit;
        const QByteArray proprio = modifica ? rs->bookmark() : QByteArray();
        // A number that had an electronic file or reached paper stays with that document.
        const bool numeroProprio =
            modifica && rs->value(QStringLiteral("NumeroFattura")).toLongLong() == numero &&
            StrNonNull(rs->value(QStringLiteral("TipoFattura"))).trimmed() == anno.trimmed();
        if (const QString rifiuto = numeroNonLibero(
                *rs->database(), m_config.registro, numero, anno, QStringLiteral("N° FATTURA"), numeroProprio,
                [&proprio](Recordset &r) { return !proprio.isEmpty() && r.bookmark() == proprio; });
            !rifiuto.isEmpty()) {
            MsgBox(rifiuto, vb::OKOnly | vb::Exclamation);
            txtFields(casellafattura::NumeroFattura)->setFocus();
            return false;
        }
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Salvataggio non riuscito: ") + e.message() + QLatin1Char('\n') + nonSalvata(),
               vb::OKOnly | vb::Critical);
        return false;
    }
    return true;
}

// The paper names the invoice by its number and buyer: with another number
// it is another document, as one with a file is; with another buyer, one
// that reached paper or a file stays as it was given and the change becomes
// a new invoice.
bool FormFattura::controllaStampata(const ValoriFattura &valori)
{
    m_altroDocumento = false;
    if (m_stato != Stato::Modifica || !m_primaModifica)
        return true;
    const legami::Riga &prima = *m_primaModifica;
    const QString numero = prima.value(QStringLiteral("NumeroFattura")).toString().trimmed();
    const QString anno = prima.value(QStringLiteral("TipoFattura")).toString().trimmed();
    const bool altroNumero = numero != QString::number(valori.numero) || anno != valori.anno.trimmed();
    const bool altroCliente = prima.value(QStringLiteral("Cliente")).toString().trimmed() !=
                              txtFields(casellafattura::Cliente)->text().trimmed();
    if (!altroNumero && !altroCliente)
        return true;
    bool conFile = false;
    bool stampata = false;
    try {
        conFile = !fatturaelettronica::ultimoFile(m_config.registro, numero, anno).isEmpty();
        stampata = fatturaStampata(m_config.registro, numero.toLongLong(), anno);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Salvataggio non riuscito: ") + e.message() + QLatin1Char('\n') + nonSalvata(),
               vb::OKOnly | vb::Critical);
        return false;
    }
    const QString documento = numeroDocumento(m_config.registro, numero, anno);
    if (altroCliente && (conFile || stampata)) {
        const QString domanda =
            legami::domandaAltroAcquirente({QStringLiteral("La fattura n° ") + documento,
                                            conFile ? QStringLiteral("ha già un file di fattura elettronica")
                                                    : QStringLiteral("è già stata stampata"),
                                            QStringLiteral("cliente"), QStringLiteral("una nuova fattura")});
        if (MsgBox(domanda, vb::YesNo | vb::Question | vb::DefaultButton2) == vb::Yes) {
            m_altroDocumento = true;
            return true;
        }
        verificacaselle::vaiAllaCasella(txtFields(casellafattura::Cliente));
        return false;
    }
    // One with a file was asked about at Modifica.
    if (conFile || !stampata)
        return true;
    if (MsgBox(QStringLiteral("La fattura n° %1 è già stata stampata: con un altro numero è un altro "
                              "documento, e il numero %1 non sarà dato ad altre fatture.\nSalvare "
                              "comunque la fattura ???")
                   .arg(documento),
               vb::YesNo | vb::Question | vb::DefaultButton2) == vb::Yes)
        return true;
    verificacaselle::vaiAllaCasella(txtFields(casellafattura::NumeroFattura));
    return false;
}

bool FormFattura::nominantiIlleggibili(const DbError &e) const
{
    MsgBox(QStringLiteral("Impossibile leggere i record che nominano la fattura:\n") + e.message() +
               QLatin1Char('\n') + nonSalvata(),
           vb::OKOnly | vb::Critical);
    return false;
}

bool FormFattura::controllaSpostamento()
{
    if (m_stato != Stato::Modifica || !m_primaModifica)
        return true;
    const legami::Riga &prima = *m_primaModifica;
    try {
        // Moved to another vehicle, the invoice would leave behind what names it.
        legami::Riga dopo = prima;
        dopo.insert(QStringLiteral("Targa"), txtFields(casellafattura::Targa)->text());
        dopo.insert(QStringLiteral("Riferimento Pratica"),
                    txtFields(casellafattura::RiferimentoPratica)->text());
        const QList<legami::Figli> figli =
            legami::figliLasciatiDalloSpostamento(m_config.database(), m_config.tabella(), prima, dopo);
        if (!figli.isEmpty()) {
            MsgBox(
                QStringLiteral("La fattura n° %1 è della targa %2: altri record la nominano e resterebbero "
                               "a quella vettura.\n%3\nPer fatturare un'altra vettura cancellare questa "
                               "fattura e farne una nuova: la targa non si cambia !!!")
                    .arg(numeroDocumento(m_config.registro,
                                         prima.value(QStringLiteral("NumeroFattura")).toString(),
                                         prima.value(QStringLiteral("TipoFattura")).toString().trimmed()),
                         prima.value(QStringLiteral("Targa")).toString().trimmed(),
                         legami::descrizioneFigli(figli)),
                vb::OKOnly | vb::Exclamation);
            txtFields(casellafattura::Targa)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    } catch (const DbError &e) {
        return nominantiIlleggibili(e);
    }
    return true;
}

QString FormFattura::fonteNonMostrata(const RegolaSezione &regola) const
{
    const QString chiave = chiaveRicerca(txtFields(casellafattura::Targa)->text());
    // Named as the window labels it, in quotes: "TARGA / LET." ends in a dot of its own.
    const QString casella = QStringLiteral("\"%1\"").arg(m_config.etichettaTarga);
    const bool mostrata =
        m_compilate && chiaveRicerca(m_compilate->targa) == chiave &&
        m_compilate->riferimento.trimmed() == txtFields(casellafattura::RiferimentoPratica)->text().trimmed();
    switch (regola.sezione) {
    case Sezione::Noleggio: {
        // A rental invoice bills a letter that exists, with the values it read from it.
        std::optional<LetteraNoleggio> lettera;
        try {
            lettera = letteraNoleggio(*Database::open(kNoleggio), chiave);
        } catch (const DbError &e) {
            return QStringLiteral("Impossibile leggere la lettera di noleggio:\n") + e.message();
        }
        if (!lettera)
            return messaggioLetteraNonTrovata() +
                   QStringLiteral("\nScrivere nella casella %1 il numero di una lettera di noleggio.")
                       .arg(casella);
        if (!mostrata ||
            txtFields(casellafattura::RiferimentoPratica)->text().trimmed() != lettera->nLettera.trimmed())
            return QStringLiteral(
                       "La fattura non mostra i dati della lettera di noleggio n° %1 scritta nella "
                       "casella %2: uscire dalla casella per leggerli !!!")
                .arg(lettera->nLettera, casella);
        return {};
    }
    case Sezione::Vendita:
    case Sezione::Dossier:
    case Sezione::Provvigioni:
        // The boxes show the dossier of another plate than the one typed.
        if (m_compilate && !m_compilate->riferimento.trimmed().isEmpty() && !mostrata &&
            txtFields(casellafattura::RiferimentoPratica)->text().trimmed() ==
                m_compilate->riferimento.trimmed())
            return QStringLiteral("La fattura mostra i dati della pratica n° %1 (targa %2), non della targa "
                                  "«%3» scritta nella casella %4: uscire dalla casella per leggerla !!!")
                .arg(m_compilate->riferimento.trimmed(), chiaveRicerca(m_compilate->targa),
                     txtFields(casellafattura::Targa)->text().trimmed(), casella);
        // A plate that names no dossier.
        if (!mostrata && !chiave.isEmpty()) {
            try {
                if (praticheTrovate(*Database::open(kPratiche), chiave).isEmpty())
                    return messaggioTargaNonTrovata() +
                           QStringLiteral("\nNessuna pratica ha la targa «%1» scritta nella casella %2.")
                               .arg(txtFields(casellafattura::Targa)->text().trimmed(), casella);
            } catch (const DbError &e) {
                return QStringLiteral("Impossibile cercare la targa:\n") + e.message();
            }
        }
        return {};
    default:
        return {};
    }
}
