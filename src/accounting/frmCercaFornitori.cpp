/*
 * Lets the operator look up a supplier and hand it to the cash book. cerca() has to come first: it
 * remembers the cash book, loads the matching rows and shows the window. inserisci() then reads
 * the row on screen, passes its name and code to impostaFornitore() and closes the window. With no
 * row on screen, a question not answered yes or a read error, the window stays open for another
 * try.
 */
#include "frmCercaFornitori.h"

#include <QVBoxLayout>

#include "DBGrid.h"
#include "DataControl.h"
#include "ElencoLetto.h"
#include "Database.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "SqlTranslate.h"
#include "frmPrimaNota.h"

frmCercaFornitori::frmCercaFornitori()
{
    setObjectName(QStringLiteral("frmCercaFornitori"));
    setWindowTitle(QStringLiteral("CERCA FORNITORE"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setBordoFisso(true);
    auto *layout = new QVBoxLayout(this);
    const contabilita::ElencoLetto elenco = contabilita::elencoLetto(
        this, QStringLiteral("Tabelle.mdb"), QStringLiteral("Fornitori"), {}, QStringLiteral("DBGrid1"),
        {{QStringLiteral("Codice"), QStringLiteral("Codice"), {}, 900},
         {QStringLiteral("Denominazione"), QStringLiteral("Denominazione"), {}, 4000}});
    Data1 = elenco.dati;
    DBGrid1 = elenco.griglia;
    layout->addWidget(DBGrid1, 1);
    auto *riga = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Inserisci"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Chiudi"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    riga->addWidget(Command1);
    riga->addWidget(Command2);
    layout->addLayout(riga);
    resizeTwips(5700, 4200);
    connect(Command1, &QPushButton::clicked, this, &frmCercaFornitori::inserisci);
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
}

void frmCercaFornitori::cerca(frmPrimaNota *primaNota, const QString &prefisso)
{
    m_primaNota = primaNota;
    // The search becomes an SQL text and separate values; both go to Data1 before the refresh that
    // reads the rows.
    const RicercaPicker ricerca =
        ricercaPicker(QStringLiteral("Fornitori"), {QStringLiteral("Denominazione")}, prefisso);
    Data1->setRecordSource(ricerca.sql, ricerca.valori);
    Data1->refresh();
    mostraDavanti(3200, 4000);
}

void frmCercaFornitori::inserisci()
{
    Recordset *rs = Data1->recordset();
    if (!Data1->recordOnScreen()) {
        MsgBox(QStringLiteral("Nessun fornitore selezionato !!!"), vb::Exclamation);
        return;
    }
    // m_primaNota is a QPointer: it reads null once the cash book is destroyed, so the picker can
    // outlive it.
    if (!m_primaNota) {
        MsgBox(QStringLiteral("La prima nota non è più aperta: fornitore non copiato !!!"), vb::Exclamation);
        unload();
        return;
    }
    if (MsgBox(QStringLiteral("Memorizzare il fornitore in prima nota ???"), vb::YesNo | vb::Question,
               QStringLiteral("Conferma")) != vb::Yes)
        return;
    // Both fields are read before either is handed over, so a DbError leaves the cash book as it
    // was. The pointer is tested again because the cash book may have gone while the question was
    // open.
    try {
        const QString nome = StrNonNull(rs->value(QStringLiteral("Denominazione")));
        const QString codice = StrNonNull(rs->value(QStringLiteral("Codice")));
        if (m_primaNota)
            m_primaNota->impostaFornitore(nome, codice);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere il fornitore: ") + e.message(), vb::Critical);
        return;
    }
    unload();
}
