// A plate is one plate however it came in: stored through the dossier
// window in each way an operator types or pastes it (or as an older archive
// holds it), it is found by every plate look-up of the program, however the
// plate is typed there; every window of the program's list that takes a
// plate shows a typed or pasted one in its box's form and finds it, an
// invoice window for every type whose look-up reads the dossiers.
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
#include "FormFattura.h"
#include "LetturaPratica.h"
#include "NoleggioLogic.h"
#include "Recordset.h"
#include "RicercaTarga.h"
#include "ShellTestUtil.h"
#include "TextBox.h"
#include "TabellaTipi.h"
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

// Types or pastes `testo` into the box as the operator does.
void dai(QLineEdit *box, const QString &testo, bool incollato)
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

class OgniTarga : public ShellTest
{
protected:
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

using regolefatture::Sezione;
using regolefatture::TipoRegistro;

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

// The form a box of a plate shows a typed or pasted one in: its declared
// one, else as given, a TAB one blank.
QString formaMostrata(const QLineEdit *e, const QString &data)
{
    QString t = data;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (identificativoDi(e) == FormaIdentificativo::MaiuscoloSenzaSpazi)
        return t.remove(QLatin1Char(' ')).toUpper();
    return t;
}

// A plate as the operator gives it.
struct TargaData {
    const char *come;
    QString testo;
    bool incollata;
};

// The ways of giving a plate ("ab", "123", "cd"): typed in lower case with
// blanks, pasted as on the papers, pasted from a spreadsheet with a tab.
QList<TargaData> modi(const QString &lettere, const QString &cifre, const QString &finali)
{
    const QString a = lettere.toLower(), b = finali.toLower();
    return {{"typed with blanks", QStringLiteral("%1 %2 %3").arg(a, cifre, b), false},
            {"pasted as on the papers", (lettere + cifre + finali).toUpper(), true},
            {"pasted with a tab", QStringLiteral("%1\t%2 %3").arg(a, cifre, b), true}};
}

// The dossiers of the archive, their plates as an older archive holds them:
// one bought with its VAT, found by a margin-scheme sale, and one bought
// without, found by every other type.
struct PraticaCercata {
    int numRif;
    const char *targa; // as stored
    bool ivaAcquisto;
    QList<TargaData> date;
};

const PraticaCercata &praticaSenzaIva()
{
    static const PraticaCercata p{41, " ab 123 cd", false, modi("AB", "123", "CD")};
    return p;
}

const PraticaCercata &praticaConIva()
{
    static const PraticaCercata p{42, "ef 456 gh ", true, modi("EF", "456", "GH")};
    return p;
}

// The dossier the look-up of an invoice type finds by its plate; nullptr
// for a type whose look-up reads no dossier (a rental letter, a free invoice).
const PraticaCercata *praticaDelTipo(const TipoRegistro &t)
{
    if (!t.ricerca)
        return nullptr;
    switch (t.ricerca->sezione) {
    case Sezione::Vendita:
        return t.ricerca->rifiutaMargine ? &praticaSenzaIva() : &praticaConIva();
    case Sezione::Dossier:
    case Sezione::Provvigioni:
    case Sezione::IvaEsente:
        return &praticaSenzaIva();
    case Sezione::Noleggio:
    case Sezione::Libera:
    case Sezione::Finanziaria:
        break;
    }
    return nullptr;
}

// A type the operator starts a new invoice of by its option.
bool conOpzione(const TipoRegistro &t)
{
    return t.opzione > 0 && t.stato == regolefatture::StatoOpzione::Attiva;
}

// Puts the invoice window on an invoice of type `t`, its plate box as the
// window leaves it: a new one through the type's option (or the window's one
// type), else the stored one of that type, edited. False when the window
// shows neither.
bool suUnaFattura(FormFattura *w, const TipoRegistro &t)
{
    const bool nuova = w->config().tipoUnico.isEmpty() ? conOpzione(t) : w->config().tipoUnico == t.codice;
    if (nuova) {
        if (w->config().tipoUnico.isEmpty())
            w->Option(t.opzione)->click();
        w->cmdInserisci->click();
    } else {
        w->datPrimaryRS->moveFirst();
        for (int i = 0; i < 100 && w->Tipo->text() != t.codice; ++i)
            w->datPrimaryRS->moveNext();
        if (w->Tipo->text() == t.codice)
            w->Command1->click();
    }
    testsupport::pump();
    return w->Tipo->text() == t.codice &&
           w->stato() == (nuova ? FormFattura::Stato::Aggiunta : FormFattura::Stato::Modifica);
}

// Gives the plate box `e` the plate in way `m` and leaves it by Tab: it
// shows the plate in its form, and its look-up finds the dossier, saying
// nothing (`soloNonTrovata`: nothing of a plate not found; a window may
// say more of what it found). What went wrong, `dove` naming the window or
// the type.
QStringList provaTarga(QLineEdit *e, const TargaData &m, const QString &dove, bool soloNonTrovata)
{
    QStringList guasti;
    messages().clear();
    dai(e, m.testo, m.incollata);
    const QString nome = verificacaselle::nomeCasella(e);
    const QString come = QStringLiteral("%1 %2 \"%3\"").arg(nome, QString::fromUtf8(m.come), m.testo);
    if (e->text() != formaMostrata(e, m.testo))
        guasti << QStringLiteral("%1, %2 shows \"%3\"").arg(dove, come, e->text());
    QTest::keyClick(e, Qt::Key_Tab);
    testsupport::pump();
    for (const MsgRecord &r : messages())
        if (!soloNonTrovata || r.text.contains(QLatin1String("non trovata")))
            guasti << QStringLiteral("%1, %2: %3").arg(dove, come, r.text);
    return guasti;
}

class OgniTargaNelleFinestre : public ProgrammaTest, public ::testing::WithParamInterface<Lanciatore>
{
protected:
    void SetUp() override
    {
        ProgrammaTest::SetUp();
        testsupport::parametriConcessionario();
        testsupport::intestazioneConcessionario();
        testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                            {{"NumRif", praticaSenzaIva().numRif},
                             {"Targa", praticaSenzaIva().targa},
                             {"IvaAcquisto", praticaSenzaIva().ivaAcquisto},
                             {"IntCognome", "D'Angelo"},
                             {"IntNome", "Lucìa"},
                             {"Marca", "CITROËN"},
                             {"Modello", "Berlingo"}});
        testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                            {{"NumRif", praticaConIva().numRif},
                             {"Targa", praticaConIva().targa},
                             {"IvaAcquisto", praticaConIva().ivaAcquisto},
                             {"IntCognome", "Nicolò"},
                             {"IntNome", "Pierluigi"},
                             {"Marca", "Škoda"},
                             {"Modello", "Octavia"}});
        // An invoice of each type with a plate look-up that no option starts,
        // as older copies filed them, to be edited.
        int numero = 0;
        for (const registrifatture::DatiRegistro &r : registrifatture::registriFatture())
            for (const TipoRegistro &t : regolefatture::tipiRegistro(r.registro))
                if (praticaDelTipo(t) && !conOpzione(t))
                    testsupport::addRow(
                        r.database, r.tabella,
                        {{"NumeroFattura", ++numero},
                         {"TipoFattura", QDate::currentDate().toString(QStringLiteral("yyyy"))},
                         {"DataFattura", QDate::currentDate()},
                         {"FlagFattura", t.codice},
                         {"TipoDocumento", "TD01 - Fattura"},
                         {"Cliente", "Bianchi Anna"}});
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

// Every type of an invoice window whose look-up reads the dossiers, from its
// register's type table: on an invoice of it, the plate given in each way
// finds its dossier, whose number RIF. PRAT. then shows where the type fills
// the invoice from it. How many were tried goes to `provati`.
QStringList ogniTipo(FormFattura *w, int &provati)
{
    QStringList guasti;
    for (const TipoRegistro &t : regolefatture::tipiRegistro(w->config().registro)) {
        const PraticaCercata *p = praticaDelTipo(t);
        if (!p)
            continue;
        const QString dove = QStringLiteral("%1, type %2").arg(w->objectName(), t.codice);
        for (const TargaData &modo : p->date) {
            if (!suUnaFattura(w, t)) {
                guasti << dove + QStringLiteral(": no invoice of the type to give a plate to");
                break;
            }
            QLineEdit *targa = w->txtFields(fatture::casellafattura::Targa);
            const QStringList detti = provaTarga(targa, modo, dove, false);
            guasti << detti;
            // Found, the type fills the invoice from the dossier, or one typed by
            // hand takes its price and sends the operator on to IMPONIBILE.
            const QString rif = w->txtFields(fatture::casellafattura::RiferimentoPratica)->text();
            const bool aMano = t.ricerca->sezione == Sezione::IvaEsente;
            if (detti.isEmpty() && !aMano && rif != QString::number(p->numRif))
                guasti << QStringLiteral("%1, %2 \"%3\": RIF. PRAT. shows \"%4\", not %5")
                              .arg(dove, QString::fromUtf8(modo.come), modo.testo, rif)
                              .arg(p->numRif);
            if (detti.isEmpty() && aMano && QApplication::focusWidget() != w->txtImponibile)
                guasti << QStringLiteral("%1, %2 \"%3\": the focus is not sent on to IMPONIBILE")
                              .arg(dove, QString::fromUtf8(modo.come), modo.testo);
            ++provati;
        }
    }
    return guasti;
}

} // namespace

// Every window of the program's list that takes a plate shows a typed or
// pasted plate in its box's form, and where leaving the box looks the plate
// up, the look-up finds the dossier an older archive holds after a blank
// and in lower case, however the plate was given: an invoice window for
// every type whose look-up reads the dossiers, each on an invoice of it.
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
    QStringList guasti;
    if (auto *fattura = qobject_cast<FormFattura *>(w)) {
        int provati = 0;
        guasti = ogniTipo(fattura, provati);
        testsupport::closeAllForms();
        EXPECT_TRUE(guasti.isEmpty()) << guasti.join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(provati, 0);
        return;
    }
    QList<QLineEdit *> caselle = caselleTarga(w);
    // A window whose plate box opens with a new record (a transport
    // document): its Aggiungi first.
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
    for (const TargaData &modo : praticaSenzaIva().date)
        for (const QPointer<QLineEdit> e : caselle) {
            if (!e || !e->isEnabled() || e->isReadOnly())
                continue;
            guasti << provaTarga(e, modo, w->objectName(), true);
        }
    testsupport::closeAllForms();
    EXPECT_TRUE(guasti.isEmpty()) << guasti.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programma, OgniTargaNelleFinestre, ::testing::ValuesIn(lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });
