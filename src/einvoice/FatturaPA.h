#pragma once
// The FatturaPA (FPR12) element tree shared by every electronic invoice of
// the program, and its one serialisation.
//
// Contract: `Documento` holds values already checked and converted (codes
// in capitals, amounts in exact cents, texts within the schema's lengths
// and character sets); building it is the job of CostruzioneFattura.h.
// scriviXml() never fails and never drops a required element: it writes
// the fixed prologue, indents four blanks per level, ends lines with CR LF,
// escapes every value (& < > ' ") and encodes UTF-8 without a byte-order
// mark. Optional elements whose value is empty are left out.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "Currency.h"

namespace fatturapa {

struct IdFiscale {
    QString paese;  // IdPaese, two capitals
    QString codice; // IdCodice
};

struct Anagrafica {
    QString denominazione; // or nome and cognome
    QString nome;
    QString cognome;
};

struct Sede {
    QString indirizzo;
    QString numeroCivico; // optional
    QString cap;
    QString comune;
    QString provincia; // optional
    QString nazione;
};

struct IscrizioneRea {
    QString ufficio;
    QString numero;
    std::optional<Currency> capitaleSociale;
    QString socioUnico; // optional
    QString statoLiquidazione;
};

struct DatiRitenuta {
    QString tipo; // "RT02"
    Currency importo;
    Currency aliquota;
    QString causale; // "U"
};

// One DettaglioLinee; the quantity is always 1.00 "NM", so the unit price
// is the line's total.
struct Linea {
    int numero = 0; // NumeroLinea; 0 numbers the line after the previous one
    QString descrizione;
    Currency prezzo;
    Currency aliquota;
    QString natura; // only with a zero rate
    bool ritenuta = false;
};

struct Riepilogo {
    Currency aliquota;
    QString natura;
    Currency imponibile;
    Currency imposta;
    bool esigibilitaImmediata = false; // EsigibilitaIVA "I"
    QString riferimentoNormativo;
};

struct Pagamento {
    QString condizioni; // "TP02"
    QString modalita;   // "MP05"
    Currency importo;
    QString istitutoFinanziario; // optional
};

struct Documento {
    // DatiTrasmissione
    IdFiscale trasmittente;
    QString progressivoInvio;
    QString codiceDestinatario;
    QString pecDestinatario; // optional

    // CedentePrestatore
    IdFiscale cedenteIva;
    QString cedenteCodiceFiscale; // optional
    Anagrafica cedente;
    QString regimeFiscale;
    Sede cedenteSede;
    std::optional<IscrizioneRea> rea;

    // CessionarioCommittente: at least one of the two identifiers
    std::optional<IdFiscale> cessionarioIva;
    QString cessionarioCodiceFiscale;
    Anagrafica cessionario;
    Sede cessionarioSede;

    // DatiGeneraliDocumento
    QString tipoDocumento;
    QDate data;
    QString numero;
    std::optional<DatiRitenuta> ritenuta;
    std::optional<Currency> bollo; // DatiBollo with BolloVirtuale "SI"
    std::optional<Currency> importoTotale;

    QList<Linea> linee;
    QList<Riepilogo> riepiloghi;
    std::optional<Pagamento> pagamento;
};

// The XML file of one document.
QByteArray scriviXml(const Documento &doc);

// XML text of a value: & < > ' " as entities.
QString escapeXml(const QString &value);

} // namespace fatturapa
