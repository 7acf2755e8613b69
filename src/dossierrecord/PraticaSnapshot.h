#pragma once
// The dossier on screen as plain data: every box of the dossier window as it
// stands (unsaved edits included), named after the field it binds. Whatever
// reads the dossier (printouts, documents, invoices, entries made from it)
// takes one of these from frmPratica::snapshot() instead of looking for
// boxes; tests build one by hand. A stored dossier read by its plate
// (LetturaPratica.h) comes as one of these too.
#include <QString>
#include <QVariant>
#include <Qt>
#include <array>

struct PraticaSnapshot {
    QVariant idPratica; // IdPratica: the stored record's key, Null when not stored
    // Purchase
    QString numRif;                              // Text1
    QString numReg;                              // NumReg
    QString dataPratica;                         // DataPratica
    QString dataCarico;                          // DataCarico
    QString canale;                              // Canale
    QString repertorioAcquisto;                  // RepertorioAcquisto
    QString numeroBollaAcquisto;                 // NumeroBollaAcquisto
    QString numeroFatturaAcquisto;               // NumeroFatturaAcquisto
    QString dataFatturaAcquisto;                 // DataFatturaAcquisto
    Qt::CheckState ivaAcquisto = Qt::Unchecked;  // IvaAcquisto: set = margin scheme
    Qt::CheckState contoVendita = Qt::Unchecked; // ContoVendita
    // Supplier
    QString fornitore;
    QString indirizzoFornitore;
    QString cittaFornitore;
    QString capFornitore;
    QString provFornitore;
    QString piFornitore;
    QString cfFornitore;
    // Vehicle
    QString marca;
    QString modello;
    QString targa;
    QString giaTarga;
    QString categoria;
    QString telaio;
    QString cilindrata;
    QString cv;
    QString kw;
    QString km;
    QString alimentazione;
    QString dataImmatricolazione;
    QString dataScadenzaBollo;
    QString dataScadenzaEsenzione;
    QString codChiavi;
    QString valoreNuovo;
    QString valoreUsato;
    QString colore;
    QString dataScadenzaGaranzia;
    QString dataScadenzaRevisione;
    QString accessori; // lines joined by CR LF, as every memo here
    QString optionalVeicolo;
    Qt::CheckState doppieChiavi = Qt::Unchecked;
    Qt::CheckState cdp = Qt::Unchecked;
    Qt::CheckState cdc = Qt::Unchecked;
    Qt::CheckState venduta = Qt::Unchecked;
    // Costs and prices
    QString prezzoAcquisto;
    QString prezzoMiniPassaggio;
    QString prezzoTrasporto;
    QString costiRiparazioni;
    QString totaliSpese;
    QString margineGuadagno;
    QString prezzoEsposto;
    QString lavori;
    // Sale
    QString dataVendita;
    QString prezzoVendita;
    QString numFatturaVendita;
    QString dataFattVendita;
    QString tipoPagamento;
    QString finanziaria;
    // Dealer
    QString rivenditore;
    QString indirizzoRivenditore;
    QString cittaRivenditore;
    QString capRivenditore;
    QString provRivenditore;
    QString telRivenditore;
    QString pIvaRivenditore;
    // Buyer
    QString codIntestatario;
    QString intCognome;
    QString intNome;
    QString codFiscIntestatario;
    QString pIvaIntestatario;
    QString indirizzoIntestatario;
    QString cittaIntestatario;
    QString capIntestatario;
    QString provIntestatario;
    QString telIntestatario;
    QString nascitaIntestatario;
    QString luogoIntestatario;
    QString sessoIntestatario;
    // Agency, transfer and sale deed
    QString agenzia;
    QString indirizzoAgenzia;
    QString cittaAgenzia;
    QString capAgenzia;
    QString provAgenzia;
    QString lavoroAgenzia;
    QString pagatoda;
    QString importoPagamento;
    QString dataPassaggio;
    QString dataCdc;
    QString dataCdp;
    QString dataRitCdc;
    QString dataRitCdp;
    QString dataCdcCliente;
    QString dataCdpCliente;
    QString repertorioNotaio;
    QString dataRepertorioNotaio;
    QString cfNotaio;
    QString dataScadenzaComunicazione;
    // Trade-in
    QString marcaPermuta;
    QString modelloPermuta;
    QString targaPermuta;
    QString dataScadenzaBolloPermuta;
    QString dataConsegnaPermuta;
    QString importoPermuta;
    QString intestatarioPermuta;
    QString indirizzoPermuta;
    QString cittaPermuta;
    QString capPermuta;
    QString provinciaPermuta;
    QString telefonoPermuta;
    QString notePermuta;
    // The invoice tab
    QString numeroFattura;
    QString annoFattura;
    QString dataFattura;
    std::array<QString, 5> descrizioni; // line 1 may hold CR LF
    std::array<QString, 5> prezzi;
    QString imponibile;
    QString iva;
    QString totale;
    QString pagamentoFattura;
    QString condizioniPagamento;
    QString modalitaPagamento;
};
