#pragma once
// The account statement on the page "CONTABILE" of the customer and
// supplier registers: the cash-book movements linked to the current
// account, read-only, their balance and the printout. One design for both
// registers, told apart by the account's kind.
#include <QPushButton>
#include <functional>
#include <memory>

#include "Form.h"
#include "StampaContabile.h"
#include "TextBox.h"

class DataControl;
class DBGrid;
class Stampa;

namespace contabilita::casellascheda {
// The statement's numbered boxes, txtFields(n): the constant is n.
enum CasellaScheda : int {
    Avere = 25,
    Dare = 27,
    DataMovimento = 28,
    Descrizione = 29,
    Istituto = 31,
    NDocumento = 33,         // field Noperazione
    Saldo = 34,              // unbound: the balance
    ScadenzaOperazione = 35, // field ScadenzaOp
    TipoMovimento = 36,      // field TipoOperazione
};
} // namespace contabilita::casellascheda

class SchedaContabile : public QWidget
{
    Q_OBJECT
public:
    struct Conto_ {
        scadenze::Conto tipo;
        // The current account's key (IdCliente, Codice); Null when none.
        std::function<QVariant()> chiave;
        // The account holder's name for the printout's title.
        std::function<QString()> nome;
    };
    SchedaContabile(const Conto_ &conto, QWidget *pagina);
    ~SchedaContabile() override;

    DataControl *Data1 = nullptr;    // movimenti, the account's movements of PrimaNota.mdb
    DBGrid *DBGrid2 = nullptr;       // movimenti
    ControlArray<TextBox> txtFields; // box numbers of contabilita::casellascheda::CasellaScheda
    QPushButton *Command4 = nullptr; // "Stampa Contabile"

    // Re-reads the statement of the current account and its balance.
    void aggiorna();
    void stampa();

    // Fills the page of a register window (the registers' hook).
    static void riempi(Form *registro, QWidget *pagina);

private:
    Conto_ m_conto;
    QString m_avvisato; // the account and the overflow message last told
    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 15;
    float LarghezzaUtile = 0;
};
