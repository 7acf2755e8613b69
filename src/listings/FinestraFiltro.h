#pragma once
// The listing filter dialog shared by frmElenco and frmElenco1: a heading,
// a channel or name box, the DAL and AL date boxes, the hidden mode and
// "FILTRA" / "CHIUDI". Each window is this dialog with its own table of
// modes and its own behaviour after a filter.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "FiltroElenchi.h"
#include "Form.h"
#include "TextBox.h"

class DataControl;

class FinestraFiltro : public Form
{
    Q_OBJECT
public:
    // The typed texts as FILTRA reads them.
    elenchi::FiltroElenco filtro() const;

    // Controls, under their names.
    QLabel *Label3 = nullptr;    // titolo, the numbered labels by what they say
    QComboBox *Combo1 = nullptr; // nome
    QLabel *Label1 = nullptr;
    QLabel *&lblDal = Label1;
    TextBox *Text1 = nullptr; // DAL
    TextBox *&txtDal = Text1;
    QLabel *Label2 = nullptr;
    QLabel *&lblAl = Label2;
    TextBox *Text2 = nullptr; // AL
    TextBox *&txtAl = Text2;
    TextBox *Text3 = nullptr;        // mode (hidden)
    QPushButton *Command1 = nullptr; // "FILTRA"
    QPushButton *Command2 = nullptr; // "CHIUDI"
    DataControl *Data1 = nullptr;    // voci, the names the box offers

    // Shows or hides the date boxes and their captions.
    void mostraDate(bool visibili);
    // Replaces the list of Combo1 with the texts of one column of `sql`
    // (Tabelle.mdb or Pratiche.mdb) and shows it; a list that cannot be read
    // stays empty.
    void riempiElenco(const QString &database, const QString &sql, const QString &campo);

    // The handlers. FILTRA returns true when the listing window shows the selection.
    bool Command1_Click();
    void Command2_Click();

protected:
    FinestraFiltro(const QList<elenchi::ModoFiltro> &modi, bool chiudiDopoFiltro);

private:
    void createControls();
    void createDataControls();
    void createConnections();

    const QList<elenchi::ModoFiltro> &m_modi;
    bool m_chiudiDopoFiltro;
};
