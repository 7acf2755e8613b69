#pragma once
// The dossier window's boxes by name, for every reader of the dossier: the
// numbered boxes txtFields(n) as constants named after the `Pratica` field
// they bind (or the value they hold when unbound), the other boxes by their
// object names, and one way to read and write a box's text.
#include <QList>
#include <QString>
#include <Qt>

#include "PraticaSnapshot.h"

class QAbstractButton;
class QWidget;

namespace casellapratica {

// txtFields(n): the constant is n.
enum Numero : int {
    NumReg = 0,
    CFFornitore = 1,
    Telaio = 2,
    DataRitCdp = 3,
    CittaFornitore = 4,
    CapFornitore = 5,
    Cilindrata = 6,
    Cv = 7,
    Kw = 8,
    ModelloPermuta = 9,
    GiaTarga = 10,
    IntestatarioPermuta = 11,
    IndirizzoPermuta = 12,
    IndirizzoRivenditore = 13,
    CittaPermuta = 14,
    IndirizzoFornitore = 15,
    CapPermuta = 16,
    ProvinciaPermuta = 17,
    TelefonoPermuta = 18,
    TargaPermuta = 19,
    NumeroFatturaAcquisto = 20,
    Rivenditore = 21,
    MarcaPermuta = 22,
    CittaRivenditore = 23,
    ProvFornitore = 24,
    CodChiavi = 25,
    NumFatturaVendita = 26,
    Targa = 27,
    CapRivenditore = 28,
    ProvRivenditore = 29,
    ProvIntestatario = 30,
    CittaIntestatario = 31,
    CapIntestatario = 32,
    DataPratica = 33, // DataPratica1, the date as typed
    IndirizzoIntestatario = 34,
    TelIntestatario = 35,
    IndirizzoAgenzia = 36,
    DataCdcCliente = 37,
    CittaAgenzia = 38,
    CapAgenzia = 39,
    ProvAgenzia = 40,
    RepertorioAcquisto = 41,
    TipoPagamento = 42, // several lines
    PrezzoMiniPassaggio = 43,
    PrezzoTrasporto = 44,
    MargineGuadagno = 45, // field "Margine Guadagno"
    TotaliSpese = 46,
    DataCdpCliente = 47,
    RepertorioNotaio = 48,
    ImportoPermuta = 49,
    LavoroAgenzia = 50,
    Pagatoda = 51,
    DataCarico = 52, // DataCarico1
    NumeroBollaAcquisto = 53,
    PIvaRivenditore = 54,
    Km = 55,
    TelRivenditore = 56,
    PagamentoFattura = 57, // the invoice tab's payment terms, several lines, unbound
    PiFornitore = 58,
    Finanziaria = 59,
    DataFatturaAcquisto = 60, // DataFatturaAcquisto1
    PrezzoAcquisto = 61,
    CostiRiparazioni = 63,
    DataImmatricolazione = 65, // unbound: written by the save
    ValoreNuovo = 66,
    ValoreUsato = 67,
    PrezzoEsposto = 68,
    DataScadenzaGaranzia = 69,  // DataScadenzaGaranzia1
    DataScadenzaRevisione = 70, // DataScadenzaRevisione1
    DataScadenzaBollo = 71,     // DataScadenzaBollo1
    DataScadenzaEsenzione = 72, // DataScadenzaEsenzione1
    DataVendita = 74,           // DataVendita1
    DataFattVendita = 75,       // DataFattVendita1
    PrezzoVendita = 76,
    DataPassaggio = 80, // DataPassaggio1
    ImportoPagamento = 81,
    DataCdc = 82,
    DataCdp = 83,
    DataRepertorioNotaio = 84,
    DataScadenzaBolloPermuta = 85,
    DataConsegnaPermuta = 86,
    DataRitCdc = 87,
    DataScadenzaComunicazione = 88, // DataScadenzaComunicazione1
    NotePermuta = 89,               // several lines
};

// The object name of a numbered box: nome(Targa) = "txtFields(27)".
QString nome(Numero n);

// The boxes with a name of their own, named after the field they bind.
inline const QString NumRif = QStringLiteral("Text1");
inline const QString Canale = QStringLiteral("Combo2");
inline const QString Marca = QStringLiteral("Combo5");
inline const QString Modello = QStringLiteral("Text7");
inline const QString Categoria = QStringLiteral("Combo1");
inline const QString Alimentazione = QStringLiteral("Combo3");
inline const QString Colore = QStringLiteral("Combo4");
inline const QString Fornitore = QStringLiteral("Text5");
inline const QString Accessori = QStringLiteral("Text4");       // several lines
inline const QString OptionalVeicolo = QStringLiteral("Text6"); // field Optional, several lines
inline const QString Lavori = QStringLiteral("Text2");          // several lines
inline const QString IvaAcquisto = QStringLiteral("Check4");    // the margin scheme
inline const QString ContoVendita = QStringLiteral("chkFields(5)");
inline const QString DoppieChiavi = QStringLiteral("Check5");
inline const QString Cdp = QStringLiteral("Check2");
inline const QString Cdc = QStringLiteral("Check1");
inline const QString Venduta = QStringLiteral("Check3");
inline const QString CodIntestatario = QStringLiteral("Text26");
inline const QString IntCognome = QStringLiteral("txtCognome");
inline const QString IntNome = QStringLiteral("txtNome");
inline const QString CodFiscIntestatario = QStringLiteral("txtCodiceFiscale");
inline const QString PIvaIntestatario = QStringLiteral("Text12");
inline const QString NascitaIntestatario = QStringLiteral("txtDataNascita");
inline const QString LuogoIntestatario = QStringLiteral("txtNascita");
inline const QString SessoIntestatario = QStringLiteral("cboSesso");
inline const QString Agenzia = QStringLiteral("Text3");
inline const QString CfNotaio = QStringLiteral("Text14");
// How the window was opened: "1" new, "2"/"3" from a search list.
inline const QString Modo = QStringLiteral("Text10");

// The invoice tab (unbound).
inline const QString NumeroFattura = QStringLiteral("Text29");
inline const QString AnnoFattura = QStringLiteral("Text30");
inline const QString DataFattura = QStringLiteral("Text31");
inline const QString Imponibile = QStringLiteral("Text25");
inline const QString Iva = QStringLiteral("Text27");
inline const QString Totale = QStringLiteral("Text28");
inline const QString CondizioniPagamento = QStringLiteral("Combo7");
inline const QString ModalitaPagamento = QStringLiteral("Combo6");
// Line i (0 … 4) of the invoice: description Text15 … Text19 (line 0 on
// several lines), price Text20 … Text24.
QString casellaDescrizione(int i);
QString prezzoRiga(int i);
// Declares the invoice tab's boxes in the shared box module, under `tab`:
// the number and its year (each required with the other), DEL, the five
// descriptions and prices, the payment and the totals, with the names the
// tab's messages give them. They
// are checked by `salva` ("Salva Fattura"), which stores them, never by the
// dossier's SALVA, which does not.
void dichiaraCaselleFattura(QWidget *tab, QAbstractButton *salva);

// The text of a box or combo box of the window as it stands; lines of a
// multi-line box are joined by CR LF, as the records and printouts keep
// them. Empty for a box the window does not have.
QString testoCasella(const QWidget *finestra, const QString &name);
// Puts a text into a box of the window (CR LF become the editor's line
// ends in a multi-line box); a box the window does not have is left alone.
void scrivi(QWidget *finestra, const QString &name, const QString &testo);
// The state of a check box (clear when there is none).
Qt::CheckState stato(const QWidget *finestra, const QString &name);

// Which box fills which member of the snapshot: the one map of the boxes.
struct Voce {
    QString box;
    QString PraticaSnapshot::*testo = nullptr;        // a text member, or
    Qt::CheckState PraticaSnapshot::*stato = nullptr; // a check box's state
};
const QList<Voce> &vociSnapshot();

// The snapshot of a dossier window (frmPratica::snapshot() calls it); boxes
// the window lacks read as empty.
PraticaSnapshot snapshot(const QWidget *finestra);

} // namespace casellapratica
