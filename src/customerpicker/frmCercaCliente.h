#pragma once
// The customer picker "CERCA": the operator chooses one customer of
// `Clienti` (Clienti.mdb) and "Inserisci", after the question of the mode in
// Text1, hands it as a plain record to the window that asked:
//
//   ""  frmPratica         "1" frmPrimaNota
//   "2" frmFatturaVeicoli  "3" frmFatturaIva1   "4" frmFatturaSenza
//
// A caller launches it in one call, with the receiver of the record:
//
//   form<frmCercaCliente>()->cerca(this, QStringLiteral("2"),
//                                  [this](const ClienteScelto &c) { impostaCliente(c); },
//                                  QStringLiteral("CFisc"), codiceFiscale->text(), 3200, 4000);
//
// which lists the customers whose field begins with the typed text (a bound
// search: '*' and the operator's other wildcards as in every search box,
// apostrophes, '%' and '_' plain characters; an empty text lists every
// customer, a Null field being an empty one), places the
// picker (left, top in twips), writes the mode, and shows it.
//
// The receiver belongs to the launch that gave it: it is called only while
// the calling window is open and Text1 still holds the launch's mode, and
// every launch replaces it. So a picker left open after "No" never hands a
// customer to the window of an earlier launch. The picker writes no box of
// any window: each caller lays the record out in its own boxes.
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>

#include "ClienteScelto.h"

#include "Form.h"
#include "TextBox.h"

class DataControl;
class DBGrid;
class Recordset;

class frmCercaCliente : public Form
{
    Q_OBJECT
public:
    frmCercaCliente();

    DataControl *Data1 = nullptr; // clienti, `Clienti` of Clienti.mdb, as searched
    DBGrid *DBGrid1 = nullptr;    // clienti
    TextBox *Text1 = nullptr;     // the mode (hidden)
    TextBox *Text2 = nullptr;     // Denominazione (hidden)
    TextBox *Text3 = nullptr;     // Cognome (hidden)
    TextBox *&txtCognome = Text3;
    TextBox *Text4 = nullptr; // Nome (hidden)
    TextBox *&txtNome = Text4;
    QPushButton *Command1 = nullptr; // inserisci
    QPushButton *Command2 = nullptr; // chiudi

    // One launch: the customers whose `campo` begins with `prefisso`, the
    // picker at `left`, `top` (twips), the mode, the caller and its
    // receiver; then shown. "Inserisci" hands the customer to `ricevi` as
    // long as `chiamante` is open.
    using Ricevitore = std::function<void(const registri::ClienteScelto &)>;
    void cerca(QWidget *chiamante, const QString &modo, Ricevitore ricevi, const QString &campo,
               const QString &prefisso, int left, int top);
    // The same on several fields: a customer is listed when any of them
    // begins with `prefisso`.
    void cerca(QWidget *chiamante, const QString &modo, Ricevitore ricevi, const QStringList &campi,
               const QString &prefisso, int left, int top);

    // The dossier's launch: mode "".
    void cercaPer(QWidget *chiamante, Ricevitore ricevi, const QString &campo, const QString &prefisso,
                  int left, int top);
    void cercaPer(QWidget *chiamante, Ricevitore ricevi, const QStringList &campi, const QString &prefisso,
                  int left, int top);

    // "Inserisci" and "Chiudi".
    void inserisci();
    void chiudi();

    // The question of a mode; empty for an unknown mode.
    static QString domandaDelModo(const QString &modo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();

    // The launch's receiver, when it may still receive a customer in `modo`.
    bool ricevitoreValido(const QString &modo) const;

    QPointer<QWidget> m_target;
    Ricevitore m_ricevi;  // the last launch's
    QString m_modoRicevi; // the mode of that launch
};
