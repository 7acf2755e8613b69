#pragma once
// The totals of an invoice window, as plain procedures over the texts of the
// five amount boxes (Esente, Imponibile, Iva, Ritenuta, Totale). Every
// procedure works in exact cents through the amount module: the amounts are
// read the Italian way ("1.234,56") and rounded to the cent, every VAT or
// withholding is rounded once, and what the boxes show adds up: Totale is
// the sum of the rounded parts, or the gross when they are split from it.
//
// Contract: a procedure returns false when a box, a rate or the gross cannot
// be read (empty or not a number, no dossier or letter found) or a figure
// is beyond what an amount holds; the boxes it
// wrote before that step keep their new texts, the others are untouched. A
// gross of zero is no failure: the boxes of the type take "0". An empty
// Esente or Ritenuta box counts as nothing (a new invoice leaves them empty).
#include <QString>
#include <optional>

#include "Currency.h"
#include "TabellaTipi.h"

namespace regolefatture {

struct CaselleTotali {
    QString esente;     // Text1
    QString imponibile; // Text3
    QString iva;        // Text4
    QString ritenuta;   // Text7
    QString totale;     // Text5
    bool operator==(const CaselleTotali &) const = default;
};

// What the procedures read besides the boxes.
struct IngressiTotali {
    QString aliquotaIva;      // Text2 (IVA of Parametri)
    QString aliquotaDisabili; // Text8 (IVADisabili)
    // The working rates of the commission types; nullopt when unreadable.
    std::optional<Currency> aliquotaProvvigioni; // VAT
    std::optional<Currency> aliquotaRitenuta;    // withholding
    // The dossier's sale price or the letter's total; nullopt when no record
    // was found. A Null price or total counts as 0.
    std::optional<Currency> lordo;
};

// A price with the VAT at `aliquota` (percent) added: the VAT rounded once
// to the cent and the total the two make; nullopt when the total cannot be
// held. The types that add VAT to a price and the dossier's invoice tab
// total so.
struct IvaAggiunta {
    Currency imponibile, iva, totale;
};
std::optional<IvaAggiunta> aggiungiIva(Currency imponibile, Currency aliquota);

// Runs one procedure on the boxes.
bool calcolaTotali(ProceduraTotali procedura, const IngressiTotali &ingressi, CaselleTotali &caselle);

// The procedure the plate look-up of the vehicle window runs at the end of a
// type's section.
std::optional<ProceduraTotali> proceduraDellaRicerca(const QString &tipo);

// The VAT of a commission invoice is missing: the box is empty, not an
// amount, or zero.
bool ivaMancante(const QString &iva);

} // namespace regolefatture
