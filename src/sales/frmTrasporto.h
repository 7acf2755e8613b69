#pragma once
// "Documento di Trasporto": the transport documents of `Trasporto` of
// Trasporto.mdb. Browsing shows them read-only beside the grid; "Aggi&ungi"
// and "Mo&difica" open the boxes, "&Salva" stores and numbers a new one;
// leaving the plate fills the consignee and the goods from the dossier with
// that plate; "Sta&mpa" prints the page as shown.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>

#include "Form.h"
#include "TextBox.h"

class DataControl;
class DBGrid;

class frmTrasporto : public Form
{
    Q_OBJECT
public:
    frmTrasporto();

    // Chooses one of several dossiers with the same plate: the descriptions
    // shown, the index chosen or -1. Tests replace it.
    using Scelta = std::function<int(const QStringList &)>;
    static void setScelta(Scelta scelta);

    bool aggiungi();
    bool modifica();
    bool salva();
    void elimina();
    void chiudi();
    bool stampa();
    bool compilaDaTarga(); // the plate box was left

    DataControl *datPrimaryRS = nullptr;
    DBGrid *DBGrid1 = nullptr;
    ControlArray<TextBox> txtFields;
    QPlainTextEdit *Commento = nullptr; // txtFields(19), several lines
    MaskEdBox *MaskEdBox1 = nullptr;
    QWidget *Picture1 = nullptr;
    QWidget *Picture2 = nullptr;
    QWidget *Picture6 = nullptr;
    QPushButton *cmdInserisci = nullptr;
    QPushButton *Command1 = nullptr; // "Mo&difica"
    QPushButton *cmdAggiorna = nullptr;
    QPushButton *Command2 = nullptr; // "Sta&mpa"
    QPushButton *Command4 = nullptr; // "Elimina"
    QPushButton *cmdChiudi = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void abilitaCampi(bool on);
    // The date, time and counts, checked before every write of the document.
    bool controlla();
    QString m_targaCompilata;
};
