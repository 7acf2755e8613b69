#pragma once
// "Elenco Pratiche Noleggio": the search list of the rental letters, in the
// design of the dossier lists (ListaPratiche): a grid over `Noleggio`, four
// search keys, "Elimina", "Visualizza" into frmPraticaNolo, "Fine".
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVariantList>
#include <optional>

#include "Form.h"
#include "TextBox.h"

class DataControl;
class DBGrid;
class EvidenziaCampo;

class frmElencoPratiche : public Form
{
    Q_OBJECT
public:
    frmElencoPratiche();

    struct Query {
        QString sql;
        QVariantList params;
    };
    // The search of key `codice` (1 N° Pratica, 2 Targa, 6 Veicolo, 7
    // Cliente) for the typed text, trailing blanks dropped: typed text is a
    // bound value, its wildcards plain characters. Nothing for an unknown
    // key or a letter number that is not a whole number.
    static std::optional<Query> queryRicerca(int codice, const QString &testo);

    void sceltaChiave(int codice);
    bool cerca();
    void chiudiRicerca();
    void ordinaPerColonna(int colIndex);
    void elimina();
    bool visualizza();
    void fine();

    DataControl *DataList = nullptr;
    DBGrid *DBGrid1 = nullptr;
    QFrame *Picture5 = nullptr;
    QLabel *Label2 = nullptr;
    TextBox *RicercaTxt = nullptr;
    TextBox *Text1 = nullptr;
    ControlArray<QPushButton> Command; // 0 Fine, 1 2 6 7 keys, 11 Elimina, 12 Visualizza

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    bool leggi(const Query &q);

    EvidenziaCampo *m_evidenzia = nullptr;
};
