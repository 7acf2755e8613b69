// Every rule of the stored data through every window of the program: each
// data control on a table a rule reads, whose record its grid, its boxes and
// every way out store, writes a row that breaks the rule and is refused,
// the folder as it was. The windows are those the walk over the program's
// own list reaches (FinestreRaggiunte.h).
#include <QApplication>
#include <QRegularExpression>
#include <QSet>

#include "ArchivioConcessionario.h"
#include "DataControl.h"
#include "Database.h"
#include "FinestreDelProgramma.h"
#include "GuardiaEliminazione.h"
#include "LegamiSani.h"
#include "MDIForm1.h"
#include "Recordset.h"
#include "RegoleDati.h"
#include "ShellTestUtil.h"

using namespace shelltest;
using testsupport::Lanciatore;

namespace {

// A row of each table the rules read and values that break a rule in it.
struct Rottura {
    const char *tabella;
    const char *dove;
    QVariantMap valori;
};
const QList<Rottura> &rotture()
{
    static const QList<Rottura> r = {
        {"Crediti", "[Numero Registrazione] = 4", {{"Importo", 1300}}},
        {"Crediti", "[Numero Registrazione] = 4", {{"Scadenza", QVariant()}}},
        {"Debiti", "[Numero Registrazione] = 4", {{"Importo", QVariant()}}},
        {"FattureIva", "[NumeroFattura] = 12", {{"Totale", "122,00"}}},
    };
    return r;
}

// The table a record source writes: its name, or the one it selects from.
QString tabellaDi(const QString &sorgente)
{
    const auto m = QRegularExpression(QStringLiteral(R"(\bfrom\s+\[?([^\]\s]+)\]?)"),
                                      QRegularExpression::CaseInsensitiveOption)
                       .match(sorgente);
    return m.hasMatch() ? m.captured(1) : sorgente.trimmed();
}

class OgniRegolaInOgniFinestra : public CamminoTest
{
protected:
    // The walk's archive and an invoice with two instalments in each book.
    void archivio() override
    {
        archivioDelCammino();
        addRow("FattureIva.mdb", "FattureIva",
               {{"NumeroFattura", 12},
                {"TipoFattura", "2026"},
                {"DataFattura", QDate(2026, 3, 4)},
                {"FlagFattura", "3"},
                {"Cliente", "ROSSI MARIO"},
                {"Totale", "2.440,00"}});
        for (const char *tabella : {"Crediti", "Debiti"})
            for (int n : {4, 5}) {
                QVariantMap r{{"Numero Registrazione", n},        {"IdFattura", "12/2026"},
                              {"DataFattura", QDate(2026, 3, 4)}, {"Debitore", "ROSSI MARIO"},
                              {"Scadenza", QDate(2026, n, 30)},   {"Importo", 1220}};
                if (QString::fromLatin1(tabella) == QLatin1String("Crediti"))
                    r.insert("TipoFattura", "2026");
                addRow("scadenze.mdb", tabella, r);
            }
    }

    void TearDown() override
    {
        EXPECT_EQ(testsupport::regoleInfrante(), QString());
        CamminoTest::TearDown();
    }

    // Each data control of the open windows on a table a rule reads, once a
    // control: a row that breaks the rule refused, the table as it was.
    void rifiutaLeRotture(QSet<QString> &provati, int &rifiutate)
    {
        for (QWidget *finestra : QApplication::topLevelWidgets()) {
            if (!finestra->isVisible() || qobject_cast<MDIForm1 *>(finestra))
                continue;
            for (DataControl *dc : finestra->findChildren<DataControl *>()) {
                // A list only read (a book's picker) writes nothing a rule could refuse.
                Recordset *rs = dc->recordset();
                if (!rs || !rs->updatable() || rs->editMode() != EditMode::None)
                    continue;
                const QString archivio = rs->database()->name();
                const QString tabella = tabellaDi(rs->source());
                for (const Rottura &r : rotture()) {
                    if (tabella.compare(QString::fromLatin1(r.tabella), Qt::CaseInsensitive) != 0)
                        continue;
                    const QString chiave =
                        QStringLiteral("%1/%2/%3/%4")
                            .arg(QString::fromLatin1(finestra->metaObject()->className()), dc->objectName(),
                                 QString::fromLatin1(r.tabella), r.valori.keys().join(QLatin1Char(',')));
                    if (provati.contains(chiave))
                        continue;
                    provati << chiave;
                    bool letta = false;
                    for (const legami::Regola &regola : legami::tutteLeRegole())
                        letta = letta || legami::leggeLaTabella(regola, archivio, tabella);
                    ASSERT_TRUE(letta) << r.tabella;
                    SCOPED_TRACE(chiave.toStdString());
                    if (!rs->findFirst(QString::fromLatin1(r.dove)))
                        continue; // the window's list holds no such row
                    const auto righe = testsupport::rowsOf(archivio, tabella);
                    rs->edit();
                    for (auto it = r.valori.cbegin(); it != r.valori.cend(); ++it)
                        rs->setValue(it.key(), it.value());
                    EXPECT_THROW(scriviRecord(*rs), DbError);
                    ++rifiutate;
                    rs->cancelUpdate();
                    EXPECT_EQ(testsupport::rowsOf(archivio, tabella), righe);
                }
            }
        }
    }
};

// Every window the way in reaches, through other windows and choosers too
// (the deadline books from an invoice), as the operator's walk reaches them.
TEST_P(OgniRegolaInOgniFinestra, OgniControlloDeiDatiRifiutaQuelloCheUnaRegolaNonTiene)
{
    QSet<QString> provati;
    int rifiutate = 0;
    QStringList raggiunte;
    cammino().raggiungibili([&](Form *, const testsupport::Raggiunta &r) {
        raggiunte << testsupport::percorso(GetParam().nome, r.via);
        rifiutaLeRotture(provati, rifiutate);
        // What the check left is judged before the walk starts again.
        EXPECT_EQ(testsupport::regoleInfrante(), QString()) << raggiunte.last().toStdString();
    });
    RecordProperty("rifiutate", rifiutate);
    RecordProperty("raggiunte", raggiunte.join(QStringLiteral("; ")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Programma, OgniRegolaInOgniFinestra, ::testing::ValuesIn(lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });

} // namespace
