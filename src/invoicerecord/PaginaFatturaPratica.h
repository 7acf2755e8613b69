#pragma once
// The page of an invoice made on a dossier's invoice tab: one A4 page, every
// element at a fixed place, its five lines each with its own price. The
// dossier's tab and the invoice windows that show such an invoice print it
// with this one layout, so that it prints the same from either.
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "DestinatarioStampa.h"
#include "Emittente.h"

class Stampa;

namespace fatture {

// The customer's address and tax codes: IndirizzoIntestatario,
// CapIntestatario, CittaIntestatario, ProvIntestatario, PIvaIntestatario,
// CodFiscIntestatario.
struct DatiStampaFatturaPratica : DestinatarioStampa {
    QImage logo;                               // the company's own letterhead, null for none
    Emittente ditta;                           // Intestazione, printed in its place
    QString cognome;                           // IntCognome
    QString nome;                              // IntNome
    QString numero;                            // NumeroFattura
    QString anno;                              // AnnoFattura
    QString marcaRegistro;                     // "M" in the margin-scheme register ("ARCHIVIO 3")
    QString data;                              // DataFattura
    std::array<QString, 5> descrizioni;        // Text15 .. Text19 (Text15 may hold CR LF)
    std::array<QString, 5> prezzi;             // Text20 .. Text24
    QString imponibile;                        // Imponibile
    QString iva;                               // Iva
    QString totale;                            // Totale
    QString pagamento;                         // PagamentoFattura
    Qt::CheckState ivaMargine = Qt::Unchecked; // IvaAcquisto: set = margin scheme, grey = no summary
    // IVA of Parametri as text ("22"); nullopt when it could not be read
    // (the rate is then left out).
    std::optional<QString> aliquotaIva;
};

// The five lines of general conditions of sale.
QStringList condizioniGeneraliVendita();

// Draws the page and ends the job.
void StampaFatturaPratica(const DatiStampaFatturaPratica &dati, Stampa &objStampa);

} // namespace fatture
