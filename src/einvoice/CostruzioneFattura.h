#pragma once
// Builds the FatturaPA element tree of one invoice from its plain data.
// Every invoice type is a `Variante` of one common tree: the header, the
// general data, the payment and the rules for names, codes and amounts are
// the same for all; a variant only says what its lines, summaries and
// inserts (withholding, stamp duty, nature, legal reference, second line)
// are. Other windows add their types as further variants, or supply their
// own `righe` where their lines come from elsewhere.
//
// Contract: costruisci() never throws. Every value that is missing or
// malformed is named in `errori` (one Italian sentence each, all of them,
// not only the first); the document is only meant to be written when
// `errori` is empty. The sending number is left empty: the caller sets it.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "DatiFatturaElettronica.h"
#include "FatturaPA.h"

namespace fatturapa {

// One line with what its summary carries.
struct Riga {
    Linea linea;
    bool esigibilitaImmediata = false;
    QString riferimentoNormativo;
    // The VAT of the line as the invoice stores it; nullopt when the
    // line's rate is zero.
    std::optional<Currency> imposta;
};

struct Variante {
    QString nome; // the writer's name, for messages and tests

    // The invoice's line (Descrizione1).
    enum class Aliquota { Ordinaria, Disabili, Zero };
    Aliquota aliquota = Aliquota::Ordinaria; // Parametri IVA, IVADisabili or 0.00
    QString natura;                          // with Aliquota::Zero
    enum class Importo { Imponibile, Esente };
    Importo importo = Importo::Imponibile; // the record field the line's price comes from
    bool esigibilitaImmediata = true;      // its summary's EsigibilitaIVA "I"
    QString riferimentoNormativo;          // its summary's RiferimentoNormativo

    // A second line for the sum outside the VAT base (the Esente field) at
    // 0.00 with its own nature and summary.
    struct RigaEsente {
        QString descrizione;
        QString natura;
        bool esigibilitaImmediata = false;
        QString riferimentoNormativo;
        // Only when the Esente field holds an amount other than zero (the
        // free invoice); the taxable line then reads an empty Imponibile as 0.
        bool soloSeImporto = false;
    };
    std::optional<RigaEsente> rigaEsente;

    // Withholding RT02, cause "U", on a commission: ImportoRitenuta the
    // record's Ritenuta, AliquotaRitenuta the rate the stored amounts give
    // (aliquotaRitenuta of TabellaTipi.h); the line gets Ritenuta "SI".
    bool ritenuta = false;
    // ImportoTotaleDocumento: the record's Totale, or the taxable amounts
    // and VAT of the summaries where Totale is net of withholding. The free
    // invoice's Totale is its one formula, the summaries less its Ritenuta
    // (NettoRitenuta): the file's total is before the withholding, and a
    // Ritenuta is written as withholding data, as a commission's is.
    enum class Totale { Campo, Riepiloghi, NettoRitenuta };
    Totale totale = Totale::Campo;

    // Lines built another way (several description lines, say); empty
    // means righeStandard().
    std::function<QList<Riga>(const DatiFatturaElettronica &, const Variante &, QStringList &)> righe;
};

// The line (and the second line) that the variant's fields describe.
QList<Riga> righeStandard(const DatiFatturaElettronica &dati, const Variante &v, QStringList &errori);

// Helpers for variants that build their own lines.
// An amount the record keeps as text ("1.234,50"), to the cent; a missing
// or unreadable one adds an error naming `campo`.
Currency importoRichiesto(const QString &campo, const QString &testo, QStringList &errori);
// totale + importo into totale; a sum beyond what an amount holds is an
// error naming `campo`, and totale stays as it was.
bool aggiungiImporto(Currency &totale, Currency importo, const QString &campo, QStringList &errori);
// A line's description in capitals, reduced to what the schema accepts;
// empty or too long adds an error naming `campo`.
QString descrizioneLinea(const QString &campo, const QString &testo, QStringList &errori);
// The most characters a line's description holds in the file.
inline constexpr int kMassimoDescrizioneLinea = 1000;
// How many characters `testo` takes as a line's description; nullopt when
// the file refuses one of its characters (the writer names it).
std::optional<qsizetype> lunghezzaDescrizioneLinea(const QString &testo);
// The rate of a variant from the parameters (0 for Aliquota::Zero).
Currency aliquotaVariante(const DatiFatturaElettronica &dati, Variante::Aliquota a, QStringList &errori);

// Stamp duty, the same rule on paper and in the file: 2,00 on an invoice
// whose amounts outside VAT (natures N1 excluded, N2 not subject, N4 exempt)
// exceed 77,47; none on any other, of any type.
bool naturaFuoriIva(const QString &natura);
std::optional<Currency> bolloDovuto(Currency fuoriIva);

// The invoice's own boxes the file writes, by one rule for Salva and the
// file alike: the payment (terms, method and amount together once one of
// them is there, codes the file knows, an amount, the finance company in
// what the file holds) and, where the file writes
// withholding data, the rate the stored amounts give (RITENUTA ÷ IMPONIBILE)
// above 0 and at most 100. Each refusal names the window's box.
enum class CampoFile { CondizioniPagamento, ModalitaPagamento, ImportoPagamento, Finanziaria, Ritenuta };
struct RifiutoCampo {
    CampoFile campo;
    QString messaggio;
};
QList<RifiutoCampo> rifiutiDelFile(const DocumentoFattura &f, const Variante &v);
// The file writes withholding data: a commission's variant, or a free
// invoice whose Ritenuta holds an amount other than zero.
bool scriveRitenuta(const DocumentoFattura &f, const Variante &v);

struct Costruzione {
    Documento documento;
    QStringList errori;
};
Costruzione costruisci(const DatiFatturaElettronica &dati, const Variante &variante);

} // namespace fatturapa
