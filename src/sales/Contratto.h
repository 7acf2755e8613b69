#pragma once
// The sales contract as plain data: the texts of the contract window's boxes
// by box number (the numbers of txtFields), plus the identity-document kind
// of Combo1. Everything the window computes (the contract made from a
// dossier, the total, the keys note, the document's replacements, its file
// name) and the storing of `Contratti` live here, without a widget.
//
// Storing is the contract window's, through its data control; what a save
// works out here: a new contract's number, one above the highest of the
// whole table, read inside the transaction that stores it, and a stored
// contract's document following its number and plate.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "CompilaDocumento.h"
#include "VerificaCaselle.h"

struct PraticaSnapshot;
class Database;

namespace vendite {

namespace casellacontratto {
// Box numbers (txtFields(n)) of the fields.
enum NumeroCasella : int {
    NContratto = 0,
    DataContratto = 1,
    LocalitaContratto = 2,
    Marca = 3,
    Colore = 4,
    Targa = 5,
    DataImmatricolazione = 6,
    Telaio = 7,
    Nominativo = 8,
    Natoil = 9,
    ComuneNascita = 10,
    Citta = 11,
    Domicilio = 12,
    Cap = 13,
    Provincia = 14,
    Tel = 15,
    PIvaCliente = 16,
    TipoPagamento = 17,
    NDocumento = 18,
    RilasciatoIl = 19,
    RilasciatoDa = 20,
    VeicoloPermuta = 21,
    TargaPermuta = 22,
    KilometriPermuta = 23,
    ImportoConcordato = 24,
    Opzione1 = 25,
    Opzione1Costo = 26,
    Opzione2 = 27,
    Opzione2Costo = 28,
    Opzione3 = 29,
    Opzione3Costo = 30,
    TotalePassaggio = 31,
    ImportoPermuta = 32,
    Acconto = 33,
    Nota1 = 34,
    Nota2 = 35,
    Chiavi = 36, // bound to no field
    TotalePrezzo = 43,
    // Not a box of txtFields: the combo box of the document kind.
    TipoDocumento = 100,
};
} // namespace casellacontratto

// One field of `Contratti`: its box, name and the box's maximum length
// (0: none).
struct CampoContratto {
    int casella;
    QString campo;
    int lunghezza;
};
// Every stored field but the key, in the order of the table.
const QList<CampoContratto> &campiContratto();

struct DatiContratto {
    int idAcquisto = 0; // 0: not stored yet
    QMap<int, QString> caselle;

    QString operator[](int casella) const { return caselle.value(casella); }
    QString &operator[](int casella) { return caselle[casella]; }
};

// The boxes whose text is reformatted "#,##0.00" when any box is left, and
// the five that make the total, in the order they are added.
const QList<int> &caselleImporto();

// The contract that the dossier's "CONTRATTO" proposes: the dossier's boxes
// as shown, the company's town, today's date and the number it would get
// now (the stored number is given at salva()). The three additional costs
// are "0,00"; the first note is the keys sentence for one key.
DatiContratto contrattoDaPratica(const PraticaSnapshot &p, const QString &cittaAzienda, int numeroProposto,
                                 const QDate &oggi);

// The total of the supply: agreed price + three additional costs +
// transfer cost, "#,##0.00". An empty box counts 0; nullopt when a box
// holds text that is no amount (the total then stays as it was).
std::optional<QString> totaleContratto(const DatiContratto &d);

// "L'acquirente riceve n° <chiavi> chiavi in dotazione del veicolo."
QString notaChiavi(const QString &chiavi);

// A date box for the document: "5/3/1970" gives "05/03/1970"; other text unchanged.
QString formaData(const QString &testo);

// The replacements of the contract document, in order (33, three
// placeholders twice).
modelli::Sostituzioni sostituzioniContratto(const DatiContratto &d);
// The document's file name in Docs: the contract number and the plate
// without blanks, "<n>_<targa>_contratto.doc"; only letters, digits, dots,
// dashes and underscores survive, so the name never leaves its folder.
QString nomeDocumentoContratto(const DatiContratto &d);

// The company's town (`Città` of the first `Intestazione`); empty when it
// cannot be read.
QString cittaAzienda();

// The number a new contract would get now: highest NContratto + 1.
qint64 prossimoNumeroContratto(Database &db);
// A stored contract's number as typed in N° CONTRATTO: the message that
// refuses it (no whole number within the bound, or another contract's:
// two contracts would write one document); nullopt when it may be stored.
// Throws DbError.
std::optional<QString> rifiutoNumeroContratto(Database &db, const DatiContratto &d);
// Checks the boxes that hold a date, an amount or kilometres and the total
// of the supply (recomputed). Valid texts are rewritten in `d` as stored
// ("dd/mm/yyyy", "#,##0.00"); nullopt when every box is valid, otherwise
// the message naming the first wrong box, whose number goes to *casella.
std::optional<QString> verificaContratto(DatiContratto &d, int *casella = nullptr);
// The boxes with a form of their own, their kind and bounds, as the window
// declares them and verificaContratto checks them.
const QList<verificacaselle::Controllo> &controlliContratto();

// The number a new contract is stored with, read inside the transaction that
// stores it: when N° CONTRATTO still holds `proposto` (the number the window
// proposed; none: whatever it holds), or nothing, the next number, as another
// contract may have taken the proposal meanwhile; a number typed over the
// proposal is kept, trimmed, and refused as rifiutoNumeroContratto() refuses
// it. Throws DbError.
QString numeroDelNuovoContratto(Database &db, const DatiContratto &d, const std::optional<QString> &proposto);
// A new contract's N° CONTRATTO holds a number typed over `proposto`.
bool numeroDigitatoSopraProposta(const DatiContratto &d, const std::optional<QString> &proposto);
// A stored contract written, inside the transaction of `db`, as `dopo` from
// `prima`: with another number or plate its document in Docs takes the new
// name once the transaction ends written.
void portaDocumentoContratto(Database &db, const DatiContratto &prima, const DatiContratto &dopo);
// Reads a stored contract; nullopt when there is none with that key.
std::optional<DatiContratto> leggiContratto(Database &db, int idAcquisto);

} // namespace vendite
