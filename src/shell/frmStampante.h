#pragma once
// "Stampante": where the printouts go. The system's default queue, one of
// its queues by name, or "PDF" (a file per printout in the folder Stampe);
// the choice is kept in the settings and read by every printout.
#include <QStringList>
#include <functional>

#include "Form.h"

class QLabel;
class QListWidget;
class QPushButton;

class frmStampante : public Form
{
    Q_OBJECT
public:
    frmStampante();

    // The system's queues and its default one ("" when none); tests answer them.
    struct Code {
        QStringList nomi;
        QString predefinita;
        bool risponde = true; // false: the print service does not answer
    };
    static std::function<Code()> &leggiCode();

    // Lists the choices again and selects the one in the settings.
    void carica();
    // The choice selected: "" for the system's default, "PDF" or a queue.
    QString scelta() const;

    QLabel *Label1 = nullptr;
    QListWidget *List1 = nullptr; // stampanti
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdAnnulla = nullptr;

private:
    void createControls();
    void createConnections();
    void conferma();
};
