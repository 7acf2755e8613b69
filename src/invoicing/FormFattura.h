#pragma once
// The shared design of the invoice windows: an invoice register bound to the
// header and customer panels and to the grid, the type options, the plate
// look-up, the totals of the amount boxes, and the buttons that add, edit,
// save, print and delete. Each invoice window is a configuration of it
// (its register, its types and look-up sections, its picker mode).
//
// Saving stores the invoice and the sold marks of the dossier it was made
// from together: both or neither, and a failure is told and keeps every box
// as typed. The invoice's checks run on every way out: leaving a touched
// invoice (a move, a grid click, Chiudi, the close box, the program's end)
// asks "Salvare ???", and Sì stores it only as Salva would.
#include <QByteArray>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <memory>
#include <optional>

#include "Legami.h"
#include "ControlloFattura.h"
#include "AggiungiScadenze.h"
#include "RegistriFatture.h"
#include "Form.h"
#include "NumerazioneFattura.h"
#include "PaginaFatturaPratica.h"
#include "RicercaTarga.h"
#include "RichiestaScadenze.h"
#include "StampaFattura.h"
#include "TextBox.h"
#include "TipiFattura.h"

namespace registri {
struct ClienteScelto;
}
class DataControl;
class DbError;
class DBGrid;
class EvidenziaCampo;
class QButtonGroup;
class QGroupBox;
class Stampa;

namespace fatture::casellafattura {
// The invoice window's numbered boxes, txtFields(n): the constant is n.
enum CasellaFormFattura : int {
    NumeroFattura = 0,
    CodFiscCliente = 1,
    Marca = 2,
    RiferimentoPratica = 3,
    Modello = 4,
    Cliente = 6,
    Targa = 10,
    AnnoFattura = 15, // bound to the field TipoFattura
    Telaio = 16,
    PIvaCliente = 17,
    Note = 23, // txtNote, the field TipoPagamento, several lines
    FlagFattura = 24,
    IndirizzoCliente = 25,
    RitenutaAcconto = 26, // the rate of the working parameters
    CapCliente = 28,
    CittaCliente = 29,
    ProvCliente = 30,
};
} // namespace fatture::casellafattura

struct ConfigFattura {
    QString nomeFinestra; // objectName, the class name: "frmFatturaVeicoli"
    QString titolo;       // caption
    registrifatture::RegistroFatture registro = registrifatture::RegistroFatture::FattureIva;
    QString modoCliente; // the customer picker's mode
    fatture::FinestraFattura finestraStampa = fatture::FinestraFattura::Veicoli;
    QList<fatture::TipoFattura> tipi;
    QList<fatture::RegolaSezione> sezioni;
    QString etichettaTarga = QStringLiteral("TARGA / LET.");
    // A window of one type: no options, every new invoice takes this code,
    // and the type panel shows the banner instead.
    QString tipoUnico;
    QString insegna;
    // The amount boxes recompute the totals when left or on Enter.
    bool ricalcoloTotali = true;

    QString database() const { return registrifatture::databaseRegistro(registro); } // "FattureIva.mdb"
    QString tabella() const { return registrifatture::tabellaRegistro(registro); }   // "FattureIva"
};

class FormFattura : public Form
{
    Q_OBJECT
public:
    explicit FormFattura(const ConfigFattura &config, QWidget *parent = nullptr);
    ~FormFattura() override;

    enum class Stato { Consultazione, Aggiunta, Modifica };

    // Controls, under the names the other windows and the tests use.
    DataControl *datPrimaryRS = nullptr; // the register
    DataControl *Data1 = nullptr;        // Pratica (Pratiche.mdb)
    DataControl *Data2 = nullptr;        // Intestazione (Tabelle.mdb)
    DataControl *Data3 = nullptr;        // Flag (ParFat.mdb)
    DataControl *Data4 = nullptr;        // Parametri (Tabelle.mdb)
    DataControl *Data5 = nullptr;        // Clienti (Clienti.mdb)
    DataControl *Data6 = nullptr;        // Noleggio (Noleggio.mdb)
    ControlArray<TextBox> txtFields;     // box numbers of fatture::casellafattura::CasellaFormFattura
    QPlainTextEdit *txtNote = nullptr;   // casellafattura::Note, several lines
    MaskEdBox *MaskEdBox1 = nullptr;     // data fattura
    QComboBox *Combo1 = nullptr;         // TipoDocumento
    QComboBox *Combo2 = nullptr;         // CondizioniPagamento
    QComboBox *Combo3 = nullptr;         // ModalitaPagamento
    QPlainTextEdit *Text6 = nullptr;     // Descrizione1
    QPlainTextEdit *Text15 = nullptr;    // Finanziaria
    TextBox *Text1 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr, *Text7 = nullptr;
    TextBox *Text2 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr;
    TextBox *Text11 = nullptr, *Text12 = nullptr, *Text13 = nullptr, *Text14 = nullptr;
    TextBox *Tipo = nullptr;
    QCheckBox *Check1 = nullptr; // iva acquisto, hidden: the dossier's IvaAcquisto
    QLabel *ImgLogo = nullptr;
    QLabel *Label7 = nullptr; // the banner of a window of one type
    QWidget *Picture1 = nullptr, *Picture2 = nullptr, *Picture3 = nullptr, *Picture6 = nullptr,
            *Picture7 = nullptr;
    // The numbered boxes and panels by what they hold:
    TextBox *&txtImponibile = Text3;
    // Text1: esente
    // Text4: iva
    // Text7: ritenuta
    // Text5: totale
    // Text11: codice cliente
    // Text12: numero invio
    // Text14: importo pagamento
    // Text2: aliquota iva, hidden: the parameters' VAT rate
    // Text8: aliquota iva disabili, hidden
    // Text9: aliquota ritenuta, hidden
    // Text10: flag, hidden: ParFat.mdb's Flag
    // Text13: capitale sociale, hidden: the company header's
    // Picture1: testata, number, date, document type
    // Picture2: cliente, the customer, payment and amounts
    // Picture3: tipi, the type options or the banner
    // Picture6: griglia
    // Picture7: pulsanti
    DBGrid *DBGrid1 = nullptr; // fatture, the register's invoices
    QButtonGroup *opzioni = nullptr;
    QPushButton *cmdInserisci = nullptr, *Command1 = nullptr, *cmdAggiorna = nullptr, *Command2 = nullptr,
                *Command5 = nullptr, *Command4 = nullptr, *cmdChiudi = nullptr, *Command6 = nullptr,
                *Command3 = nullptr;
    QPushButton *&cmdModifica = Command1;
    QPushButton *&cmdStampa = Command2;
    QPushButton *&cmdAggiungiScadenze = Command3;
    QPushButton *&cmdElimina = Command4;
    QPushButton *&cmdFatturaElettronica = Command5;
    QPushButton *&cmdCercaCliente = Command6;

    QRadioButton *Option(int n) const;

    const ConfigFattura &config() const { return m_config; }
    Stato stato() const { return m_stato; }
    // The dossier that saving marks sold (found by the plate look-up).
    std::optional<fatture::PraticaTrovata> praticaIndividuata() const { return m_pratica; }
    EvidenziaCampo *evidenziaCampo() const { return m_evidenzia; }

    // The invoice as the boxes show it, for the other windows.
    fatture::CaselleFattura caselle() const;
    // What the paper invoice prints.
    fatture::DatiStampaFattura datiStampa() const;
    // The page of an invoice the dossier's tab made, with every line it
    // stored; nullopt for any other invoice.
    std::optional<fatture::DatiStampaFatturaPratica> datiStampaPratica() const;
    // What "Aggiungi Scadenze" hands to the instalment window: this window
    // and the invoice shown.
    fatture::RichiestaScadenze richiestaScadenze() const;

    // Opening by the main window: the last invoice becomes current.
    void vaiAllUltima();

    // The buttons.
    void aggiungi(); // cmdInserisci "Aggi&ungi"
    void modifica(); // Command1 "Mo&difica"
    bool salva();    // cmdAggiorna "&Salva": true when stored
    // The Salva button: one press, one refusal at most.
    void premiSalva();
    void elimina();            // Command4 "Elimina"
    void stampa();             // Command2 "Stampa"
    void fatturaElettronica(); // Command5 "Fattura Elettronica"
    void mostraUltimoFile();
    void cercaCliente(); // Command6 "* CAMPO RICERCA CLIENTE"
    // Command3 "Aggiungi Scadenze": the invoice shown, saved first when it
    // is new or changed, goes to the instalment window.
    void aggiungiScadenze(RiceviScadenze ricevi);
    void chiudi(); // cmdChiudi "&Chiudi"
    // The customer picker's copy: the customer's boxes of the invoice.
    void impostaCliente(const registri::ClienteScelto &cliente);

    // Leaving the plate box.
    void ricercaTarga();
    // An event of one of the four amount boxes.
    void eventoTotali(regolefatture::CasellaTotali casella, regolefatture::EventoCasella evento);

    void AbilitaCampi();
    void DisabilitaCampi();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls(); // with the crea* below, in FormFatturaUi.cpp
    void createDataControls();
    void createBindings();
    void createConnections();
    void caricaLogo();

    QWidget *creaTestata();
    QWidget *creaCliente();
    QWidget *creaTipi();
    QWidget *creaPulsanti();
    void creaNascosti();

    void scriviCaselle(const fatture::CaselleFattura &c);
    fatture::TestiFattura testiDaControllare() const;
    QWidget *casella(fatture::CasellaFattura c) const;
    void scriviValori(const fatture::ValoriFattura &v);
    // The dossier's sale reference to an invoice of this register.
    QString riferimentoVendita(const QString &numero, const QString &anno, bool dallaPratica = false) const;
    // Salva's checks, run before every write of the invoice; the values read
    // are kept for the write.
    bool controlla();
    // Salva's checks, one question each (FormFatturaControllo.cpp): the
    // document type can be stored; the boxes' values, when the invoice can
    // have them; the number is free.
    bool controllaDocumento();
    std::optional<fatture::ValoriFattura> valoriControllati();
    bool controllaComeIlFile(const fatture::ValoriFattura &valori);
    bool controllaNumero(const fatture::ValoriFattura &valori);
    // A printed invoice given another number or buyer: asked, No by default;
    // Sì on another buyer makes the change a new invoice (m_altroDocumento).
    bool controllaStampata(const fatture::ValoriFattura &valori);
    bool controllaLettera();
    // What the edit does to the records that name the stored invoice: a
    // refusal is told, naming them (the focus to the box that moved it).
    // An edit that moves the invoice to another vehicle while records name
    // it is refused, naming them.
    bool controllaSpostamento();
    // The records that name the invoice could not be read: said, false.
    bool nominantiIlleggibili(const DbError &e) const;
    // Why the invoice cannot be stored for the letter or dossier its plate
    // box names (none there, or the boxes show another one); empty when it can.
    QString fonteNonMostrata(const fatture::RegolaSezione &regola) const;
    QString nonSalvata() const;
    // Leaving the plate box: the look-up, then the focus where the operator put it.
    void lasciaTarga(Qt::FocusReason motivo);
    // The plate look-up's parts (FormFatturaTarga.cpp): how it speaks to the
    // operator, and what its outcome does to the window.
    fatture::Interazione interazioneRicerca();
    void applicaRicerca(const fatture::EsitoRicerca &esito, fatture::CaselleFattura &c);
    // The focus on to IMPONIBILE once for each plate, when the box was left forward by keyboard.
    void saltaAImponibile();
    regolefatture::IngressiTotali ingressiTotali() const;
    // Back to showing invoices: nothing added or edited.
    void consultazione();
    // The invoice added or edited is dropped.
    void annullaInSospeso();
    void arrotondaImporti();
    void segnalaImportoNonValido();
    // DATA changed on a new invoice: the proposed number takes the new year.
    void seguiData();
    bool currentRecord() const;

    ConfigFattura m_config;
    Stato m_stato = Stato::Consultazione;
    std::optional<fatture::PraticaTrovata> m_pratica;       // marked sold on save
    std::optional<fatture::PraticaTrovata> m_praticaPrezzo; // the price of type "13"
    // The boxes as the last look-up filled them, or as stored when editing began.
    std::optional<fatture::CaselleFattura> m_compilate;
    // The line prices of an invoice the dossier's tab made, while it is edited.
    std::optional<std::array<std::optional<Currency>, 5>> m_righePratica;
    EvidenziaCampo *m_evidenzia = nullptr;
    std::unique_ptr<Stampa> m_objStampa;
    std::optional<fatture::ValoriFattura> m_valori; // as the checks read them
    // The invoice as stored when editing began, and what its edit carries
    // to the records that name it.
    std::optional<legami::Riga> m_primaModifica;
    // The change, given another buyer, is stored as a new invoice: the one
    // that reached paper or a file stays as it was.
    bool m_altroDocumento = false;
    // The number Aggiungi proposed, while the number boxes still hold it.
    std::optional<fatture::NumeroFattura> m_proposto;
    bool m_inRicerca = false;
    bool m_fuocoDoveCliccato = false;     // the plate box left by a click: the focus stays there
    bool m_targaLasciataIndietro = false; // left by Shift+Tab: the focus goes back, never on
    // The plate whose look-up sent the focus on to IMPONIBILE: the box left
    // again with it unchanged, Tab goes on in reading order to the boxes between.
    std::optional<QString> m_targaDelSalto;
    // The type and plate (as matched) the look-up last ran for, and whether
    // it sent the focus on: the look-up runs again only for another plate.
    struct RicercaFatta {
        QString tipo, targa;
        bool focusImponibile = false;
        // A rental letter already billed, invoiced again on the operator's Sì.
        bool letteraRifatturata = false;
    };
    std::optional<RicercaFatta> m_ricercaFatta;
    // The plate the look-up last found in no dossier: leaving the box again
    // with it unchanged says nothing more, so the click that left it counts.
    QString m_targaNonTrovata;
    // The messages the plate look-up has shown; a Salva whose press left
    // the plate box while the look-up spoke is not run.
    int m_messaggiRicerca = 0;
    bool m_salvaDaFermare = false; // the look-up spoke as Salva took the focus
    bool m_salvaFermata = false;   // the press under way is that one
};
