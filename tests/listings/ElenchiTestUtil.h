/*
 * Builds the same small archive before each listing test and gives the tests a way to read back
 * what was printed. The fixture declares the tables, lets the window fixture prepare itself, then
 * fills Parametri, Canali and Pratica through addRow. A test can add dossiers or change the VAT
 * rate on top of that, run a listing and pick single rows out of the printed page by their height.
 * The rows sit on the edges of January 2024, so adding one or moving a date can change what
 * several listings select.
 */
#pragma once
// Fixture of the listing tests: a data folder with the dossier and register
// tables, a VAT rate of 22 in Parametri, two channels and one small archive
// of dossiers that every listing selects from.
#include <QDate>
#include <QVariantMap>
#include <cmath>

#include "Database.h"
#include "DossierTables.h"
#include "PrintLines.h"
#include "PrintRecorder.h"
#include "Recordset.h"
#include "RegistersTables.h"
#include "TestSupport.h"

namespace elenchitest {

using testsupport::addRow;

inline void pratica(const QVariantMap &values)
{
    addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"), values);
}

inline QDate g(int d, int m, int y)
{
    return QDate(y, m, d);
}

// Empties the table before adding the row, so a test can call it again with another rate and
// Parametri still holds a single row.
inline void impostaIva(double iva)
{
    Database::open(QStringLiteral("Tabelle.mdb"))->execute(QStringLiteral("delete from [Parametri]"));
    addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"), {{"Iva", iva}});
}

// The archive (January 2024 is the period most cases filter on):
//  1 FIAT PANDA      sold 31/01 with VAT, channel SEDE
//  2 LANCIA YPSILON  sold 01/01 margin scheme, channel L'AQUILA
//  3 ALFA ROMEO      in stock with VAT, on consignment, entered 31/01
//  4 BMW X1          in stock margin scheme, no plate and no supplier, entered 01/02
//  5 OPEL CORSA      sold 15/01 with VAT, no prices at all
inline void archivio()
{
    // Prices come from round net amounts: 12200 is 10000 plus 22 percent and 14640 is 12000 plus
    // 22 percent, so the net gain is 2000. The sale falls on the last day of January but its
    // invoice on 1 February, which separates filters on the two dates. IvaAcquisto is false for
    // the dossiers with VAT.
    pratica({{"NumRif", 1},
             {"Marca", "FIAT"},
             {"Modello", "PANDA"},
             {"Targa", "AB111AA"},
             {"Fornitore", "AUTO ROSSI"},
             {"Canale", "SEDE"},
             {"IvaAcquisto", false},
             {"Venduta", true},
             {"DataCarico", g(10, 1, 2024)},
             {"DataFatturaAcquisto", g(9, 1, 2024)},
             {"DataImmatricolazione", g(3, 5, 2019)},
             {"DataVendita", g(31, 1, 2024)},
             {"DataFattVendita", g(1, 2, 2024)},
             {"NumFatturaVendita", "7"},
             {"PrezzoAcquisto", 12200},
             {"PrezzoVendita", 14640},
             {"PrezzoEsposto", 15000},
             {"CostiSostenuti", 300},
             {"IntCognome", "D'ANGELO"},
             {"IntNome", "NICOLÒ"},
             {"Colore", "BIANCO"},
             {"Km", "45000"},
             {"Rivenditore", "GARAGE SUD"},
             {"Finanziaria", "FIN SPA"},
             {"Agenzia", "AG. NORD"},
             {"LavoroAgenzia", "PASSAGGIO"},
             {"DataCdp", g(5, 2, 2024)},
             {"ImportoPagamento", 150},
             {"DataScadenzaBollo", g(31, 3, 2024)}});
    // Load, purchase invoice and sale all fall on the first day of the period. The gain of 2440 is
    // 2000 plus 22 percent. The apostrophe in the channel must survive any SQL text built from it.
    pratica({{"NumRif", 2},
             {"Marca", "LANCIA"},
             {"Modello", "YPSILON"},
             {"Targa", "CD222CC"},
             {"Fornitore", "PRIVATO"},
             {"Canale", "L'AQUILA"},
             {"IvaAcquisto", true},
             {"Venduta", true},
             {"DataCarico", g(1, 1, 2024)},
             {"DataFatturaAcquisto", g(1, 1, 2024)},
             {"DataVendita", g(1, 1, 2024)},
             {"NumFatturaVendita", "8"},
             {"PrezzoAcquisto", 10000},
             {"PrezzoVendita", 12440},
             {"IntCognome", "BIANCHI"},
             {"IntNome", "ANNA"},
             {"Rivenditore", "GARAGE SUD"},
             {"Finanziaria", "FIN SPA"},
             {"Agenzia", "AG. NORD"},
             {"LavoroAgenzia", "RADIAZIONE"},
             {"DataCdp", g(20, 1, 2024)},
             {"DataRitCdp", g(25, 1, 2024)},
             {"ImportoPagamento", 80.5}});
    pratica({{"NumRif", 3},
             {"Marca", "ALFA ROMEO"},
             {"Modello", "GIULIA"},
             {"Targa", "EF333EE"},
             {"Fornitore", "AUTO ROSSI"},
             {"Canale", "SEDE"},
             {"IvaAcquisto", false},
             {"Venduta", false},
             {"ContoVendita", true},
             {"DataCarico", g(31, 1, 2024)},
             {"DataFatturaAcquisto", g(31, 1, 2024)},
             {"DataImmatricolazione", g(5, 3, 2020)},
             {"PrezzoAcquisto", 1000},
             {"PrezzoEsposto", 12500},
             {"Colore", "ROSSO"},
             {"Km", "12000"},
             {"DataScadenzaBollo", g(1, 1, 2024)}});
    // Carries a sale date inside January although Venduta is false, so a listing that looked at
    // the date alone would wrongly count it as sold.
    pratica({{"NumRif", 4},
             {"Marca", "BMW"},
             {"Modello", "X1"},
             {"Canale", "L'AQUILA"},
             {"IvaAcquisto", true},
             {"Venduta", false},
             {"DataCarico", g(1, 2, 2024)},
             {"PrezzoAcquisto", 2500.5},
             {"DataScadenzaBollo", g(30, 6, 2024)},
             {"Rivenditore", "GARAGE SUD"},
             {"DataVendita", g(20, 1, 2024)}});
    // Loaded on the last day before the period and sold within it. The price fields are left out
    // altogether, not set to zero.
    pratica({{"NumRif", 5},
             {"Marca", "OPEL"},
             {"Modello", "CORSA"},
             {"Targa", "GH555GG"},
             {"Fornitore", "AUTO ROSSI"},
             {"Canale", "SEDE"},
             {"IvaAcquisto", false},
             {"Venduta", true},
             {"DataCarico", g(31, 12, 2023)},
             {"DataFatturaAcquisto", g(31, 12, 2023)},
             {"DataVendita", g(15, 1, 2024)},
             {"NumFatturaVendita", "9"},
             {"IntCognome", "VERDI"}});
}

class ElenchiTest : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        // Before the double colon only namespaces and types are looked up, so this names the
        // namespace and not the function pratica above.
        pratica::declareDossierTables();
        registri::declareRegistersTables();
        WindowTest::SetUp();
        impostaIva(22);
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Canali"), {{"Canale", "SEDE"}});
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Canali"), {{"Canale", "L'AQUILA"}});
        archivio();
    }
};

using testsupport::mm;
using testsupport::printLines;

// The lines of a page at one y (a row), without font and style: "L|x|text".
inline QStringList riga(const QStringList &pagina, double y)
{
    // Fields 3, 4 and 5 are dropped: "T|L|10|20|Arial|B|a|b" gives "L|10|a|b", because a text that
    // itself holds bars is joined again. Rows keep the order of the page.
    QStringList out;
    for (const QString &l : pagina) {
        const QStringList p = l.split(QLatin1Char('|'));
        // The kind is tested first, so records of other kinds may have fewer than four fields. The
        // height is compared as text and must be written exactly as mm() writes it.
        if (p.at(0) == QLatin1String("T") && p.at(3) == mm(y))
            out << p.at(1) + QLatin1Char('|') + p.at(2) + QLatin1Char('|') + p.mid(6).join(QLatin1Char('|'));
    }
    return out;
}

using testsupport::oggi;

} // namespace elenchitest
