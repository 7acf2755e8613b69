#pragma once
// "Elenco Contratti": every sales contract, searched by six keys, ordered by
// a heading click; "Elimina" asks first, "Visualizza" opens the contract in
// frmContratto, "Fine" closes. The same search list as the dossier lists:
// typed text reaches SQL only as a bound value.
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

class frmElContratti : public Form
{
    Q_OBJECT
public:
    explicit frmElContratti(QWidget *parent = nullptr);

    struct Chiave {
        int codice;
        QString caption;
        QString prompt;
        QString campo;
        bool numero;
    };
    // In the order of the button bar.
    static const QList<Chiave> &chiavi();
    struct Query {
        QString sql;
        QVariantList params;
    };
    // Trailing blanks dropped, leading kept; a number by equality, a text as
    // a prefix ('*' and '?' the operator's wildcards). Nothing for an unknown
    // key or a contract number that is not a whole number.
    static std::optional<Query> queryRicerca(int codice, const QString &testo);

    DataControl *DataList = nullptr;
    DBGrid *DBGrid1 = nullptr;
    QFrame *Picture5 = nullptr;
    QLabel *Label2 = nullptr;
    TextBox *RicercaTxt = nullptr;
    TextBox *Text1 = nullptr;
    ControlArray<QPushButton> Command; // 0 Fine, keys 1 2 4 5 6 7, 11 Elimina, 12 Visualizza

    void sceltaChiave(int codice);
    bool cerca();
    void ordinaPerColonna(int colIndex);
    void elimina();
    void visualizza();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void createConnections();
    bool leggi(const Query &q);
    void piazzaRicerca();

    EvidenziaCampo *m_evidenzia = nullptr;
};
