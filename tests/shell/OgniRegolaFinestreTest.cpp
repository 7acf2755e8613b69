// Every rule of the stored data through every window of the program: each
// data control on a table a rule reads, whose record its grid, its boxes and
// every way out store, writes a row that breaks the rule and is refused,
// the folder as it was. The windows come from the program's own list.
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

class OgniRegolaInOgniFinestra : public ProgrammaTest, public ::testing::WithParamInterface<Lanciatore>
{
protected:
    void SetUp() override
    {
        ProgrammaTest::SetUp();
        testsupport::parametriConcessionario();
        testsupport::intestazioneConcessionario();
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
        m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->show();
        m_guardia.emplace();
    }

    void TearDown() override
    {
        m_guardia.reset();
        EXPECT_EQ(testsupport::regoleInfrante(), QString());
        testsupport::initHeadless();
        ShellTest::TearDown();
    }

    MDIForm1 *m = nullptr;
    std::optional<DialoghiAnnullati> m_guardia;
};

TEST_P(OgniRegolaInOgniFinestra, OgniControlloDeiDatiRifiutaQuelloCheUnaRegolaNonTiene)
{
    QSet<QWidget *> prima;
    for (QWidget *w : QApplication::topLevelWidgets())
        prima.insert(w);
    testsupport::lancia(*m, GetParam());
    testsupport::pump();
    int rifiutate = 0;
    for (QWidget *finestra : QApplication::topLevelWidgets()) {
        if (prima.contains(finestra) || !finestra->isVisible())
            continue;
        for (DataControl *dc : finestra->findChildren<DataControl *>()) {
            Recordset *rs = dc->recordset();
            if (!rs || rs->editMode() != EditMode::None)
                continue;
            const QString archivio = rs->database()->name();
            const QString tabella = tabellaDi(rs->source());
            for (const Rottura &r : rotture()) {
                if (tabella.compare(QString::fromLatin1(r.tabella), Qt::CaseInsensitive) != 0)
                    continue;
                bool letta = false;
                for (const legami::Regola &regola : legami::tutteLeRegole())
                    letta = letta || legami::leggeLaTabella(regola, archivio, tabella);
                ASSERT_TRUE(letta) << r.tabella;
                SCOPED_TRACE(QString(dc->objectName() + QStringLiteral(" / ") + r.valori.keys().join(','))
                                 .toStdString());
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
    RecordProperty("rifiutate", rifiutate);
}

INSTANTIATE_TEST_SUITE_P(Programma, OgniRegolaInOgniFinestra,
                         ::testing::ValuesIn(testsupport::lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });

} // namespace
