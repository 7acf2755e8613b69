// Every window of the program's own list (the main window's buttons, the
// entries of "Altre funzioni", and the record window each of their lists
// opens), on an archive where every declared link has a child: every data
// control that writes a table other records name, every field of a link's
// parent that a box there lets the operator edit, changed in that box and
// stored by closing the window with Sì; then the window's Elimina, answered
// Sì. Whatever the window does, no link is left broken: the window's author
// need not know of the links, the data control takes every change and
// delete to the link table. A window or a link added later is covered.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "ArchivioLegato.h"
#include "ContrattiFinestre.h"
#include "DataControl.h"
#include "ElencoRicerca.h"
#include "Legami.h"
#include "LegamiSani.h"
#include "Parse.h"
#include "RecordAltrove.h"
#include "ShellTestUtil.h"
#include "TutteLeTabelle.h"
#include "frmAutoNoleggio.h"

using namespace shelltest;
using testsupport::messages;

namespace {

// The archive and table a data control writes; empty when it writes none.
std::pair<QString, QString> tabellaDi(DataControl *dc)
{
    if (dc->readOnly())
        return {};
    Recordset *rs = dc->recordset();
    if (!rs || !rs->updatable())
        return {};
    const QString tabella = recordaltrove::tabellaScritta(*rs);
    if (tabella.isEmpty())
        return {};
    return {dc->databaseName(), tabella};
}

// A stored record of the table that children of its links name, by its key;
// the link of `campo` first when it is named.
QVariant padreConFigli(const QString &archivio, const QString &tabella, const QString &campo = {})
{
    const QString chiave = recordaltrove::campoChiave(archivio, tabella);
    QList<const legami::Legame *> legami = legami::legamiDelPadre(archivio, tabella);
    std::stable_partition(legami.begin(), legami.end(),
                          [&](const legami::Legame *l) { return l->padre.campi.contains(campo); });
    for (const legami::Legame *l : legami)
        for (const QVariantMap &riga : testsupport::rowsOf(archivio, tabella))
            if (!legami::figliDelLegame(*l, riga).isEmpty())
                return riga.value(chiave);
    return {};
}

// Another value of the same kind, as the operator would type it.
QString altroValore(const QLineEdit *box)
{
    const QString t = box->text().trimmed();
    bool numero = false;
    const qlonglong n = t.toLongLong(&numero);
    if (numero)
        return QString::number(n + 7);
    if (const std::optional<QDate> d = dataconv::parseDate(t); d && t.contains(QLatin1Char('/')))
        return dataconv::formatDate(d->addYears(1));
    QString nuovo = QStringLiteral("X") + t;
    if (box->maxLength() > 0 && nuovo.size() > box->maxLength())
        nuovo = (t.startsWith(QLatin1Char('X')) ? QStringLiteral("Y") : QStringLiteral("X")) + t.mid(1);
    return nuovo;
}

bool scrivibile(const QLineEdit *box)
{
    return box->isVisible() && box->isEnabled() && !box->isReadOnly();
}

QAbstractButton *pulsante(QWidget *f, const QStringList &testi)
{
    for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
        const QString t = b->text().remove(QLatin1Char('&')).trimmed();
        if (b->isVisible() && b->isEnabled() && testi.contains(t, Qt::CaseInsensitive))
            return b;
    }
    return nullptr;
}

// Types `testo` in `box` as the operator does, and leaves it.
void scrivi(QLineEdit *box, const QString &testo)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, testo);
    QFocusEvent fuori(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &fuori);
}

QString nomeDi(const QWidget *f)
{
    return f->windowTitle().trimmed().isEmpty() ? f->objectName() : f->windowTitle().trimmed();
}

class LegamiDelleFinestre : public ProgrammaTest, public ::testing::WithParamInterface<Lanciatore>
{
protected:
    void SetUp() override
    {
        ProgrammaTest::SetUp();
        testsupport::archivioLegato();
        if (GetParam().nome == QLatin1String("Command2"))
            GTEST_SKIP() << "the program's end";
        // A dialog of its own (a file or folder chooser) is closed as Annulla.
        m_guardia.emplace();
    }

    void TearDown() override
    {
        m_guardia.reset();
        ShellTest::TearDown();
    }

    // Opens the way in and, from each list it opens, the record window of a
    // record that others name; the windows in the order opened.
    QList<QPointer<Form>> apri()
    {
        QList<QPointer<Form>> out;
        auto *m = form<MDIForm1>();
        if (!m->avvia())
            return out;
        m->show();
        const auto nuove = [&out, m] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<Form *>(w); f && f != m && f->isVisible() && !out.contains(f))
                    out << f;
        };
        lancia(*m, GetParam());
        testsupport::pump();
        nuove();
        for (qsizetype i = 0; i < out.size(); ++i) {
            auto *elenco = qobject_cast<ElencoRicerca *>(out.at(i).data());
            if (!elenco)
                continue;
            const auto [archivio, tabella] = tabellaDi(elenco->DataList);
            const QVariant id = archivio.isEmpty() ? QVariant() : padreConFigli(archivio, tabella);
            if (id.isValid() &&
                elenco->DataList->findFirst(
                    QStringLiteral("[%1] = ?").arg(recordaltrove::campoChiave(archivio, tabella)), {id}))
                elenco->DataList->updateControls();
            if (elenco->DataList->recordOnScreen() && elenco->visualizza()) {
                testsupport::pump();
                nuove();
            }
        }
        return out;
    }

    // Every data control of the windows that writes a parent of a link: by
    // its window's and its own place in the lists.
    struct Controllo {
        int finestra, indice;
        QString archivio, tabella;
    };
    static QList<Controllo> controlliSuPadri(const QList<QPointer<Form>> &finestre)
    {
        QList<Controllo> out;
        for (qsizetype i = 0; i < finestre.size(); ++i) {
            if (!finestre.at(i))
                continue;
            const QList<DataControl *> dcs = finestre.at(i)->findChildren<DataControl *>();
            for (qsizetype j = 0; j < dcs.size(); ++j) {
                const auto [archivio, tabella] = tabellaDi(dcs.at(j));
                if (!archivio.isEmpty() && !legami::legamiDelPadre(archivio, tabella).isEmpty())
                    out << Controllo{int(i), int(j), archivio, tabella};
            }
        }
        return out;
    }

    // The data control `c` of the windows just opened, on a record others name.
    static DataControl *suPadre(const QList<QPointer<Form>> &finestre, const Controllo &c,
                                const QString &campo)
    {
        if (c.finestra >= finestre.size() || !finestre.at(c.finestra))
            return nullptr;
        const QList<DataControl *> dcs = finestre.at(c.finestra)->findChildren<DataControl *>();
        if (c.indice >= dcs.size())
            return nullptr;
        DataControl *dc = dcs.at(c.indice);
        const QVariant id = padreConFigli(c.archivio, c.tabella, campo);
        // A window on one record (a dossier opened from its list) stays on it.
        if (id.isValid() &&
            dc->findFirst(QStringLiteral("[%1] = ?").arg(recordaltrove::campoChiave(c.archivio, c.tabella)),
                          {id}))
            dc->updateControls();
        return dc->recordOnScreen() ? dc : nullptr;
    }

    // When `nuovo`, typed for `campo` in place of `vecchio`, is a date of
    // another year and another box of `dc` edits a field of the same
    // parent holding the old year: the new year typed there. The field and
    // the year; nullopt when there is none.
    static std::optional<std::pair<QString, QString>> annoDellaData(DataControl *dc, const Controllo &c,
                                                                    const QString &campo,
                                                                    const QString &vecchio,
                                                                    const QString &nuovo)
    {
        const std::optional<QDate> da = dataconv::parseDate(vecchio);
        const std::optional<QDate> a = dataconv::parseDate(nuovo);
        if (!da || !a || !nuovo.contains(QLatin1Char('/')) || da->year() == a->year())
            return std::nullopt;
        for (const legami::Legame *l : legami::legamiDelPadre(c.archivio, c.tabella))
            for (const QString &altro : l->padre.campi) {
                if (altro.compare(campo, Qt::CaseInsensitive) == 0)
                    continue;
                for (QWidget *w : dc->boundTo(altro)) {
                    auto *box = qobject_cast<QLineEdit *>(w);
                    if (box && scrivibile(box) && box->text().trimmed() == QString::number(da->year())) {
                        scrivi(box, QString::number(a->year()));
                        return std::pair{altro, QString::number(a->year())};
                    }
                }
            }
        return std::nullopt;
    }

    // The record `prima` stored with `campo` as `nuovo` and its year field
    // as the new year, every other field of its links as it was, and named
    // by as many children of each link as before (`figliPrima`, in the
    // order of legamiDelPadre()).
    static bool portatoNellAnno(const Controllo &c, const legami::Riga &prima,
                                const QList<qsizetype> &figliPrima, const QString &campo,
                                const QString &nuovo, const std::pair<QString, QString> &anno)
    {
        const QList<const legami::Legame *> legami = legami::legamiDelPadre(c.archivio, c.tabella);
        for (const QVariantMap &riga : testsupport::rowsOf(c.archivio, c.tabella)) {
            if (riga.value(campo).toDate() != dataconv::parseDate(nuovo).value_or(QDate()) ||
                riga.value(anno.first).toString().trimmed() != anno.second)
                continue;
            bool stesso = true;
            for (const legami::Legame *l : legami)
                for (const QString &f : l->padre.campi)
                    if (f.compare(campo, Qt::CaseInsensitive) != 0 &&
                        f.compare(anno.first, Qt::CaseInsensitive) != 0)
                        stesso = stesso && legami::valoriUguali(riga.value(f), prima.value(f));
            if (!stesso)
                continue;
            // What the old key named, the new one names.
            for (qsizetype i = 0; i < legami.size(); ++i)
                if (legami::figliDelLegame(*legami.at(i), riga).size() != figliPrima.value(i))
                    return false;
            return true;
        }
        return false;
    }

    std::optional<DialoghiAnnullati> m_guardia;
};

} // namespace

TEST_P(LegamiDelleFinestre, OgniCambioEOgniCancellazioneTengonoILegami)
{
    ASSERT_EQ(testsupport::legamiRotti(), QString());
    QList<Controllo> controlli;
    QList<std::pair<Controllo, QString>> campi; // a data control and a field a box of its window edits
    {
        const QList<QPointer<Form>> finestre = apri();
        controlli = controlliSuPadri(finestre);
        for (const Controllo &c : controlli) {
            DataControl *dc = finestre.at(c.finestra)->findChildren<DataControl *>().at(c.indice);
            QStringList visti;
            for (const legami::Legame *l : legami::legamiDelPadre(c.archivio, c.tabella))
                for (const QString &campo : l->padre.campi)
                    if (!visti.contains(campo, Qt::CaseInsensitive)) {
                        visti << campo;
                        for (QWidget *w : dc->boundTo(campo))
                            if (qobject_cast<QLineEdit *>(w)) {
                                campi << std::pair{c, campo};
                                break;
                            }
                    }
        }
        testsupport::closeAllForms();
    }
    if (controlli.isEmpty())
        GTEST_SKIP() << "no window of this way in writes a record that others name";

    for (const auto &[c, campo] : campi) {
        SCOPED_TRACE(QStringLiteral("%1 %2, %3").arg(c.archivio, c.tabella, campo).toStdString());
        const QList<QPointer<Form>> finestre = apri();
        DataControl *dc = suPadre(finestre, c, campo);
        if (!dc) {
            testsupport::closeAllForms();
            continue;
        }
        QPointer<Form> f = finestre.at(c.finestra);
        const QString nome = nomeDi(f);
        auto *box = qobject_cast<QLineEdit *>(dc->boundTo(campo).first());
        // The operator asks to change a record where a window wants it.
        if (!scrivibile(box))
            if (QAbstractButton *modifica = pulsante(f, {QStringLiteral("Modifica")})) {
                modifica->click();
                testsupport::pump();
            }
        if (scrivibile(box)) {
            const legami::Riga prima = legami::rigaCorrente(*dc->recordset());
            QList<qsizetype> figliPrima;
            for (const legami::Legame *l : legami::legamiDelPadre(c.archivio, c.tabella))
                figliPrima << legami::figliDelLegame(*l, prima).size();
            const QString vecchio = box->text().trimmed();
            const QString nuovo = altroValore(box);
            scrivi(box, nuovo);
            // A date moved to another year takes its year along, in the box
            // of the record's year, as the operator types both: the children
            // follow the record across the year.
            const std::optional<std::pair<QString, QString>> anno =
                annoDellaData(dc, c, campo, vecchio, nuovo);
            messages().clear();
            // Chiudi, Sì to every question: stored if the window stores it.
            for (int volta = 0; volta < 3 && f && f->isVisible(); ++volta) {
                f->close();
                testsupport::pump();
            }
            EXPECT_EQ(testsupport::legamiRotti(), QString())
                << nome.toStdString() << ": " << campo.toStdString() << " typed as «" << nuovo.toStdString()
                << "»: " << testsupport::messageTexts().join('|').toStdString();
            if (anno) {
                EXPECT_TRUE(portatoNellAnno(c, prima, figliPrima, campo, nuovo, *anno))
                    << nome.toStdString() << ": " << campo.toStdString() << " «" << nuovo.toStdString()
                    << "» with the year «" << anno->second.toStdString() << "» not stored with every child: "
                    << testsupport::messageTexts().join('|').toStdString();
            }
        }
        testsupport::closeAllForms();
    }

    for (const Controllo &c : controlli) {
        SCOPED_TRACE(QStringLiteral("Elimina %1 %2").arg(c.archivio, c.tabella).toStdString());
        const QList<QPointer<Form>> finestre = apri();
        DataControl *dc = suPadre(finestre, c, {});
        QAbstractButton *elimina =
            dc && finestre.at(c.finestra)
                ? pulsante(finestre.at(c.finestra), {QStringLiteral("Elimina"), QStringLiteral("Cancella")})
                : nullptr;
        if (elimina) {
            messages().clear();
            elimina->click();
            testsupport::pump();
            EXPECT_EQ(testsupport::legamiRotti(), QString())
                << testsupport::messageTexts().join('|').toStdString();
        }
        testsupport::closeAllForms();
    }
}

INSTANTIATE_TEST_SUITE_P(Programma, LegamiDelleFinestre, ::testing::ValuesIn(lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });

namespace {

class LegamiDelleFinestreTutte : public ProgrammaTest
{
protected:
    void SetUp() override
    {
        ProgrammaTest::SetUp();
        testsupport::archivioLegato();
    }
};

} // namespace

// The list above is the whole program's for the links: the parent of every
// declared link is written by a data control of some window of it.
TEST_F(LegamiDelleFinestreTutte, OgniPadreHaUnaFinestraDellElenco)
{
    QSet<QString> scritte;
    for (const Lanciatore &l : lanciatoriDelProgramma()) {
        if (l.nome == QLatin1String("Command2"))
            continue;
        // Each way in on an archive of its own, as the test above opens it.
        SCOPED_TRACE(l.nome.toStdString());
        auto *m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->show();
        lancia(*m, l);
        testsupport::pump();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<Form *>(w); f && f != m && f->isVisible()) {
                for (DataControl *dc : f->findChildren<DataControl *>())
                    if (const auto [archivio, tabella] = tabellaDi(dc); !archivio.isEmpty())
                        scritte.insert(archivio.toLower() + QLatin1Char('|') + tabella.toLower());
                if (auto *elenco = qobject_cast<ElencoRicerca *>(f);
                    elenco && elenco->DataList->recordOnScreen() && elenco->visualizza())
                    testsupport::pump();
            }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<Form *>(w); f && f != m && f->isVisible())
                for (DataControl *dc : f->findChildren<DataControl *>())
                    if (const auto [archivio, tabella] = tabellaDi(dc); !archivio.isEmpty())
                        scritte.insert(archivio.toLower() + QLatin1Char('|') + tabella.toLower());
        testsupport::closeAllForms();
    }
    for (const legami::Legame &l : legami::tuttiILegami())
        EXPECT_TRUE(
            scritte.contains(l.padre.archivio.toLower() + QLatin1Char('|') + l.padre.tabella.toLower()))
            << l.nome.toStdString() << ": no window of the program's list writes "
            << l.padre.archivio.toStdString() << " " << l.padre.tabella.toStdString();
}
