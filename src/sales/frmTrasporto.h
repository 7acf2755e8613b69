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

namespace vendite::casellatrasporto {
// The transport document's numbered boxes, txtFields(n): the constant is n.
enum CasellaTrasporto : int {
    NumeroDocumento = 0,
    Tipo = 1,
    Targa = 2,
    RiferimentoPratica = 3,
    Cliente = 4,
    IndirizzoCliente = 5,
    CittaCliente = 6,
    CapCliente = 7,
    ProvCliente = 8,
    PIvaCliente = 9,
    CFCliente = 10,
    Trasporto = 11,
    Aspetto = 12,
    Causale = 13,
    Colli = 14,
    Peso = 15,
    DataTrasporto = 16,
    OraTrasporto = 17,
    Quantita = 18,
    Descrizione = 19, // the box Commento, several lines
    Vettore = 20,
    IndirizzoVettore = 21,
    Marca = 22,   // hidden
    Modello = 23, // hidden
    Telaio = 24,  // hidden
};
} // namespace vendite::casellatrasporto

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
    DBGrid *DBGrid1 = nullptr;          // trasporti
    ControlArray<TextBox> txtFields;    // box numbers of vendite::casellatrasporto::CasellaTrasporto
    QPlainTextEdit *Commento = nullptr; // casellatrasporto::Descrizione, several lines
    MaskEdBox *MaskEdBox1 = nullptr;
    MaskEdBox *&mskData = MaskEdBox1;
    QWidget *Picture1 = nullptr;
    QWidget *&pnlTestata = Picture1; // number, date, plate, addressee
    QWidget *Picture2 = nullptr;
    QWidget *&pnlCorpo = Picture2; // the goods and the transport
    QWidget *Picture6 = nullptr;
    QWidget *&pnlElenco = Picture6; // the documents' list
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
    // A printed document given another number or consignee: asked, No by default.
    bool controllaStampato();
    QString m_targaCompilata;
    // The change, given another consignee, is stored as a new document.
    bool m_altroDocumento = false;
};
