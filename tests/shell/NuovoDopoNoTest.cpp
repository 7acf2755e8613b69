// Every window of the program's own list whose record bar stands on an
// empty table: its Aggiungi, a box typed into, then the record bar's first
// record, answered No to the question on the new record. The window has no
// record, its boxes locked, and Aggiungi is the way on: never a page that
// takes typing Salva calls empty and a way out stores. Only the rental
// letter, which opens on a new record, shows a fresh new one with its
// proposals. A window added later is covered.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "ArchivioConcessionario.h"
#include "ContrattiFinestre.h"
#include "DataControl.h"
#include "RecordAltrove.h"
#include "ShellTestUtil.h"
#include "TutteLeTabelle.h"
#include "frmAutoNoleggio.h"

using namespace shelltest;
using testsupport::messages;

namespace {

QAbstractButton *aggiungi(QWidget *f)
{
    static const QStringList testi{QStringLiteral("Aggiungi"), QStringLiteral("Nuovo"),
                                   QStringLiteral("Nuova"), QStringLiteral("Inserisci")};
    for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
        const QString t = b->text().remove(QLatin1Char('&')).trimmed();
        if (b->isVisible() && b->isEnabled() && testi.contains(t, Qt::CaseInsensitive))
            return b;
    }
    return nullptr;
}

// A box bound to `dc` the operator can type in.
QLineEdit *casella(DataControl *dc)
{
    Recordset *rs = dc->recordset();
    if (!rs)
        return nullptr;
    for (const QString &campo : rs->fieldNames())
        for (QWidget *w : dc->boundTo(campo))
            if (auto *box = qobject_cast<QLineEdit *>(w); box && box->isVisible() && box->isEnabled() &&
                                                          !box->isReadOnly() && box->inputMask().isEmpty())
                return box;
    return nullptr;
}

class NuovoDopoNo : public ProgrammaTest, public ::testing::WithParamInterface<Lanciatore>
{
protected:
    void SetUp() override
    {
        ProgrammaTest::SetUp();
        // What the windows need to open; every table they keep records in is empty.
        testsupport::parametriConcessionario();
        testsupport::intestazioneConcessionario();
        if (GetParam().nome == QLatin1String("Command2"))
            GTEST_SKIP() << "the program's end";
        m_guardia.emplace();
    }

    void TearDown() override
    {
        m_guardia.reset();
        ShellTest::TearDown();
    }

    std::optional<DialoghiAnnullati> m_guardia;
};

} // namespace

TEST_P(NuovoDopoNo, IlNoSulNuovoLasciaLaTabellaVuotaSenzaRecord)
{
    auto *m = form<MDIForm1>();
    ASSERT_TRUE(m->avvia());
    m->show();
    lancia(*m, GetParam());
    testsupport::pump();
    int provate = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *f = qobject_cast<Form *>(w);
        if (!f || f == m || !f->isVisible())
            continue;
        for (DataControl *dc : f->findChildren<DataControl *>()) {
            // A record bar the operator sees, on a table of its own with no record.
            if (!dc->isVisible() || dc->readOnly() || !dc->recordset() || !dc->recordset()->updatable() ||
                recordaltrove::tabellaScritta(*dc->recordset()).isEmpty() || dc->recordOnScreen())
                continue;
            QAbstractButton *nuovo = aggiungi(f);
            if (!nuovo)
                continue;
            SCOPED_TRACE(QString(f->windowTitle() + QStringLiteral(", ") + nuovo->text()).toStdString());
            nuovo->click();
            testsupport::pump();
            QLineEdit *box = casella(dc);
            if (!dc->recordset() || dc->recordset()->editMode() != EditMode::Add || !box)
                continue;
            ++provate;
            box->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(box, QStringLiteral("Sant'Agata"));
            messages().clear();
            // What was typed is given up: No to "save it?", Sì to "give it up?".
            setMsgAnswerer([](const MsgRecord &r) {
                messages().append(r);
                return r.text.contains(QLatin1String("abbandon"), Qt::CaseInsensitive) ? vb::Yes : vb::No;
            });
            dc->moveFirst();
            setMsgAnswerer({});
            testsupport::pump();
            if (dc->stato() == StatoRecord::Nuovo) {
                EXPECT_STREQ(f->metaObject()->className(), "frmPraticaNolo")
                    << "a fresh new record after No: " << testsupport::messageTexts().join('|').toStdString();
                EXPECT_FALSE(dc->qualcosaDigitato());
                continue;
            }
            EXPECT_EQ(dc->stato(), StatoRecord::Nessuno);
            EXPECT_FALSE(dc->qualcosaDigitato());
            Recordset *rs = dc->recordset();
            ASSERT_NE(rs, nullptr);
            for (const QString &campo : rs->fieldNames())
                for (QWidget *legata : dc->boundTo(campo)) {
                    if (auto *l = qobject_cast<QLineEdit *>(legata); l && l->isVisible()) {
                        EXPECT_TRUE(l->isReadOnly() || !l->isEnabled()) << l->objectName().toStdString();
                    }
                }
        }
    }
    if (provate == 0)
        GTEST_SKIP() << "no record bar on an empty table with an Aggiungi";
}

INSTANTIATE_TEST_SUITE_P(Programma, NuovoDopoNo, ::testing::ValuesIn(lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });
