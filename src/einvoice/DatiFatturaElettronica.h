#pragma once
// The plain data an electronic invoice is written from: the stored invoice
// record, the company header, the customer and the working parameters, as
// the registers hold them. Nothing here knows a window or a database; the
// invoicing windows and fatturaelettronica::carica() fill it.
#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "Currency.h"
#include "RegistriFatture.h"

namespace fatturapa {

// `Parametri` of Tabelle.mdb. `Versione` is not carried: the file's
// prologue is fixed by the writer. Rates in percent; nullopt when the
// field is empty or unreadable.
struct ParametriFE {
    QString idPaese;                     // IdPaese
    QString codiceTrasmittente;          // CodiceTrasmittente
    std::optional<Currency> iva;         // IVA
    std::optional<Currency> ivaDisabili; // IVADisabili
    std::optional<Currency> ritenuta;    // "Ritenuta di acconto"
};

// `Intestazione` of Tabelle.mdb: the company, the seller of every invoice.
struct Cedente {
    QString ragioneSociale; // "Ragione Sociale"; empty for a sole trader
    QString nome;
    QString cognome;
    QString partitaIva;    // "Partita iva"
    QString codiceFiscale; // "Codice Fiscale"
    QString nazione;       // a code ("IT"), a list entry ("IT - ITALIA") or "ITALIA"
    QString regimeFiscale; // "RF01" or a list entry starting with it
    QString indirizzo;
    QString civico;
    QString cap;
    QString citta;     // "Città"
    QString provincia; // two letters or a list entry
    QString provReg;   // province of the companies register office
    QString rea;
    QString capitaleSociale; // as typed ("10.000,00")
    QString socioUnico;      // "SU" / "SM"
    QString statoLiq;        // "LS" / "LN"
};

// `Clienti` of Clienti.mdb: the buyer. `trovato` is false when the invoice
// names no customer or one that is not in the register.
struct Cessionario {
    bool trovato = false;
    QString idCliente; // the key as the invoice holds it (CodiceCliente)
    QString codiceDest;
    QString pec;
    QString pIva;
    QString cFisc;
    QString nazione; // list entry "IT - ITALIA"
    QString denominazione;
    QString nome;
    QString cognome;
    QString indirizzo;
    QString civico;
    QString cap;
    QString citta;     // "Città"
    QString provincia; // list entry "FC - Forlì-Cesena"
};

// The stored invoice record (`FattureIva` / `FattureEsenti`). Amounts are
// the texts the record holds ("1.234,50", "0,00", "0", empty).
struct DocumentoFattura {
    QString numeroFattura; // NumeroFattura
    QString tipoFattura;   // TipoFattura, the year of the numbering
    std::optional<QDate> dataFattura;
    QString tipoDocumento; // "TD01 - Fattura"
    QString flagFattura;   // the invoice type code, compared as a whole text
    QString codiceCliente;
    QString descrizione1;
    // Lines 2 to 5 and the five line prices of an invoice made from the
    // dossier's invoice tab; empty elsewhere.
    std::array<QString, 4> descrizioniAltre;
    std::array<std::optional<Currency>, 5> costi;
    QString imponibile;
    QString iva;
    QString esente;
    QString ritenuta;
    QString totale;
    QString condizioniPagamento; // "TP02 - Pagamento completo"
    QString modalitaPagamento;   // "MP05 - Bonifico"
    QString importoPagamento;
    QString finanziaria;
};

// Everything one file is written from.
struct DatiFatturaElettronica {
    registrifatture::RegistroFatture registro = registrifatture::RegistroFatture::FattureIva;
    ParametriFE parametri;
    Cedente cedente;
    Cessionario cliente;
    DocumentoFattura fattura;
};

} // namespace fatturapa
