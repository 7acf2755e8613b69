#pragma once
// The frame of the seven declaration windows: a panel of captioned entry
// boxes, the plate box first, and a strip with "Stampa" and "Esci". Leaving
// the plate box looks the dossier up (CercaPratica.h) and fills the boxes
// the window's look-up names; "Stampa" prints the window's page (a table of
// print items, PagineDichiarazioni.h) with the agency's own record. The
// windows read and never write a table.
//
// Each window is a configuration of this frame: its boxes, its look-up and
// its page (frmAllegato2.cpp is the model).
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Form.h"
#include "PagineDichiarazioni.h"
#include "Stampa.h"
#include "VerificaCaselle.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace moduli {

struct CasellaDichiarazione {
    QString nome;                     // control name ("Sottoscritto")
    QString etichetta;                // caption of the label above it
    int maxLength = 0;                // 0: no limit
    int left = 0, top = 0, width = 0; // twips inside the panel
    QString iniziale;                 // text at opening
    QStringList voci;                 // a combo box (free text or pick) when not empty
};

struct ConfigDichiarazione {
    QString nome;    // window name ("frmAllegato2")
    QString caption; // title bar
    // The printout's name (print queue, PDF in Stampe); empty: the caption.
    QString nomeStampa;
    QString titolo; // framed title label; empty: none
    int titoloLeft = 0, titoloTop = 0, titoloWidth = 0;
    double titoloPunti = 12;
    QColor titoloColore = QColor(0, 0, 0xFF);
    QColor titoloSfondo = QColor(0xC0, 0xFF, 0xFF);
    QColor sfondo;                       // panel
    QColor sfondoCaselle = Qt::white;    // entry boxes
    int larghezza = 0, altezza = 0;      // twips, the inside of the window
    bool ridimensionabile = false;       // sizeable border, opens maximised
    QList<CasellaDichiarazione> caselle; // in Tab order, the plate box first
    // What the plate look-up writes, by box name; empty: no look-up.
    std::function<Valori(const PraticaSnapshot &, const DatiAgenzia &)> ricerca;
    std::function<QList<VoceStampa>(const Valori &, const DatiAgenzia &, const Impaginato &)> pagina;
    QImage immagine; // the picture an Immagine item prints
    // The boxes that hold a date, kilometres..., by name: checked before
    // every printout, as a save checks them.
    QList<std::pair<QString, verificacaselle::Tipo>> controlli;
};

} // namespace moduli

class Dichiarazione : public Form
{
    Q_OBJECT
public:
    explicit Dichiarazione(const moduli::ConfigDichiarazione &config, QWidget *parent = nullptr);

    QLineEdit *Targa = nullptr;
    QPushButton *cdmStampa = nullptr; // "Stampa"
    QPushButton *cmdChiudi = nullptr; // "Esci"
    QLabel *Label14 = nullptr;        // the title, when the window has one

    // The text of a box or combo box by name; setTesto writes it.
    QString testo(const QString &nome) const;
    void setTesto(const QString &nome, const QString &testo);
    QWidget *casella(const QString &nome) const;
    // Every box's text by name.
    moduli::Valori valori() const;

    // The agency's own record (Intestazione of Tabelle.mdb), empty texts
    // when it cannot be read.
    static moduli::DatiAgenzia leggiAgenzia();

    // Leaving the plate box: the look-up. A dossier found fills the
    // looked-up boxes; a plate not found (or a choice cancelled) empties
    // them and keeps everything else typed.
    void ricercaTarga();
    // The page as "Stampa" would print it now.
    QList<moduli::VoceStampa> pagina();
    // "Stampa": the boxes checked, then one page, and the job ends. False
    // when a box was refused (named to the operator, nothing printed) or
    // the output failed.
    bool stampa();
    // What the printout is called in the print queue and in Stampe.
    QString nomeStampa() const { return m_config.nomeStampa.isEmpty() ? windowTitle() : m_config.nomeStampa; }

    const moduli::ConfigDichiarazione &config() const { return m_config; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createConnections();
    void impostaPagina();

    moduli::ConfigDichiarazione m_config;
    QHash<QString, QWidget *> m_caselle;
    std::function<void()> m_disponi;
    std::unique_ptr<Stampa> objStampa;
    float MargineSinistro = 0;
    float LarghezzaUtile = 0;
};
