#pragma once
// "FLOTTA NOLEGGIO": enters the vehicle of the dossier shown in frmPratica
// into the rental fleet, with a daily rate and a category typed here. The
// dossier's button of the same caption opens it. The window always holds a
// new fleet record on its data control: what is typed there is asked about
// on every way out, and each confirmed "Inserisci" stores one record, the
// next one proposing the same values; nothing typed, nothing is stored.
#include <QPushButton>
#include <optional>

#include "Form.h"
#include "TextBox.h"

class DataControl;
class Recordset;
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
// Puts the vehicle into the record being added on `rs` (not stored); the
// daily rate read the Italian way. Throws DbError (with an Italian message)
// for a value the fleet does not take.
void scriviVeicolo(Recordset &rs, const VeicoloFlotta &v);
// Stores one fleet record as scriviVeicolo() writes it. Throws DbError when
// it cannot be stored.
QVariant inserisciVeicolo(const VeicoloFlotta &v);

// The dossier's vehicle as it was: every value the fleet takes from the dossier alike.
bool stessoVeicolo(const VeicoloFlotta &a, const VeicoloFlotta &b);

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
    DataControl *Data1 = nullptr;    // the fleet record being entered (Veicoli.mdb, Veicoli)

private:
    void createControls();
    void createDataControls();
    void createConnections();
    // A new fleet record, its boxes proposing `categoria` and `importo`,
    // untouched; false when it could not start.
    bool nuovoVeicolo(const QString &categoria = {}, const QString &importo = {});

    // The vehicle entered last by this window.
    std::optional<vendite::VeicoloFlotta> m_inserito;
};
