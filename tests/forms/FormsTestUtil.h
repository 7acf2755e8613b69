/*
 * Prepares the state that the form tests share and offers helpers to add a dossier and to imitate
 * leaving the plate box. FormsTest declares the table groups, lets the base fixture set itself up,
 * and then stores the agency's row that the windows draw on. The dossier chosen through
 * cercapratica lives outside the fixture, so it is cleared both before and after a test. A test
 * adds its own dossier, if it needs one, once SetUp has run.
 */
#pragma once
// Fixture of the official forms: a data folder with the agency's record, the
// dossier table and the forms' tables, and the recorded page as lines that
// read like the layout tables.
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "CercaPratica.h"
#include "Database.h"
#include "DossierTables.h"
#include "FormsTables.h"
#include "PrintLines.h"
#include "PrintRecorder.h"
#include "RegistersTables.h"
#include "TestSupport.h"

namespace formstest {

using testsupport::messages;

using testsupport::addRow;

inline QVariant addPratica(const QVariantMap &values)
{
    return addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"), values,
                  QStringLiteral("IdPratica"));
}

// A dossier with every field the forms read.
inline QVariantMap praticaCompleta()
{
    // Built anew at each call, so a test may change its copy. The apostrophes and the lowercase
    // accented letter among capitals are deliberate test values; tidying them would weaken the
    // checks.
    return {{"Targa", "AB123CD"},
            {"Marca", "FIAT"},
            {"Modello", "PANDA"},
            {"Telaio", "ZFA312000"},
            {"Km", 45000},
            {"NumeroFatturaAcquisto", "F-77"},
            {"DataFatturaAcquisto", QDate(2026, 3, 2)},
            {"IntCognome", "D'ANGELO"},
            {"IntNome", "LUCìA"},
            {"SessoIntestatario", "F"},
            {"CodFiscIntestatario", "DNGLCU80A41H501X"},
            {"LuogoIntestatario", "Sant'Agata"},
            {"NascitaIntestatario", QDate(1980, 1, 1)},
            {"IndirizzoIntestatario", "Via Verdi 3"},
            {"CapIntestatario", "80100"},
            {"CittaIntestatario", "Napoli"},
            {"ProvIntestatario", "NA"},
            {"Agenzia", "Studio Bianchi"},
            {"IndirizzoAgenzia", "Via Po 2"},
            {"CittaAgenzia", "Torino"},
            {"LavoroAgenzia", "passaggio di proprietà"}};
}

using testsupport::asText;
using testsupport::mm;
using testsupport::printLines;

using testsupport::oggi;

class FormsTest : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        // The declarations come before the base SetUp and the agency's row after it; keep this
        // order when adding a table group.
        registri::declareRegistersTables();
        pratica::declareDossierTables();
        moduli::declareFormsTables();
        testsupport::WindowTest::SetUp();
        cercapratica::setScelta({});
        // The town Roma ends up in the name of the guarantee document, Roma_Garanzia1.doc, so
        // changing it here breaks those tests.
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
               {{"Ragione Sociale", "Autosalone Rossi S.r.l."},
                {"Nominativo", "Mario Rossi"},
                {"Cognome", "ROSSI"},
                {"Nome", "MARIO"},
                {"Partita iva", "01234567890"},
                {"Indirizzo", "Via Roma 1"},
                {"CAP", "00100"},
                {"Città", "Roma"},
                {"Provincia", "RM"}});
    }
    void TearDown() override
    {
        testsupport::WindowTest::TearDown();
        cercapratica::setScelta({});
    }
};

// The plate box loses the focus as when the operator presses Tab.
inline void lasciaTarga(QLineEdit *targa, Qt::FocusReason motivo = Qt::TabFocusReason)
{
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack.
    QFocusEvent uscita(QEvent::FocusOut, motivo);
    QApplication::sendEvent(targa, &uscita);
    testsupport::pump();
}

} // namespace formstest
