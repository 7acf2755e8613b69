#pragma once
// "FLOTTA NOLEGGIO": enters the vehicle of the dossier shown in frmPratica
// into the rental fleet, with a daily rate and a category typed here. The
// dossier's button of the same caption opens it.
#include <QPushButton>

#include "Form.h"
#include "TextBox.h"
#include "VitaRecord.h"

class frmPratica;

namespace vendite {

namespace casellaflotta {
// Box numbers (txtFields(n)) of the fleet window.
enum CasellaFlotta : int {
    ImportoGiornaliero = 0,
    Categoria = 14,
};
} // namespace casellaflotta

struct VeicoloFlotta {
    QString marca, modello, targa, colore, telaio, alimentazione, km, importoGiornaliero, categoria;
};

// The vehicle of a dossier window as its boxes show it.
VeicoloFlotta veicoloDaPratica(const frmPratica &pratica);
// The message refusing the dossier's kilometres, empty when the fleet takes
// them (the one bound of VerificaCaselle.h).
QString chilometriNonValidi(const VeicoloFlotta &v);
// Stores one fleet record; the daily rate read the Italian way. Throws
// DbError (with an Italian message) when it cannot be stored.
QVariant inserisciVeicolo(const VeicoloFlotta &v);

// Makes the dossier's "FLOTTA NOLEGGIO" open this window. Called once at start-up.
void collegaFlotta();

} // namespace vendite

class frmAutoNoleggio : public Form
{
    Q_OBJECT
public:
    frmAutoNoleggio();

    // "Inserisci": asks, then stores; false when nothing was stored.
    // Without `conferma` the operator already said Sì to a way out's question.
    bool inserisci(bool conferma = true);

    ControlArray<TextBox> txtFields; // box numbers of vendite::casellaflotta::CasellaFlotta
    QPushButton *Command1 = nullptr; // "Inserisci"
    QPushButton *&cmdInserisci = Command1;
    QPushButton *Command2 = nullptr; // "Chiudi"

protected:
    // Chiudi and the close box: what was typed and not stored is asked about.
    bool queryUnload() override;

private:
    void createControls();
    void createConnections();

    CaselleDigitate m_memorizzato{nullptr}; // the boxes as stored or found last
};
