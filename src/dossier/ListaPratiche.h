#pragma once
// The dossier search lists: a grid over `Pratica` on the data control
// DataList, ten search keys, "Elimina", "Visualizza" and "Fine". frmListInc
// lists every dossier, frmListIncGiac the unsold ones; both are this window
// with their own settings.
//
// The main window opens a list by moving DataList (found by that name, or
// the member below) to its last record and showing the window at 0, 0.
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QVariantList>
#include <optional>

#include "Form.h"
#include "TextBox.h"

class DataControl;
class DBGrid;
class EvidenziaCampo;
struct GridColumn;

class ListaPratiche : public Form
{
    Q_OBJECT
public:
    // One search key: its code ("1" … "10", also the index of its button),
    // caption, prompt and the field it searches.
    struct Chiave {
        int codice;
        QString caption;
        QString prompt;
        QString campo;
        bool numero; // compared by equality; the others by prefix
    };
    // In the order of the button bar.
    static const QList<Chiave> &chiavi();
    static const Chiave *chiave(int codice);

    // A search as the data control runs it: the SQL text and its values.
    struct Query {
        QString sql;
        QVariantList params;
    };
    // The search of key `codice` for the typed text (trailing blanks are
    // dropped). Nothing for an unknown key, or for a number key whose text
    // is not a whole number.
    static std::optional<Query> queryRicerca(int codice, const QString &testo, bool soloInGiacenza);
    // The list re-read in the order of `campo`.
    static Query queryOrdinata(const QString &campo, bool soloInGiacenza);
    // The list a window shows when it loads.
    static Query queryIniziale(bool soloInGiacenza);

    // Controls, under the names other windows and the tests use.
    DataControl *DataList = nullptr;
    DBGrid *DBGrid1 = nullptr;
    QFrame *Picture5 = nullptr; // the search panel
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    TextBox *RicercaTxt = nullptr;
    TextBox *Text1 = nullptr;          // code of the chosen key (hidden)
    ControlArray<QPushButton> Command; // 0 Fine, 1-10 keys, 11 Elimina, 12 Visualizza

    bool soloInGiacenza() const { return m_giacenza; }
    // The mode written into the dossier window by "Visualizza".
    QString modo() const { return m_giacenza ? QStringLiteral("3") : QStringLiteral("2"); }

    // The handlers.
    void sceltaChiave(int codice); // Command(1) … Command(10)
    bool cerca();                  // Enter in RicercaTxt; false when nothing was searched
    void chiudiRicerca();          // double click in RicercaTxt
    void ordinaPerColonna(int colIndex);
    void elimina();
    void visualizza();
    void fine();

protected:
    explicit ListaPratiche(bool soloInGiacenza, QWidget *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void piazzaControlli();
    QList<GridColumn> colonne() const;
    // Runs a new record source; false (with a message) when it cannot be read.
    bool leggi(const Query &query);

    bool m_giacenza;
    QWidget *m_barra = nullptr;
    EvidenziaCampo *m_evidenzia = nullptr;
};
