#pragma once
// The customer register: `Clienti` of Clienti.mdb bound to the boxes of the
// tabs "CLIENTI" and "DATI NOLEGGIO"; the tab "CONTABILE" holds the
// customer's cash-book statement, filled by the cash book. The boxes stay
// editable in every state: an add or an edit disables the buttons that
// would leave it instead, until "&Salva".
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "Form.h"
#include "Stampa.h"
#include "TextBox.h"

class Database;
class DataControl;
class DBGrid;
class EvidenziaCampo;
class Recordset;
class SSTab;

namespace registri::casellacliente {
// The customer register's numbered boxes, txtFields(n): the constant is n.
enum CasellaCliente : int {
    CodiceDest = 0, // field CodiceDest
    Nome = 1,
    DataNascita = 3,
    Telefono = 4,
    Cellulare = 5,
    LuogoResidenza = 6,
    IndirizzoResidenza = 7,
    ProvinciaResidenza = 8, // on "DATI NOLEGGIO"
    CapResidenza = 9,
    Cittadinanza = 10,
    TipoDocumento = 11,
    EnteRilascio = 12,
    NDocumento = 13,
    ScadenzaDocumento = 14,
    CartaCredito = 15,
    ScadenzaCarta = 16,
    CodiceConvenzione = 17,
    Denominazione = 18,
    Indirizzo = 19,
    Citta = 20, // field Città
    Cap = 21,
    ProvinciaNascita = 22, // "PROV." beside the birth place; bound to ProvinciaResidenza as
                           // ProvinciaResidenza is, the two kept equal
    PIva = 23,
    Pec = 24,
    CFisc = 26,
    Cognome = 30,
    CodiceEori = 32, // field Codice_EORI
    Civico = 37,
    Cap1 = 38,
    Citta1 = 39, // field Città1, the second seat
    Indirizzo1 = 40,
    Civico1 = 41,
};
} // namespace registri::casellacliente

class frmClienti : public Form
{
    Q_OBJECT
public:
    frmClienti();
    ~frmClienti() override;

    // Controls, under the names the tests and the cash book use.
    SSTab *SSTab1 = nullptr;
    // The page "CONTABILE": the cash book places its statement there, adds
    // its boxes to txtFields and has them tracked by evidenziaCampo().
    QWidget *tabContabile = nullptr;
    DataControl *datPrimaryRS = nullptr;
    DBGrid *DBGrid1 = nullptr; // clienti
    ControlArray<TextBox> txtFields;
    QComboBox *Combo1 = nullptr; // Nazione
    QComboBox *Combo2 = nullptr; // Provincia
    QComboBox *Combo3 = nullptr; // Provincia1
    QComboBox *cboSesso = nullptr;
    TextBox *txtNascita = nullptr;
    TextBox *Text8 = nullptr; // province of the municipality found last (hidden)
    TextBox *Text9 = nullptr; // its cadastral code (hidden)

    // The fiscal-code card.
    QWidget *Picture4 = nullptr; // codice fiscale
    TextBox *txtCognome = nullptr;
    TextBox *txtNome = nullptr;
    TextBox *Text4 = nullptr; // sesso carta
    TextBox *Text1 = nullptr; // luogo nascita carta
    TextBox *Text2 = nullptr; // provincia nascita carta
    TextBox *txtDataNascita = nullptr;
    TextBox *txtCodiceFiscale = nullptr;

    // The search panel.
    QWidget *Picture5 = nullptr; // ricerca
    TextBox *RicercaTxt = nullptr;
    QRadioButton *Option1 = nullptr; // denominazione, what the search looks in
    QRadioButton *Option2 = nullptr; // cognome
    QPushButton *cmdTrova = nullptr;

    QPushButton *cmdCerca = nullptr;
    QPushButton *cmdElabora = nullptr;
    QPushButton *cmdInserisci = nullptr;
    QPushButton *cmdModifica = nullptr;
    QPushButton *cmdAggiorna = nullptr;
    QPushButton *cmdCancella = nullptr;
    QPushButton *cmdChiudi = nullptr;

    // The page set-up made when the window loads, for the statement print.
    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 0;
    float LarghezzaUtile = 0;

    EvidenziaCampo *evidenziaCampo() const { return m_evidenzia; }

    // The handlers.
    void cerca();
    void trova();
    void elabora();
    void aggiungi();
    void modifica();
    bool salva();
    void elimina();
    void chiudi();
    void ordinaPerColonna(int colIndex);
    // Completes the birth place from the municipalities and keeps the
    // province and cadastral code of the one it names in Text8 and Text9
    // (empty when it names none). True when it showed a message.
    bool cercaLuogoNascita();
    // Text8 and Text9 for the birth place as it was on that day.
    void luogoAllaNascita(const QDate &nascita);

private:
    void createControls();
    void createTabCliente(QWidget *pagina);
    void createTabNoleggio(QWidget *pagina);
    // Every box the operator types into declares its kind and bounds.
    void dichiaraCaselle();
    void createDataControls();
    void createBindings();
    void createConnections();
    void load();

    TextBox *casella(registri::casellacliente::CasellaCliente index, int maxLength, QWidget *parent);
    void abilitaPulsanti(bool abilita);
    bool recordCorrente() const;
    // The country box holds an entry of its list, as the code typed names it.
    bool nazioneDellElenco();
    void coloraNascita(const QColor &colore);
    QColor coloreNascita() const;

    EvidenziaCampo *m_evidenzia = nullptr;
    std::shared_ptr<Database> m_dbComuni;
    std::unique_ptr<Recordset> m_comuni;
    QString m_erroreComuni;
};
