#pragma once
// The deadline list "Elenco Scadenze": the rows the filter selected, and
// their printout.
#include <QPushButton>

#include "Form.h"
#include "Scadenze.h"

class DataControl;
class DBGrid;
class Stampa;
namespace scadenze {
struct RigaScadenza;
}

class FrmElencoScadenze : public Form
{
    Q_OBJECT
public:
    FrmElencoScadenze();
    ~FrmElencoScadenze() override;

    DataControl *Data1 = nullptr;    // scadenze, the instalments of scadenze.mdb, as filtered
    DBGrid *DBGrid1 = nullptr;       // scadenze
    QPushButton *Command5 = nullptr; // "Stampa "
    QPushButton *Command4 = nullptr; // "Uscita"

    void mostra(const scadenze::Query &q);
    // The rows as the list holds them, read without moving its current row.
    QList<scadenze::RigaScadenza> righe() const;
    void stampa();

private:
    void createControls();
    void createConnections();
    std::unique_ptr<Stampa> m_stampa;
};
