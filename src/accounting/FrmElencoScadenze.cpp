/*
 * Shows the instalments chosen by a filter in a read-only grid and prints them. The window is
 * built without a record source: mostra() supplies the query and loads it, and from then on the
 * grid and the printout draw on the same recordset. stampa() turns its rows into text through
 * righe() and passes them to the print code.
 */
#include "FrmElencoScadenze.h"

#include <QVBoxLayout>

#include "DBGrid.h"
#include "DataControl.h"
#include "ElencoLetto.h"
#include "Database.h"
#include "Format.h"
#include "Importo.h"
#include "Recordset.h"
#include "Stampa.h"
#include "StampaScadenze.h"

FrmElencoScadenze::FrmElencoScadenze()
{
    createControls();
    createConnections();
}

// Defined here and not in the header, where Stampa is only declared: destroying the unique_ptr
// needs the complete type.
FrmElencoScadenze::~FrmElencoScadenze() = default;

void FrmElencoScadenze::createControls()
{
    setObjectName(QStringLiteral("FrmElencoScadenze"));
    setWindowTitle(QStringLiteral("Elenco Scadenze"));
    auto *layout = new QVBoxLayout(this);
    // The empty source and parameters leave Data1 without a query until mostra() is called.
    const contabilita::ElencoLetto elenco = contabilita::elencoLetto(
        this, QStringLiteral("scadenze.mdb"), {}, {}, QStringLiteral("DBGrid1"),
        {{QStringLiteral("Scadenza"), QStringLiteral("Scadenza"), QStringLiteral("dd/mm/yyyy"), 1400},
         {QStringLiteral("Nominativo"), QStringLiteral("Debitore"), {}, 5000},
         {QStringLiteral("N° Fattura"), QStringLiteral("IdFattura"), {}, 1500},
         {QStringLiteral("Data Fattura"), QStringLiteral("DataFattura"), QStringLiteral("dd/mm/yyyy"), 1500},
         {QStringLiteral("Importo"), QStringLiteral("Importo"), QStringLiteral("#,##0.00"), 1800}});
    Data1 = elenco.dati;
    Data1->setCaption(QStringLiteral("Scadenze"));
    DBGrid1 = elenco.griglia;
    layout->addWidget(DBGrid1, 1);
    auto *riga = new QHBoxLayout;
    Command5 = new QPushButton(QStringLiteral("Stampa "), this);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command4 = new QPushButton(QStringLiteral("Uscita"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    riga->addStretch();
    riga->addWidget(Command5);
    riga->addWidget(Command4);
    layout->addLayout(riga);
    resizeTwips(12000, 8000);
}

void FrmElencoScadenze::createConnections()
{
    connect(Command5, &QPushButton::clicked, this, &FrmElencoScadenze::stampa);
    connect(Command4, &QPushButton::clicked, this, [this] { unload(); });
}

void FrmElencoScadenze::mostra(const scadenze::Query &q)
{
    // The source has to be set before refresh(), which loads the rows from it. Calling mostra()
    // again on an open window replaces the list with the new selection.
    Data1->setRecordSource(q.sql, q.parametri);
    Data1->refresh();
    setWindowState(Qt::WindowMaximized);
    mostraDavanti(0, 0);
}

QList<scadenze::RigaScadenza> FrmElencoScadenze::righe() const
{
    QList<scadenze::RigaScadenza> out;
    // Null while no recordset is open; the printout then has no rows.
    Recordset *rs = Data1->openedRecordset();
    if (!rs)
        return out;
    try {
        const int n = rs->recordCount();
        // Field positions are looked up once, before the loop, so that each row reads by number.
        const int iScad = rs->fieldIndex(QStringLiteral("Scadenza"));
        const int iDeb = rs->fieldIndex(QStringLiteral("Debitore"));
        const int iFatt = rs->fieldIndex(QStringLiteral("IdFattura"));
        const int iData = rs->fieldIndex(QStringLiteral("DataFattura"));
        const int iImp = rs->fieldIndex(QStringLiteral("Importo"));
        for (int i = 0; i < n; ++i) {
            const auto v = [&](int f) { return rs->valueAt(i, f); };
            // The order must follow the members of RigaScadenza, since they are filled by
            // position: due date, debtor, invoice number, invoice date, amount.
            out.append({dataconv::formatDate(v(iScad)), CStr(v(iDeb)), CStr(v(iFatt)),
                        dataconv::formatDate(v(iData)), importo::mostra(importo::daValore(v(iImp)))});
        }
    } catch (const DbError &) {
        // What was read prints.
    }
    return out;
}

void FrmElencoScadenze::stampa()
{
    const QList<scadenze::RigaScadenza> r = righe();
    // No deadline in the period prints the empty page.
    if (!m_stampa)
        m_stampa = std::make_unique<Stampa>();
    scadenze::stampaScadenze(*m_stampa, r);
}
