#pragma once
// The dossier's own invoice (tab "FATTURAZIONE" of the dossier window): the
// line totals, the numbering, the register record, and the controller that
// ties them to the tab's boxes and buttons.
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

#include "Currency.h"
#include "PaginaFatturaPratica.h"
#include "RegistriFatture.h"

class frmPratica;
class Database;
class Recordset;
class QLineEdit;
class QWidget;
class Stampa;
struct PraticaSnapshot;

namespace fatturapratica {

// The three total boxes: Text25 (IMPONIBILE), Text27 (IVA), Text28 (TOTALE).
struct Totali {
    QString imponibile;
    QString iva;
    QString totale;
    bool operator==(const Totali &) const = default;
};

// The row (0..4) whose price takes the sum of the prices beyond what an
// amount holds; nullopt when they add up.
std::optional<int> rigaOltreIlLimite(const std::array<QString, 5> &prezzi);

// Recomputes the totals from the five line prices. `check4` is the dossier's
// margin-scheme box: clear adds the VAT at `iva` (Parametri's IVA, 0 when it
// cannot be read) as the invoice rules do (regolefatture::aggiungiIva); set or grey adds the taxable amount
// to whatever the VAT box holds. A price that holds no number makes the sum fail: with VAT the taxable box
// keeps its amount and the rest is recomputed from it; under the margin scheme the taxable amount counts as
// 0. Prices that add up past what an amount holds empty the three boxes.
Totali CalcolaTotaliRighe(const std::array<QString, 5> &prezzi, Qt::CheckState check4, const QVariant &iva,
                          const Totali &attuali);

// Line 1's description of a sale with VAT, one line: as "Crea Fattura" writes
// it into Text15 and as "Salva Fattura" stores it in Descrizione1, so that the
// tab's paper, the stored invoice and its electronic file say the same.
QString descrizioneRiga(const QString &marca, const QString &modello, const QString &targa,
                        const QString &telaio);
// Line 1 of a margin-scheme register invoice, on four lines.
QString descrizioneMargine(const QString &marca, const QString &modello, const QString &targa,
                           const QString &telaio);

// The totals "Crea Fattura" writes from the sale price (PrezzoVendita).
Totali totaliCreazione(registrifatture::RegistroFatture archivio, const QString &prezzoVendita,
                       Qt::CheckState check4, const QVariant &iva, const Totali &attuali);

// What saving an invoice reads of the window, as the boxes hold it
// (named as casellapratica names them).
struct DatiFattura {
    // The tab
    QString numero;                     // NumeroFattura
    QString anno;                       // AnnoFattura
    QString data;                       // DataFattura
    std::array<QString, 5> descrizioni; // Text15 .. Text19
    std::array<QString, 5> prezzi;      // Text20 .. Text24
    Totali totali;                      // Imponibile, Iva, Totale
    QString condizioniPagamento;        // CONDIZIONI PAGAMENTO ("TP02 - Pagamento completo")
    QString modalitaPagamento;          // MODALITA' PAGAMENTO ("MP05 - Bonifico")
    QString aliquotaIva;                // Parametri's IVA, for the VAT's check; empty: none
    // The dossier
    QString numRif;                            // NumRif
    QString marca;                             // Marca
    QString modello;                           // Modello
    QString targa;                             // Targa
    QString telaio;                            // Telaio
    QString cognome;                           // IntCognome
    QString nome;                              // IntNome
    QString indirizzo;                         // IndirizzoIntestatario
    QString citta;                             // CittaIntestatario
    QString cap;                               // CapIntestatario
    QString provincia;                         // ProvIntestatario
    QString partitaIva;                        // PIvaIntestatario
    QString codiceFiscale;                     // CodFiscIntestatario
    QString tipoPagamento;                     // TipoPagamento
    QString codiceCliente;                     // CodIntestatario, the buyer's key
    Qt::CheckState ivaMargine = Qt::Unchecked; // IvaAcquisto
};

struct CampoFattura {
    QString campo;
    QVariant valore;
};

// The register record of an invoice, or why it cannot be made: `messaggio`
// for the operator and the box to correct.
struct RecordFattura {
    bool ok = false;
    QString messaggio;
    QString casella;
    qint64 numero = 0;
    QString anno;
    QDate data;
    QList<CampoFattura> campi; // in the order they are written
};
RecordFattura recordFattura(const DatiFattura &dati, registrifatture::RegistroFatture archivio);
// The dossier's sale reference of an invoice of the register: "12/2026" in
// "ARCHIVIO 1", "12/M/2026" in the margin-scheme register.
QString riferimentoVendita(registrifatture::RegistroFatture archivio, qint64 numero, const QString &anno);
// What saving an invoice reads of the dossier on screen.
DatiFattura datiFattura(const PraticaSnapshot &p);

// An invoice stored from the tab, as the register names it.
struct FatturaSalvata {
    registrifatture::RegistroFatture archivio;
    qint64 numero;
    QString anno;
    bool operator==(const FatturaSalvata &) const = default;
};

// "Salva Fattura" of a record that passed its checks, decided before it is
// stored: why the register refuses its number, or what the dossier's sale
// boxes take once it is stored.
struct PianoFattura {
    QString rifiuto;     // for the operator; empty when the invoice is stored
    QString numeroAnno;  // "12/2026", as the messages name it
    QString riferimento; // NumFatturaVendita
    QString dataVendita; // DataFattVendita
};
// `db` is the register's file; `ultima` the invoice this tab stored last, so
// that a second click is told apart from a number another invoice took
// meanwhile. Throws DbError.
PianoFattura pianoFattura(Database &db, registrifatture::RegistroFatture archivio,
                          const RecordFattura &record, const std::optional<FatturaSalvata> &ultima);
// Stores the record as a new invoice of the register `rs` is open on, in one
// transaction; a failure leaves nothing pending and is thrown (DbError).
void scriviFattura(Recordset &rs, const RecordFattura &record);

// Field IVA of the current record of Parametri (the window's Data6);
// nullopt when there is no record to read it from.
std::optional<QVariant> ivaParametri(const frmPratica *w);
// The window's print object, made (with the window's page set-up) on first use.
Stampa &oggettoStampa(frmPratica *w);

} // namespace fatturapratica

// The invoice tab's work, attached to a dossier window: "Crea Fattura",
// "Salva Fattura", "Stampa Fattura" and the price boxes' totals.
class FatturaPratica : public QObject
{
    Q_OBJECT
public:
    explicit FatturaPratica(frmPratica *w);

    void creaFattura(); // "Crea Fattura"
    // "Salva Fattura": true when the invoice was stored. An invoice is never
    // stored without its dossier: on a new dossier the operator is asked to
    // store the dossier with it, and No stores neither.
    bool salvaFattura();
    void stampaFattura(); // "Stampa Fattura"
    // Before the dossier is left (USCITA, the close box, another dossier):
    // an invoice made with "Crea Fattura" and not stored asks "Salvarla ???";
    // Sì stores it as "Salva Fattura" does, No drops it, Annulla (or a
    // failed save) stays (false).
    bool lascia();
    // A price box left: the totals (the price shows in its form by its declaration).
    void lasciaPrezzo();
    void calcolaTotaliRighe();

    fatturapratica::DatiFattura dati() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<registrifatture::RegistroFatture> archivioScelto() const;
    QVariant aliquotaIva() const;
    fatturapratica::Totali totali() const;
    void mostraTotali(const fatturapratica::Totali &t);
    QString testo(const QString &name) const;
    QLineEdit *casella(const QString &name) const;
    bool praticaNuova() const;
    bool registra(bool chiediPratica);
    // DATA changed on the invoice made: the proposed number takes its year.
    void seguiData();
    // Lines 2 to 5 and the totals emptied, before a second invoice is made.
    void svuotaRighe();

    QPointer<frmPratica> m_w;
    // The last invoice stored from this tab: a second click is told apart
    // from a number taken meanwhile by another invoice.
    using Salvata = fatturapratica::FatturaSalvata;
    std::optional<Salvata> m_salvata;
    // "Crea Fattura" made an invoice that is not stored yet.
    bool m_inSospeso = false;
    // The dossier was stored while that invoice was pending: its boxes are
    // clean, the invoice still is not.
    bool m_praticaSalvata = false;
    // The number "Crea Fattura" proposed, while the boxes still hold it.
    std::optional<Salvata> m_proposto;
    // The sale reference the operator agreed to invoice again.
    std::optional<QString> m_rivenditaConfermata;
    // The invoice last stored from this tab, as "Stampa Fattura" prints it.
    std::optional<fatture::DatiStampaFatturaPratica> m_stampabile;
};

namespace pratica {

// Connects the invoice tab's controller to the dossier window; the window's
// constructor calls it once, after its own connections.
void collegaFatturaPratica(frmPratica *w);
} // namespace pratica
