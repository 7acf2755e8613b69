#pragma once
// The customer picker "CERCA": the operator chooses one customer of
// `Clienti` (Clienti.mdb) and "Inserisci", after a confirmation, copies it
// into the boxes of the window that asked, chosen by the mode in Text1:
//
//   ""  frmPratica         "1" frmPrimaNota
//   "2" frmFatturaVeicoli  "3" frmFatturaIva1   "4" frmFatturaSenza
//
// A caller launches it in one call:
//
//   form<frmCercaCliente>()->cerca(this, QStringLiteral("2"), QStringLiteral("CFisc"),
//                                  txtFields(1)->text(), 3200, 4000);
//
// which lists the customers whose field begins with the typed text (a bound
// prefix: apostrophes, '*', '%' and '_' are plain characters), places the
// picker (left, top in twips), writes the mode and the caller, and shows it.
// Callers may instead set Data1's record source, write Text1 and call
// setTarget() themselves, as long as they write the mode at every launch.
//
// The dossier (mode "") launches it with cercaPer() and receives the chosen
// customer as a plain record, while the dossier window is open; another
// launch drops that receiver.
//
// In the other modes the boxes are found by objectName in the receiving
// window, which must be named after its class
// (setObjectName("frmFatturaVeicoli")): the window given to setTarget() when
// its name is the mode's, otherwise the open top-level window of that name.
// A window of another name never receives a copy, so a picker left open
// after "No" cannot write into a window of an earlier launch with another
// mode.
#include <QList>
#include <QPair>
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

    DataControl *Data1 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    TextBox *Text1 = nullptr; // the mode (hidden)
    TextBox *Text2 = nullptr; // Denominazione (hidden)
    TextBox *Text3 = nullptr; // Cognome (hidden)
    TextBox *Text4 = nullptr; // Nome (hidden)
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

    // One launch: the customers whose `campo` begins with `prefisso`, the
    // picker at `left`, `top` (twips), the mode, the caller; then shown.
    void cerca(QWidget *chiamante, const QString &modo, const QString &campo, const QString &prefisso,
               int left, int top);

    // The dossier's launch: mode "", and "Inserisci" hands the customer to
    // `ricevi` as long as `chiamante` is open.
    using Ricevitore = std::function<void(const ClienteScelto &)>;
    void cercaPer(QWidget *chiamante, Ricevitore ricevi, const QString &campo, const QString &prefisso,
                  int left, int top);

    void setTarget(QWidget *chiamante);
    QWidget *target() const { return m_target; }

    // "Inserisci" and "Chiudi".
    void inserisci();
    void chiudi();

    // The window a mode writes into, and its question; empty for an unknown mode.
    static QString finestraDelModo(const QString &modo);
    static QString domandaDelModo(const QString &modo);

    // The boxes a mode fills by name, in order, with the texts taken from
    // the customer; none for the dossier's mode, which takes the record.
    static QList<QPair<QString, QString>> valoriDelModo(const QString &modo, const ClienteScelto &cliente);

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();

    QWidget *destinazione(const QString &modo) const;

    QPointer<QWidget> m_target;
    Ricevitore m_ricevi; // the dossier's, for the launch that set it
};
