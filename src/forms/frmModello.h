#pragma once
// The ownership-certificate requests: one record of Modello1 (Modelli.mdb)
// per request, bound to the boxes txtFields(0..22) and listed in a grid.
// "AGGIUNGI"/"MODIFICA" open the boxes, "SALVA" stores the record, "ELIMINA"
// deletes it; Enter moves through the boxes, and Enter in the plate box
// (21) copies the buyer of the dossier with that plate into the owner's
// boxes. "STAMPA" and "STAMPA 1" lay the request out on the certificate
// layout windows (frmUtility, frmUtility1). The main window's menu opens it.
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "DataControl.h"
#include "Form.h"

class DBGrid;
class EvidenziaCampo;

namespace moduli::casellamodello {
// The request window's numbered boxes, txtFields(n): the constant is n.
enum CasellaModello : int {
    Ufficio = 0, // the first box
    Formalita = 1,
    Codice = 2,
    Cognome = 3,
    Nome = 4,
    TipoSocieta = 5,
    Sesso = 6,
    CodiceFiscale = 7,
    ComuneNascita = 8,
    DataNascita = 9,
    ProvNascita = 10,
    Indirizzo = 11,
    NumeroCivico = 12, // field Numero
    Cap = 13,
    CittaResidenza = 14,
    FrazioneResidenza = 15,
    ProvResidenza = 16,
    SoggFavore = 17,
    NCertificato = 18,
    Prezzo = 19,
    Acquirente = 20, // several lines
    Targa = 21,
    Dichiarazione = 22, // "PARTE/I", several lines
};
} // namespace moduli::casellamodello

class frmModello : public Form
{
    Q_OBJECT
public:
    explicit frmModello(QWidget *parent = nullptr);

    DataControl *datPrimaryRS = nullptr;
    ControlArray<QWidget>
        txtFields; // by moduli::casellamodello; QPlainTextEdit for Acquirente and Dichiarazione
    ControlArray<QLabel> lblLabels;
    DBGrid *DBGrid1 = nullptr;           // modelli
    QPushButton *cmdInserisci = nullptr; // "AGGIUNGI"
    QPushButton *cmdModifica = nullptr;  // "MODIFICA"
    QPushButton *cmdAggiorna = nullptr;  // "SALVA"
    QPushButton *cmdStampa = nullptr;    // "STAMPA"
    QPushButton *cmdStampa1 = nullptr;   // "STAMPA 1"
    QPushButton *cmdCancella = nullptr;  // "ELIMINA"
    QPushButton *cmdChiudi = nullptr;    // "CHIUDI"

    // The text of box i and what it writes.
    QString testo(int i) const;
    void setTesto(int i, const QString &t);
    // The 23 box texts, index = box.
    QStringList testi() const;

    // The handlers.
    void aggiungi();
    void modifica();
    bool salva();
    void elimina();
    void chiudi();
    // The plate look-up on box 21; true when a dossier filled the boxes.
    bool ricercaTarga();
    void stampa(bool secondoLayout);

    void AbilitaCampi();
    void DisabilitaCampi();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void statoPulsanti(bool modifica);
    void invio(int casella);

    EvidenziaCampo *m_evidenzia = nullptr;
};
