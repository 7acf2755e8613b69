#pragma once
// "PREVENTIVI": the quotes of `Preventivi` of Preventivi.mdb, on the
// register pattern: browse in the grid, "Aggi&ungi" / "&Modifica" open the
// boxes, "Salva" numbers a new quote, recomputes the total and stores it,
// "Stampa" fills "Preventivo.rtf" and shows it.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "Form.h"
#include "StampaPreventivo.h"
#include "TextBox.h"

class DataControl;
class DBGrid;
class EvidenziaCampo;
class SSTab;

class frmPreventivi : public Form
{
    Q_OBJECT
public:
    frmPreventivi();

    void aggiungi();
    void modifica();
    bool salva();
    void elimina();
    void chiudi();
    bool stampa();
    // The quote printed on its page picture ("Stampa Preventivo").
    bool stampaPreventivo();
    vendite::DatiStampaPreventivo datiStampa() const;
    void ordinaPerColonna(int colIndex);
    void calcolaTotale(); // the total of the prices on screen
    void cambioTab();

    QString testo(int n) const;
    void imposta(int n, const QString &t);
    QHash<int, QString> caselle() const;

    DataControl *datPrimaryRS = nullptr;
    DBGrid *DBGrid1 = nullptr; // preventivi
    SSTab *SSTAB1 = nullptr;
    SSTab *&tabPagine = SSTAB1;           // PREVENTIVO, DESCRIZIONI
    ControlArray<TextBox> txtFields;      // box numbers of vendite::casellapreventivo::CasellaPreventivo
    ControlArray<QPlainTextEdit> txtMemo; // Pagamento and Veicolo, named txtFields(n)
    QCheckBox *Check1 = nullptr;
    QCheckBox *&chkFatturaIva = Check1;
    QLabel *Picture2 = nullptr; // carta, the top of the dealer's Preventivo.jpg
    QPushButton *cmdInserisci = nullptr;
    QPushButton *cmdModifica = nullptr;
    QPushButton *cmdAggiorna = nullptr;
    QPushButton *cmdCancella = nullptr;
    QPushButton *cmdChiudi = nullptr;
    QPushButton *cmdStampa = nullptr;
    QPushButton *cmdStampaPreventivo = nullptr;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void abilitaCampi(bool on);
    // Before a printout: the quote on screen is a stored one (asked about
    // first when new or changed); false when there is nothing to print.
    bool stampabile();
    // The date and prices, checked before every write of the quote and
    // stored in their one form; the total recomputed.
    bool controlla();

    EvidenziaCampo *m_evidenzia = nullptr;
    QImage m_carta; // "Preventivo.jpg", the whole page
};
