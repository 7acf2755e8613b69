#pragma once
// The receivables and payables books: one design over `Crediti` or
// `Debiti` of scadenze.mdb, configured by their differences (table, type of
// registration, labels, the year box, the search's prompt and message, the
// pickers). The records' numbers are given when they are stored, one above
// the highest of the whole table; a touched deadline left another way is
// stored or dropped as the operator answers.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Form.h"
#include "RegistriFatture.h"
#include "TextBox.h"

class DataControl;
class DBGrid;

namespace scadenze::casellascadenziario {
// The due-date book's numbered boxes, txtFields(n): the constant is n.
enum CasellaScadenziario : int {
    NumeroRegistrazione = 0, // hidden
    TipoRegistrazione = 1,   // hidden
    Note = 9,                // the box Note, several lines
};
} // namespace scadenze::casellascadenziario

namespace scadenze {

// The payables book's pickers under their control names (other code and the
// tests find them by these), each constant saying what the control holds.
// The receivables book's pickers are named by the register table
// (registrifatture::controlliregistro).
namespace controllipassivo {
inline const QString kDatiPratiche = QStringLiteral("Data1");      // the dossiers bought with an invoice
inline const QString kDatiFornitori = QStringLiteral("Data2");     // the suppliers (Tabelle.mdb)
inline const QString kGrigliaPratiche = QStringLiteral("DBGrid2"); // and their grids
inline const QString kGrigliaFornitori = QStringLiteral("DBGrid3");
} // namespace controllipassivo

struct ConfigScadenziario {
    QString nomeFinestra;   // "frmScadenziarioAtt"
    QString titolo;         // "Scadenziario Attivo"
    QString tabella;        // "Crediti"
    QString tipo;           // "A"
    QString etichettaNome;  // "DEBITORE "
    bool anno = false;      // year box Text1 and the column "Anno"
    QString formatoImporto; // of the amount box when it has no focus
    QString domandaTrova;   // "Cliente da Cercare?"
    QString nonTrovato;     // empty: no message
    bool passive = false;   // pickers over the dossiers and the suppliers
};

} // namespace scadenze

class Scadenziario : public Form
{
    Q_OBJECT
public:
    explicit Scadenziario(const scadenze::ConfigScadenziario &config);

    DataControl *datPrimaryRS = nullptr;
    // Pickers. Receivables: one per invoice register, as the register table
    // names its data control and grid (DBGrid2 the vehicle invoices, DBGrid4
    // the commission invoices, DBGrid3 the margin-scheme invoices). Payables:
    // the dossiers in DBGrid2, the suppliers in DBGrid3.
    struct SceltaFattura {
        registrifatture::RegistroFatture registro;
        DataControl *dati = nullptr;
        DBGrid *griglia = nullptr;
    };
    QList<SceltaFattura> m_scelteFatture;
    DataControl *datPratiche = nullptr;  // controllipassivo::kDatiPratiche
    DataControl *datFornitori = nullptr; // controllipassivo::kDatiFornitori
    DBGrid *DBGrid1 = nullptr;           // rate
    DBGrid *DBGrid2 = nullptr;
    DBGrid *DBGrid3 = nullptr;
    DBGrid *DBGrid4 = nullptr;
    // The book's instalments; the pickers' grids by their book: DBGrid2–4
    // hold other lists in the two books, so each list has its accessor,
    // nullptr in the book without it.
    // Receivables: the invoices of `registro` (DBGrid2, DBGrid4, DBGrid3).
    DBGrid *grigliaFatture(registrifatture::RegistroFatture registro) const;
    // Payables: the dossiers bought with an invoice (DBGrid2) and the suppliers (DBGrid3).
    DBGrid *grigliaPratiche() const { return m_config.passive ? DBGrid2 : nullptr; }
    DBGrid *grigliaFornitori() const { return m_config.passive ? DBGrid3 : nullptr; }
    MaskEdBox *MaskEdBox1 = nullptr; // DataFattura
    MaskEdBox *MaskEdBox2 = nullptr; // Scadenza
    MaskEdBox *MaskEdBox3 = nullptr; // Importo
    MaskEdBox *MaskEdBox5 = nullptr; // Registrazione (hidden)
    TextBox *Text1 = nullptr;        // TipoFattura (receivables)
    TextBox *Text2 = nullptr;        // Debitore
    TextBox *Text3 = nullptr;        // IdFattura
    ControlArray<TextBox> txtFields; // box numbers of scadenze::casellascadenziario::CasellaScadenziario
    QPlainTextEdit *Note = nullptr;  // casellascadenziario::Note
    QLabel *lblNome = nullptr;
    QPushButton *cmdSalva = nullptr, *cmdInserisci = nullptr, *Command1 = nullptr, *cmdCancella = nullptr,
                *cmdChiudi = nullptr;
    // Command1: trova

    const scadenze::ConfigScadenziario &config() const { return m_config; }
    // A new deadline stands on screen, not yet stored.
    bool inAggiunta() const;

    void aggiungi();
    // Stores the deadline shown and reads the book again.
    bool salva();
    void elimina();
    void trova();
    void ordina(int colonna);
    void chiudi();
    // Enter in the invoice box and in the name box.
    void scegliFattura();
    void scegliFornitore();
    // Enter in a picker grid copies its current row.
    void copiaDa(DBGrid *griglia);
    void nascondiScelte();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    QList<DBGrid *> griglieScelta() const;
    // Every typed box fits its field; else the box is named and has the focus.
    bool controlla();
    // The invoice a receivable names exists; false, told, when it does not.
    bool fatturaEsistente();
    // The receivable of a named invoice: its debtor, date and what is left to pay.
    bool rataDellaFattura(const QString &numero, const QString &anno);
    // Stores the deadline shown, numbered when new; the record stays shown.
    bool registra();
    // Reads the book again with its current source and shows its last record.
    void rileggi();

    scadenze::ConfigScadenziario m_config;
};

class frmScadenziarioAtt : public Scadenziario
{
    Q_OBJECT
public:
    frmScadenziarioAtt();
};

class frmScadenziarioPass : public Scadenziario
{
    Q_OBJECT
public:
    frmScadenziarioPass();
};
