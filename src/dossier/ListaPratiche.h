#pragma once
// The dossier search lists: the search list (ElencoRicerca.h) over `Pratica`
// with ten search keys; "Visualizza" opens the dossier window. frmListInc
// lists every dossier, frmListIncGiac the unsold ones; both are this window
// with their own settings.
//
// The main window opens a list by moving DataList (found by that name, or
// the member) to its last record and showing the window at 0, 0.
#include <QString>
#include <optional>

#include "ElencoRicerca.h"

class ListaPratiche : public ElencoRicerca
{
    Q_OBJECT
public:
    // The list of every dossier or of the unsold ones.
    static Config configurazione(bool soloInGiacenza);
    // The keys, in the order of the button bar.
    static const QList<Chiave> &chiavi();
    static const Chiave *chiave(int codice);

    // The search of key `codice` for the typed text (trailing blanks are
    // dropped). Nothing for an unknown key, or for a number key whose text
    // is not a whole number.
    static std::optional<Query> queryRicerca(int codice, const QString &testo, bool soloInGiacenza);
    // The list a window shows when it loads.
    static Query queryIniziale(bool soloInGiacenza);

    bool soloInGiacenza() const { return m_giacenza; }
    // The mode written into the dossier window by "Visualizza".
    QString modo() const { return m_giacenza ? QStringLiteral("3") : QStringLiteral("2"); }

protected:
    explicit ListaPratiche(bool soloInGiacenza, QWidget *parent = nullptr);
    bool apri(const QVariant &id) override;

private:
    bool m_giacenza;
};
