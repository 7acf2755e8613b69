#pragma once
// "Elenco Pratiche in Esenzione": entries of a period's list typed by hand,
// without a dossier. Saving or deleting an entry changes the period
// header's count and amount in the same transaction. Opened from the main
// window's menu "Altre funzioni", which calls apri() with the period.
#include <QList>

#include "Currency.h"
#include "Esenzione.h"
#include "Form.h"

class DataControl;
class DBGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace esenzione::casellavoce {
// The entry window's numbered boxes, Txtfields(n), made in this order (the
// category is the combo box): the constant is n.
enum CasellaVoce : int {
    Operazione = 0, // "OP.": A, V or R
    Targa = 1,
    DataCarico = 2,
    DataScarico = 3,
    CfFornitore = 4,
    Provincia = 5,
    CfNotaio = 6,
    Repertorio = 7,
};
} // namespace esenzione::casellavoce

class frmEsenzione1 : public Form
{
    Q_OBJECT
public:
    frmEsenzione1();

    // The amount each "A" entry adds to the period's amount, and its delete takes away.
    static constexpr Currency kImportoPerVoce = Currency::fromUnits(170);

    // Sets the period and reads its counters from the header.
    void apri(const esenzione::Periodo &periodo);

    DataControl *Data2 = nullptr;      // voci, the period's entries
    DBGrid *DBGrid1 = nullptr;         // voci
    ControlArray<QLineEdit> Txtfields; // box numbers of esenzione::casellavoce::CasellaVoce
    ControlArray<QLabel> Label;
    QComboBox *Combo1 = nullptr;
    QComboBox *&cboCategoria = Combo1;
    QLineEdit *Text10 = nullptr; // count
    QLineEdit *Text1 = nullptr;  // amount
    QLineEdit *TxtAnno = nullptr;
    QLineEdit *TxtQuadri = nullptr;
    QPushButton *cmdInserisci = nullptr;
    QPushButton *Command1 = nullptr; // salva
    QPushButton *cmdElimina = nullptr;
    QPushButton *cmdChiudi = nullptr;

protected:
    bool queryUnload() override;

private:
    void creaControlli();
    void collega();
    void PulisciCampi();
    void AbilitaCampi();
    void DisabilitaCampi();
    void abilita(bool on);
    void aggiungi();
    void salva();
    // Checks and stores the entry typed; false, with a message, when not stored.
    bool scriviVoce();
    bool voceDigitata() const;
    void elimina();
    void mostraContatori(qint64 conteggio, Currency importo);

    bool m_inAggiunta = false;
};
