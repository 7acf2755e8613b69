#pragma once
// The search list: a grid over one table on the data control DataList, a bar
// of search keys, "Elimina", "Visualizza" and "Fine". A key button opens the
// search panel (Picture5) with its prompt; Enter there runs the search, a
// double click closes it; a heading click re-reads the list in that order.
// Each list window is this component with its own Config and the one thing
// only it knows: which window "Visualizza" opens.
//
// What the operator types reaches SQL only as a bound value. A search is
// `SELECT * FROM [tabella] where <filtro> and [campo] <cmp> ?`, so a text key
// on an indexed field reads a range of that index.
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "DBGrid.h"
#include "Form.h"
#include "TextBox.h"

class DataControl;
class EvidenziaCampo;

class ElencoRicerca : public Form
{
    Q_OBJECT
public:
    // How a key compares the typed text (trailing blanks dropped, leading kept).
    enum class Confronto {
        Numero,   // a whole number, by equality
        Prefisso, // a prefix with the operator's wildcards (likeSearch), '%' '_' plain
    };
    // One search key: its code (also the index of its button), caption,
    // prompt, the field it searches and how.
    struct Chiave {
        int codice;
        QString caption;
        QString prompt;
        QString campo;
        Confronto confronto;
    };
    // Where "Elimina" sits in the button bar.
    enum class PostoElimina { Inizio, PrimaDiVisualizza, Ultimo };

    struct Config {
        QString database;         // "Pratiche.mdb"
        QString tabella;          // "Pratica"
        QString filtro;           // a condition every query keeps; empty = none
        QString sorgenteIniziale; // the record source on opening; empty = the table
        QList<Chiave> chiavi;     // in the order of the button bar
        QList<GridColumn> colonne;
        bool modificaInGriglia = false; // cells edited in place
        QString campoId;                // the key "Visualizza" hands over
        PostoElimina postoElimina = PostoElimina::Ultimo;
        // Opened by the program, the list opens on its search box (the first
        // key chosen), never on "Elimina"; shown again (a letter closed over
        // it) it stays as the operator left it.
        bool apreSullaPrimaChiave = false;
        QString captionDati; // non-empty: the data control shown under the grid with this caption
        // Messages.
        QString numeroNonValido; // a number key given no whole number
        QString nessunaScelta;   // "Visualizza" with no current row
        QString eliminaVuoto;    // "Elimina" with no current row; empty = says nothing
        QString domandaElimina;
        QString archivio; // names the archive in "Ricerca non riuscita"
        QString tooltipElimina;
        QString tooltipVisualizza;
    };

    // A search as the data control runs it: the SQL text and its values.
    struct Query {
        QString sql;
        QVariantList params;
    };
    // The search of key `codice` for the typed text. Nothing for an unknown
    // key, or for a number key whose text is not a whole number.
    static std::optional<Query> ricerca(const Config &config, int codice, const QString &testo);
    // The list re-read in the order of `campo`.
    static Query ordinata(const Config &config, const QString &campo);
    static const Chiave *chiave(const Config &config, int codice);

    const Config &config() const { return m_config; }

    // Controls, under the names other windows and the tests use.
    DataControl *DataList = nullptr;
    DBGrid *DBGrid1 = nullptr;  // elenco, DataList's rows
    QFrame *Picture5 = nullptr; // the search panel
    QLabel *Label1 = nullptr;   // ricerca per, "RICERCA PER:"
    QLabel *Label2 = nullptr;
    QLabel *&lblDato = Label2; // the prompt of the key chosen
    TextBox *RicercaTxt = nullptr;
    TextBox *Text1 = nullptr;          // code of the chosen key (hidden)
    ControlArray<QPushButton> Command; // 0 Fine, keys by code, 11 Elimina, 12 Visualizza

    // The handlers.
    void sceltaChiave(int codice); // a key button
    bool cerca();                  // Enter in RicercaTxt; false when nothing was searched
    void chiudiRicerca();          // double click in RicercaTxt
    void ordinaPerColonna(int colIndex);
    void elimina();
    bool visualizza(); // false when nothing was opened
    void fine();
    // Reads its search again, so that a record another window added shows,
    // and comes back to the row that was current.
    void rileggi();

protected:
    ElencoRicerca(Config config, QWidget *parent = nullptr);
    // Opens the row whose `campoId` is `id`; false when it was not opened.
    virtual bool apri(const QVariant &id) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void createDataControls();
    void createBindings();
    void createConnections();
    void piazzaControlli();
    // The configured columns; cells written in the grid are not locked.
    QList<GridColumn> colonneGriglia() const;
    // Runs a new record source; false (with a message) when it cannot be read.
    bool leggi(const Query &query);

    Config m_config;
    bool m_primaRicercaFatta = false;
    QWidget *m_barra = nullptr;
    EvidenziaCampo *m_evidenzia = nullptr;
};
