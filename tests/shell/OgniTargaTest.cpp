// A plate is one plate however it came in: stored through the dossier
// window in each way an operator types or pastes it (or as an older archive
// holds it), it is found by every plate look-up of the program, however the
// plate is typed there; every window of the program's list that takes a
// plate shows a pasted one in its box's form and finds it.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ArchivioConcessionario.h"
#include "CercaPratica.h"
#include "ContrattiFinestre.h"
#include "Database.h"
#include "LetturaPratica.h"
#include "NoleggioLogic.h"
#include "Recordset.h"
#include "RicercaTarga.h"
#include "ShellTestUtil.h"
#include "TextBox.h"
#include "TutteLeTabelle.h"
#include "VerificaCaselle.h"
#include "frmAllegato2.h"
#include "frmAutoNoleggio.h"
#include "frmPratica.h"

using namespace shelltest;
using testsupport::messages;

namespace {

// How a plate reaches the dossier's TARGA box.
struct Modo {
    const char *come;
    QString testo;
    bool incollato;
};

// The plate look-ups of the program, each by the text the operator types.
struct Ricerca {
    const char *dove;
    std::function<int(const QString &)> quante; // dossiers found
};

QList<Ricerca> ricerche()
{
    const auto pratiche = [] { return Database::open(QStringLiteral("Pratiche.mdb")); };
    return {
        {"the invoice windows",
         [pratiche](const QString &t) { return int(fatture::praticheTrovate(*pratiche(), t).size()); }},
        {"the official forms",
         [](const QString &t) { return int(cercapratica::praticheConTarga(t).size()); }},
        {"the transport documents",
         [pratiche](const QString &t) { return int(letturapratica::conTarga(*pratiche(), t).size()); }},
    };
}

class OgniTarga : public ShellTest
{
protected:
    // Types or pastes `testo` into the box as the operator does.
    static void dai(QLineEdit *box, const QString &testo, bool incollato)
    {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        if (incollato) {
            QApplication::clipboard()->setText(testo);
            box->paste();
        } else {
            QTest::keyClicks(box, testo);
        }
        testsupport::pump();
    }

    static QString targaSalvata(int numRif)
    {
        auto rs = Database::open(QStringLiteral("Pratiche.mdb"))
                      ->openRecordset(QStringLiteral("select [Targa] from [Pratica] where [NumRif] = ?"),
                                      RecordsetType::Snapshot, {numRif});
        return rs->eof() ? QString() : rs->value(QStringLiteral("Targa")).toString();
    }
};

} // namespace

// Each way of giving the dossier its plate stores it upper case without
// blanks; each look-up finds it by the plate typed in any of those ways,
// and finds a plate an older archive holds as typed the same way.
TEST_F(OgniTarga, OgniModoTrovatoDaOgniRicerca)
{
    const Modo modi[] = {
        {"typed as on the papers", QStringLiteral("AB101CD"), false},
        {"typed in lower case", QStringLiteral("ab102cd"), false},
        {"typed with blanks", QStringLiteral("ab 103 cd"), false},
        {"pasted with blanks", QStringLiteral("ab 104 cd"), true},
        {"pasted with tabs", QStringLiteral("Ab\t105\tcD"), true},
        {"pasted with its line end", QStringLiteral(" ab 106 cd\r\n"), true},
    };
    int rif = 0;
    QStringList guasti;
    for (const Modo &m : modi) {
        ++rif;
        const QString chiave = QStringLiteral("AB10%1CD").arg(rif);
        frmPratica *w = form<frmPratica>();
        ASSERT_TRUE(w->nuovaPratica());
        QLineEdit *targa = w->casella(casellapratica::Targa);
        ASSERT_NE(targa, nullptr);
        messages().clear();
        dai(targa, m.testo, m.incollato);
        if (!w->salva()) {
            guasti << QStringLiteral("%1: not stored (%2)")
                          .arg(QString::fromUtf8(m.come), testsupport::messageTexts().join(QLatin1Char('|')));
            continue;
        }
        const QString numRif = w->Text(1)->text();
        if (targaSalvata(numRif.toInt()) != chiave)
            guasti << QStringLiteral("%1: stored \"%2\", not %3")
                          .arg(QString::fromUtf8(m.come), targaSalvata(numRif.toInt()), chiave);
        w->unload();
        testsupport::pump();
    }
    // As an older archive, or another program, holds them.
    testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                        {{"NumRif", 90}, {"Targa", "ab 190 cd "}});
    testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                        {{"NumRif", 91}, {"Targa", "AB191CD"}});
    QStringList chiavi;
    for (int i = 1; i <= rif; ++i)
        chiavi << QStringLiteral("AB10%1CD").arg(i);
    chiavi << QStringLiteral("AB190CD") << QStringLiteral("AB191CD");
    for (const QString &chiave : chiavi) {
        const QString cifre = chiave.mid(2, 3);
        const QStringList digitate = {chiave, chiave.toLower(), QStringLiteral("ab %1 cd").arg(cifre),
                                      QStringLiteral(" Ab %1CD ").arg(cifre)};
        for (const Ricerca &r : ricerche())
            for (const QString &d : digitate)
                if (const int n = r.quante(d); n != 1)
                    guasti << QStringLiteral("%1 finds %2 dossiers for \"%3\" (stored %4)")
                                  .arg(QString::fromUtf8(r.dove))
                                  .arg(n)
                                  .arg(d, chiave);
    }
    // Nothing else is found: a plate that is another plate, or none.
    for (const Ricerca &r : ricerche())
        for (const QString &d : {QStringLiteral("AB10CD"), QStringLiteral("AB1*CD"), QStringLiteral("   ")})
            if (const int n = r.quante(d); n != 0)
                guasti << QStringLiteral("%1 finds %2 dossiers for \"%3\"")
                              .arg(QString::fromUtf8(r.dove))
                              .arg(n)
                              .arg(d);
    EXPECT_TRUE(guasti.isEmpty()) << guasti.join(QLatin1Char('\n')).toStdString();
}

// A declaration window typed the plate in another way fills its boxes from
// the dossier, and the fleet's kilometres reach the vehicle whose plate an
// older archive holds with blanks.
TEST_F(OgniTarga, LeFinestreTrovanoLaTargaComunqueDigitata)
{
    testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                        {{"NumRif", 7},
                         {"Targa", "ab 123 cd"},
                         {"IntCognome", "D'Angelo"},
                         {"IntNome", "Lucìa"},
                         {"Marca", "FIAT"},
                         {"Modello", "PANDA"}});
    for (const QString &digitata : {QStringLiteral("AB123CD"), QStringLiteral("ab 123 cd")}) {
        SCOPED_TRACE(digitata.toStdString());
        auto *w = new frmAllegato2;
        w->show();
        messages().clear();
        w->Targa->setFocus(Qt::TabFocusReason);
        w->Targa->setText(digitata);
        w->ricercaTarga();
        EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join('|').toStdString();
        EXPECT_TRUE(w->testo(QStringLiteral("Sottoscritto")).contains(QStringLiteral("D'Angelo")))
            << w->testo(QStringLiteral("Sottoscritto")).toStdString();
        w->unload();
        testsupport::pump();
    }
    testsupport::addRow(
        QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
        {{"Marca", "CITROËN"}, {"Modello", "Berlingo"}, {"Targa", "fy 902 lm"}, {"Km", 1000}});
    auto veicoli = Database::open(QStringLiteral("Veicoli.mdb"));
    EXPECT_EQ(noleggio::aggiornaChilometri(*veicoli, {}, QStringLiteral("FY902LM"), QStringLiteral("1200")),
              noleggio::EsitoKm::Aggiornato);
}

namespace {

// The boxes of a window that take a plate: those its messages name TARGA.
QList<QLineEdit *> caselleTarga(QWidget *w)
{
    QList<QLineEdit *> out;
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (e->isEnabled() && !e->isReadOnly() && e->isVisibleTo(w) &&
            verificacaselle::nomeCasella(e).contains(QLatin1String("TARGA"), Qt::CaseInsensitive))
            out << e;
    return out;
}

// The form a box of a plate shows a paste in: its declared one, else as
// pasted, a TAB one blank.
QString formaMostrata(const QLineEdit *e, const QString &incollata)
{
    QString t = incollata;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (identificativoDi(e) == FormaIdentificativo::MaiuscoloSenzaSpazi)
        return t.remove(QLatin1Char(' ')).toUpper();
    return t;
}

class OgniTargaNelleFinestre : public ShellTest, public ::testing::WithParamInterface<Lanciatore>
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        ShellTest::SetUp();
        vendite::collegaContratti();
        vendite::collegaFlotta();
        testsupport::parametriConcessionario();
        testsupport::intestazioneConcessionario();
        testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                            {{"NumRif", 41},
                             {"Targa", " ab 123 cd"},
                             {"IntCognome", "D'Angelo"},
                             {"IntNome", "Lucìa"},
                             {"Marca", "CITROËN"},
                             {"Modello", "Berlingo"}});
        m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->show();
        // A dialog of its own (a chooser) is closed as Annulla.
        m_guardia.emplace();
    }

    void TearDown() override
    {
        m_guardia.reset();
        testsupport::initHeadless();
        ShellTest::TearDown();
    }

    MDIForm1 *m = nullptr;

private:
    std::optional<DialoghiAnnullati> m_guardia;
};

} // namespace

// Every window of the program's list that takes a plate shows a pasted
// plate in its box's form, and where leaving the box looks the plate up,
// the look-up finds the dossier an older archive holds after a blank and
// in lower case, however the plate was pasted.
TEST_P(OgniTargaNelleFinestre, LaTargaIncollataSiTrova)
{
    setMsgAnswerer([](const MsgRecord &r) {
        messages().append(r);
        return (r.style & 7) == vb::YesNo || (r.style & 7) == vb::YesNoCancel ? int(vb::No) : int(vb::OK);
    });
    lancia(*m, GetParam());
    testsupport::pump();
    Form *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form *>(t); f && f != m && f->isVisible() && (!w || f->isActiveWindow()))
            w = f;
    if (!w)
        GTEST_SKIP() << "no window of its own";
    QList<QLineEdit *> caselle = caselleTarga(w);
    // A window whose plate box opens with a new record (an invoice, a
    // transport document): its Aggiungi first.
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        const QString t = b->text().remove(QLatin1Char('&')).trimmed().toLower();
        if (!caselle.isEmpty() || !b->isEnabled() || !b->isVisibleTo(w) ||
            !(t.startsWith(QLatin1String("aggiungi")) || t.startsWith(QLatin1String("nuov"))))
            continue;
        b->click();
        testsupport::pump();
        caselle = caselleTarga(w);
    }
    if (caselle.isEmpty()) {
        w->close();
        GTEST_SKIP() << "no plate box";
    }
    QStringList guasti;
    for (const QString &incollata : {QStringLiteral("ab\t123 cd"), QStringLiteral("AB123CD")}) {
        for (const QPointer<QLineEdit> e : caselle) {
            if (!e || !e->isEnabled() || e->isReadOnly())
                continue;
            messages().clear();
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            QApplication::clipboard()->setText(incollata);
            e->paste();
            testsupport::pump();
            if (e->text() != formaMostrata(e, incollata))
                guasti << QStringLiteral("%1 pasted \"%2\" shows \"%3\"")
                              .arg(verificacaselle::nomeCasella(e), incollata, e->text());
            QTest::keyClick(e, Qt::Key_Tab);
            testsupport::pump();
            for (const MsgRecord &r : messages())
                if (r.text.contains(QLatin1String("non trovata")))
                    guasti << QStringLiteral("%1 pasted \"%2\": %3")
                                  .arg(verificacaselle::nomeCasella(e), incollata, r.text);
        }
    }
    testsupport::closeAllForms();
    EXPECT_TRUE(guasti.isEmpty()) << guasti.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programma, OgniTargaNelleFinestre, ::testing::ValuesIn(lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });
