#pragma once
// The invoice registers, each named once with its database file, its table,
// the mark its numbers carry and its label. Every window, printout and file
// that names a register reads it here.
#include <QList>
#include <QString>
#include <optional>

namespace registrifatture {

enum class RegistroFatture {
    FattureIva,   // vehicle and rental invoices, and the dossier's "ARCHIVIO 1"
    FattureIva1,  // commission invoices
    FattureEsenti // margin-scheme invoices, and the dossier's "ARCHIVIO 3"
};

// The numbered controls the register rows name: the names are the windows'
// own (other code finds the controls by them), each constant says what the
// control holds.
namespace controlliregistro {
// The dossier window's data controls on an invoice register (its invoice tab files there).
inline const QString kPraticaFattureIva = QStringLiteral("Data4");    // FattureIva, "ARCHIVIO 1"
inline const QString kPraticaFattureEsenti = QStringLiteral("Data5"); // FattureEsenti, "ARCHIVIO 3"
// The receivables book's invoice pickers: a data control and its grid per register.
inline const QString kScadenzeFattureIva = QStringLiteral("Data1");
inline const QString kScadenzeFattureIva1 = QStringLiteral("Data3");
inline const QString kScadenzeFattureEsenti = QStringLiteral("Data2");
inline const QString kGrigliaFattureIva = QStringLiteral("DBGrid2");
inline const QString kGrigliaFattureIva1 = QStringLiteral("DBGrid4");
inline const QString kGrigliaFattureEsenti = QStringLiteral("DBGrid3");
} // namespace controlliregistro

struct DatiRegistro {
    RegistroFatture registro;
    QString database;  // "FattureIva.mdb"
    QString tabella;   // "FattureIva"
    QString marca;     // "", "P", "M"
    QString etichetta; // "Fatture Iva"
    // What a window's controls hold of the register, so that a window pairs
    // its controls with a register by reading this row, never by a switch:
    int archivioPratica = 0;      // the dossier's invoice tab: "ARCHIVIO n" files here; 0 none
    QString datiPratica = {};     // the dossier window's data control on it (controlliregistro::kPratica…)
    QString sceltaScadenze = {};  // the receivables book's picker on it (controlliregistro::kScadenze…)
    QString grigliaScadenze = {}; // and the picker's grid (controlliregistro::kGriglia…)
    QString testataScadenze = {}; // the grid's heading ("Fatt. IVA")
    QString suggerimentoScadenze = {}; // the grid's tip ("Fatture IVA")
};
// The three registers, in the order the program looks through them.
const QList<DatiRegistro> &registriFatture();
const DatiRegistro &datiRegistro(RegistroFatture r);

QString databaseRegistro(RegistroFatture r); // "FattureIva.mdb"
QString tabellaRegistro(RegistroFatture r);  // "FattureIva"

// The three registers each number from 1 every year: the number an invoice
// carries on paper and in the electronic invoice is told apart by the
// register's mark, none for the vehicle register, "P" for commissions and
// "M" for the margin scheme.
QString marcaRegistro(RegistroFatture r);
// "12/2026", "12/P/2026", "12/M/2026" (no year: "12", "12/P").
QString numeroDocumento(RegistroFatture r, const QString &numero, const QString &anno);

// An invoice named by its register, number and year: what a dossier's sale
// reference (NumFatturaVendita) holds.
struct RiferimentoFattura {
    RegistroFatture registro = RegistroFatture::FattureIva;
    QString numero;
    QString anno;
    // Written by the dossier's own invoice tab ("12/2026") rather than by
    // an invoice window ("12 2026").
    bool dallaPratica = false;
    bool operator==(const RiferimentoFattura &) const = default;
};
// The sale reference of an invoice: an invoice window writes number, a
// blank, the register's mark and a blank where it has one, and the year
// ("12 2026", "12 P 2026", "12 M 2026"); the dossier's own tab joins them
// with slashes ("12/2026", "12/M/2026").
QString testoRiferimento(const RiferimentoFattura &r);
// The reverse; nullopt for a text that names no invoice.
std::optional<RiferimentoFattura> leggiRiferimento(const QString &testo);

} // namespace registrifatture
