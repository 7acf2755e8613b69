#pragma once
// "Calcolo del Codice Fiscale": the tax code of a person from surname, name,
// sex, place and date of birth. The place of birth completes itself from
// `Comuni` of Comuni.mdb as it is typed and fills the province and the
// municipality code.
//
// Openers say who they are at every opening through apri(): the dossier
// window's "TROVA CODICE FISCALE" with mode "1", after which "&Elabora" also
// copies the code into the dossier's supplier tax code (CFFornitore); the main
// window's "CODICI FISCALI" with no mode, so the window is a plain
// calculator again even when a dossier marked it before.
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

#include "Form.h"
#include "TextBox.h"

#include "ReferenceTables.h"

class Database;
class Recordset;
class QFrame;

class frmCodiceFiscale : public Form
{
    Q_OBJECT
public:
    explicit frmCodiceFiscale(QWidget *parent = nullptr);
    ~frmCodiceFiscale() override;

    TextBox *txtCodiceFiscale = nullptr;
    TextBox *txtCognome = nullptr;
    TextBox *txtNome = nullptr;
    TextBox *Text4 = nullptr;          // sex
    TextBox *Text1 = nullptr;          // place of birth
    TextBox *Text2 = nullptr;          // its province
    TextBox *txtDataNascita = nullptr; // date of birth
    TextBox *Text3 = nullptr;          // municipality code
    TextBox *Text5 = nullptr;          // opener's mode (hidden)
    QPushButton *cmdElabora = nullptr;
    QPushButton *cmdStampa = nullptr;
    QPushButton *Command1 = nullptr; // esci
    QFrame *Picture1 = nullptr;      // the card
    QFrame *Picture2 = nullptr;      // the button bar

    // Writes the opener's mode into Text5 and shows the window.
    void apri(const QString &modo = QString());

    // "&Elabora": false when nothing is computed nor copied: the date of
    // birth is not a date, the place is no municipality of the list, or
    // several begin with what was typed and the operator chose none.
    bool elabora();

    // How the operator chooses among several places that begin with what he
    // typed: the index of the chosen name, -1 for none. Tests replace it; an
    // empty function restores the list on screen.
    using SceltaComune = std::function<int(const QStringList &nomi)>;
    static void setSceltaComune(SceltaComune scelta);
    // "&Stampa": prints the window as shown, without its button bar.
    bool stampa();
    // "Es&ci".
    void esci();

    // The birth-place completion, run at every key release in Text1: a
    // place out of the list turns dark red, with "?" for its province and
    // code, and is never told while typing.
    void completaLuogo();
    // Leaving the place box: "Comune non in elenco" for a place out of the list.
    void controllaLuogo();
    // Leaving the date box: dark red when it is not a date.
    void controllaData();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createDataControls();
    void createConnections();
    void coloraLuogo(const QColor &colore);
    // The place of birth for `nascita`, chosen by the operator where several
    // begin with what he typed; nothing (already told) when there is none.
    std::optional<riferimenti::LuogoNascita> luogoDiNascita(const QDate &nascita);
    static void mostraErrore(int numero, const QString &descrizione);

    std::shared_ptr<Database> m_comuni;
    std::unique_ptr<Recordset> m_rsComuni;
    QString m_ultimoLuogo;
    // The place as the operator typed it, letter by letter: a completion
    // shows the list's capitals over the letters typed before.
    QString m_luogoDigitato;
    // The colour set by the completion; none before its first key.
    std::optional<QColor> m_coloreLuogo;
    // "Comune non in elenco" is on screen.
    bool m_avvisoLuogo = false;
};
