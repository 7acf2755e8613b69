#pragma once
// The DOCUMENTAZIONE tab of the dossier window: the dossier's attachments,
// opening and deleting them, PDF import and scanning.
#include <QWidget>
#include <functional>

#include "Allegati.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class AllegatiPanel : public QWidget
{
    Q_OBJECT
public:
    explicit AllegatiPanel(QWidget *parent = nullptr);

    // Where the plate comes from (the dossier's plate box); read at each step.
    void setTarga(std::function<QString()> targa);
    // Re-reads the list; the dossier window calls it on every click of SSTab1.
    void aggiorna();

    // The file dialog of the import, replaceable for tests: returns the chosen
    // path, or empty when cancelled.
    using SceltaFile = std::function<QString(QWidget *parent)>;
    void setSceltaFile(SceltaFile scelta);
    // The scanner, replaceable for tests (default: the scanning dialog).
    void setAcquisizione(Allegati::Acquisizione acquisizione);

    QListWidget *File1;     // allegati, the dossier's attached files
    QPushButton *Command14; // APRI DOCUMENTO
    QPushButton *Command11; // ELIMINA FILE
    QLineEdit *Text13;      // document name of an import
    QPushButton *Command20; // SELEZIONA FILE DA IMPORTARE
    QLineEdit *Text11;      // document name of a scan
    QPushButton *Command12; // IMPORTA DOCUMENTO DA SCANNER
    QLabel *lblEnd;         // seconds of the last conversion
    QCheckBox *chkAscii85;

private:
    void createControls();
    void createConnections();
    QString targa() const;
    QString selezionato() const;
    void apriDocumento();
    void eliminaFile();
    void importaFile();
    void importaDaScanner();
    static void mettiIlFuocoSeNome(Allegati::Esito esito, QLineEdit *box);

    std::function<QString()> m_targa;
    SceltaFile m_sceltaFile;
    Allegati::Acquisizione m_acquisizione;
};
