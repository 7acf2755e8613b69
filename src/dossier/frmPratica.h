#pragma once
// The dossier window: one `Pratica` record at a time, bound box by box to
// datPrimaryRS over five tabs. Whatever reads the dossier takes snapshot();
// boxes are named by casellapratica, buttons reached by the accessors below.
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "CasellePratica.h"
#include "Form.h"
#include "PraticaSnapshot.h"
#include "RegistriFatture.h"
#include "Stampa.h"
#include "frmPraticaUi.h"

class AllegatiPanel;
namespace registri {
struct ClienteScelto;
}
class Database;
class DataControl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SSTab;
class Recordset;

class frmPratica : public Form
{
    Q_OBJECT
public:
    explicit frmPratica(QWidget *parent = nullptr);
    ~frmPratica() override;

    // Data controls: datPrimaryRS is the dossier shown; the others ("Data1"
    // … "Data10") by the table each holds.
    enum class Dati {
        Intestazione = 1, // the company header (Tabelle.mdb)
        Utente = 2,       // Us of Utente.mdb
        Veicoli = 3,      // the vehicle register
        Parametri = 6,    // the working parameters (Tabelle.mdb)
        Pratiche = 7,     // the dossiers, for the trade-in dossier
        Canali = 8,       // the sales channels (Tabelle.mdb)
        Esenzione = 9,    // the car-tax suspension entries
        Clienti = 10,     // the customer register
    };
    DataControl *datPrimaryRS() const { return m_datPrimaryRS; }
    DataControl *controlloDati(Dati d) const;
    // The invoice tab's data control on a register ("Data4", "Data5", as the
    // register table names them); nullptr for a register the tab files none in.
    DataControl *controlloRegistro(registrifatture::RegistroFatture r) const;

    // The dossier on screen, every box as it stands, with the key of the
    // stored record shown (Null while none is, or one is being added).
    PraticaSnapshot snapshot() const;

    // What "CONTRATTO" does with the dossier on screen: set at start-up by
    // the sales area (which links the dossier, not the other way round).
    // While it is empty the button stays disabled.
    static std::function<void(const PraticaSnapshot &)> &apriContratto();
    // What "FLOTTA NOLEGGIO" does: opens the fleet entry, which reads the
    // dossier on screen. Set at start-up by the sales area, as above.
    static std::function<void()> &apriFlotta();

    // A numbered box: casella(casellapratica::Targa).
    QLineEdit *casella(casellapratica::Numero n) const { return m_c.txtFields(n); }

    // The buttons other parts of the dossier wire.
    QPushButton *cmdCreaFattura() const;          // "Crea Fattura"
    QPushButton *cmdSalvaFattura() const;         // "Salva Fattura"
    QPushButton *cmdStampaFattura() const;        // "Stampa Fattura"
    QPushButton *cmdFatturaElettronica() const;   // "Crea Fattura Elettronica"
    QPushButton *cmdResponsabilita() const;       // "DICH. RESPONSABILITA'"
    QPushButton *cmdGaranzia() const;             // "GARANZIA"
    QPushButton *cmdSchedaGaranzia() const;       // "SCHEDA GARANZIA"
    QPushButton *cmdDichiarazionePermuta() const; // "DICHIARAZIONE VEICOLO IN PERMUTA"
    QPushButton *cmdContratto() const;            // "CONTRATTO"
    QPushButton *cmdComunicazioneVendita() const; // "COMUNICAZIONE VENDITA"
    QPushButton *cmdInserisciEsenzione() const;   // "INSERISCI IN ESENZIONE"
    QPushButton *cmdFlotta() const;               // "FLOTTA NOLEGGIO"
    // The invoice tab's register choice: "ARCHIVIO 1", "2", "3".
    QRadioButton *optArchivio(int n) const;
    // The choice that files into a register (the register table's
    // archivioPratica); nullptr for a register the tab files none in.
    QRadioButton *optRegistro(registrifatture::RegistroFatture r) const;

    // Controls by their names.
    QLineEdit *txtFields(int index) const { return m_c.txtFields(index); }
    QCheckBox *chkFields(int index) const { return m_c.chkFields(index); }
    QLabel *lblLabels(int index) const { return m_c.lblLabels(index); }
    QLineEdit *Text(int n) const; // "Text1" … "Text32", memo boxes excepted
    // The memo boxes (several lines): Lavori, Accessori, OptionalVeicolo and
    // the numbered TipoPagamento, NotePermuta, PagamentoFattura; the
    // invoice's first description line.
    QPlainTextEdit *memo(const QString &name) const;
    QCheckBox *Check(int n) const;     // "Check1" … "Check5"
    QComboBox *Combo(int n) const;     // "Combo1" … "Combo7"
    QPushButton *Command(int n) const; // "Command1" … "Command26"
    QRadioButton *Option(int n) const; // "Option16" … "Option18"
    QWidget *Picture(int n) const;     // panels "Picture1" …
    QLineEdit *txtCognome() const;
    QLineEdit *txtNome() const;
    QLineEdit *txtCodiceFiscale() const;
    QLineEdit *txtDataNascita() const;
    QLineEdit *txtNascita() const;
    QComboBox *cboSesso() const;
    SSTab *SSTab1() const { return m_tab; }
    QLabel *Image1() const { return m_image1; }
    AllegatiPanel *allegati() const { return m_allegati; }

    // The page set-up made when the window loads, for the window's printouts.
    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 0;
    float LarghezzaUtile = 0;

    // "INSERIMENTO PRATICA": a new dossier numbered one above the last of the
    // whole table, dated today, Text10 = "1". It is stored by its first
    // "SALVA" (numbered again there); left untouched it is dropped. Throws
    // DbError when the table cannot be read. False when the operator chose
    // to stay on the dossier shown (see lasciaPratica()).
    bool nuovaPratica();
    // "Visualizza" of the search lists: opens the dossier with that IdPratica
    // in edit, fills the date boxes from the date fields, Text10 = modo.
    // False, with the dossier shown kept, as nuovaPratica().
    bool apriPratica(const QVariant &idPratica, const QString &modo);
    // The buyer's boxes from a customer of the register (the customer
    // picker's choice): a company's name goes in the surname box.
    void intestaA(const registri::ClienteScelto &cliente);

    // "SALVA": true when the dossier was stored. A box that cannot be stored
    // stops it before anything is written, with a message naming the box;
    // a failed write keeps every box as typed for the next save.
    bool salva();
    // "AGGIUNGI COME NUOVA PRATICA": the trade-in as a dossier of its own.
    void aggiungiComeNuovaPratica();
    // The invoice tab's panels follow whether the sale invoice box is filled.
    void bloccaFatturazione();

    // Before the dossier shown is closed or replaced by another: typed
    // changes are stored as "SALVA" stores them (date fields and sold flag
    // included), never half; a new dossier typed in is stored or dropped as
    // the operator answers. When storing fails the operator chooses between
    // dropping the changes and staying on the dossier (false).
    bool lasciaPratica();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // What Salva writes besides the bound boxes, inside its transaction of
    // `db`: the sold mark, a new dossier's number, the dates.
    void scriviPratica(Database &db, bool nuova, bool digitato);
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void carica();

    // Look-ups and pickers (frmPraticaLookup.cpp)
    void apriRegistri();
    void typeAhead(QLineEdit *box);
    void cercaLocalita(int modo);
    void cercaCliente();
    void trovaCodiceFiscale();

    // The boxes the save writes can be stored; else the box is named and has the focus.
    bool controlla();
    void mostraNuova();
    void mostraPratica(const QVariant &idPratica);
    bool inAggiunta() const;

    void sommeCosti(int lasciata);
    void tooltipLire(QLineEdit *box);
    void canaleScelto(); // the focus moves on from CANALE
    // The dossier lists open show the dossier saved; with nuoveRighe they
    // read their search again, so that a dossier added shows too.
    void aggiornaListe(bool nuoveRighe = false);

    PraticaControlli m_c;
    SSTab *m_tab = nullptr;
    QLabel *m_image1 = nullptr;
    AllegatiPanel *m_allegati = nullptr;
    DataControl *m_datPrimaryRS = nullptr;
    QHash<int, DataControl *> m_data;

    // Registers opened at load for the type-ahead, by box name.
    std::shared_ptr<Database> m_tabelle;
    std::shared_ptr<Database> m_cap;
    QHash<QString, std::shared_ptr<Recordset>> m_registri;
    QHash<QLineEdit *, QString> m_tag;
    QSet<QLineEdit *> m_lire;
    // The box the focus last entered and its text then: the sums a value it
    // refuses leaves as they were before it was typed.
    struct Ingresso {
        int numero = -1;
        QString testo;
    } m_ingresso;
    bool m_aperta = false; // a dossier was opened
};
