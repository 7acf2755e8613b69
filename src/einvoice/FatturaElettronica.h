#pragma once
// The electronic invoice of a stored invoice: what the invoice windows call.
//
// Contract: crea() writes one FatturaPA file into the data folder's
// `Fatture`, named <IdPaese><CodiceTrasmittente>_<sending number>.xml,
// or writes nothing. The file is built from plain data by the invoice
// type's variant, checked against the official schema in memory, written
// whole to a hidden temporary file in `Fatture`; then the sending number
// counter and the invoice's last file name are committed in one
// transaction, and the file is renamed. A crash between the commit and the
// rename is completed by completaFileInSospeso() at the next start. A file
// is never replaced and a sending number is never used twice (one may be
// skipped). On any failure (missing or malformed values, schema, disk,
// database) the result says what to fix and no file is left behind.
// Nothing here shows a window but the one question of the two commands
// (creaDaRegistro, creaDaPratica) about an invoice dated after today.
#include <QDate>
#include <QSet>
#include <QString>
#include <optional>

#include "DatiFatturaElettronica.h"

struct PraticaSnapshot;

namespace fatturapa {
struct Variante;
}

namespace fatturaelettronica {

// The outcome, to be shown to the operator as it is.
struct EsitoFatturaElettronica {
    bool ok = false;
    QString messaggio;      // "Fattura Elettronica Creata !!!!" or what failed
    QString nomeFile;       // "IT01234567890_00001.xml" when ok
    QString percorso;       // the file's full path when ok
    bool annullata = false; // the operator said No: nothing written, nothing to show
};

// After a command: true when no file was written, the operator told why
// (nothing more after the operator's No to the question).
bool nonScritta(const EsitoFatturaElettronica &esito);

struct CaricamentoFattura {
    bool ok = false;
    QString messaggio; // why the invoice could not be read
    fatturapa::DatiFatturaElettronica dati;
};

// Declares the sending-number counter and the record of each invoice's
// last file (Tabelle.mdb). Called once at start-up (see Schema.h), before
// crea() and ultimoFile().
void declareEinvoiceTables();

// The invoice `numero`/`anno` (NumeroFattura, TipoFattura) of a register
// with its customer (its exact IdCliente), the company header and the
// working parameters. A customer that is not found is not a failure here:
// crea() names it among the values to fix.
CaricamentoFattura carica(registrifatture::RegistroFatture registro, const QString &numero,
                          const QString &anno);

// Writes the file of `dati` with the writer of its type
// (dati.fattura.flagFattura in dati.registro); a type without one gives
// the message that it has no electronic invoice.
EsitoFatturaElettronica crea(const fatturapa::DatiFatturaElettronica &dati);
// The same with a given variant.
EsitoFatturaElettronica crea(const fatturapa::DatiFatturaElettronica &dati,
                             const fatturapa::Variante &variante);

// The question asked before writing the file of an invoice dated `data`,
// after `oggi`: the exchange system refuses it until that day. Empty when
// the date is today or before (or missing: crea() names it).
QString domandaDataFutura(const std::optional<QDate> &data, const QDate &oggi);

// What the "Fattura Elettronica" command calls: carica(), then, for an
// invoice dated after today, domandaDataFutura() asked with No as the
// default (No: `annullata`, nothing written), then crea().
EsitoFatturaElettronica creaDaRegistro(registrifatture::RegistroFatture registro, const QString &numero,
                                       const QString &anno);

// What the dossier tab's "Crea Fattura Elettronica" calls: the invoice the
// tab saved into `registro` (its "2" with VAT or "3" under the margin
// scheme), one line per described line, to the buyer the record names, with
// the payment chosen on the dossier's invoice tab (`pratica`'s
// condizioniPagamento, modalitaPagamento) where the record holds none. An
// invoice whose record names another dossier than `pratica.numRif` (blanks
// around either ignored), or no buyer, is refused with a message. A date
// after today is asked about as creaDaRegistro() asks. Fails as crea() does.
EsitoFatturaElettronica creaDaPratica(registrifatture::RegistroFatture registro, const QString &numero,
                                      const QString &anno, const PraticaSnapshot &pratica);

// The name of the last file written for an invoice; empty when none. The
// record stays when the invoice is deleted: its number is never given again.
QString ultimoFile(registrifatture::RegistroFatture registro, const QString &numero, const QString &anno);

// When the invoice's last file was written for another buyer than the one
// the invoice names now: what a new file must say (the buyer changed since
// that file, the exchange system wants a credit note and a new number);
// empty when the buyer is the same or no file recorded its buyer.
QString cessionarioCambiato(registrifatture::RegistroFatture registro, const QString &numero,
                            const QString &anno);

// The numbers of the year `anno` of a register that ever had a file, whether
// their invoice still exists or not. Throws DbError when Tabelle.mdb cannot
// be read.
QSet<qint64> numeriConFile(registrifatture::RegistroFatture registro, const QString &anno);

// The sending number `n` (1 to 36^5 - 1) as five characters 0-9A-Z.
QString progressivo(qint64 n);

// The data folder's `Fatture`.
QString cartellaFatture();

// At start-up, before any window: a crash between the record of a file and
// its rename left a hidden file in `Fatture`. One the record names gets its
// name; any other is removed. `Fatture` then holds only recorded files.
void completaFileInSospeso();

extern const char *const kCreata; // "Fattura Elettronica Creata !!!!"

} // namespace fatturaelettronica
