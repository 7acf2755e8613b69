// Every window the program opens, taken from the main window itself (its
// buttons and the entries of "Altre funzioni"), so that a window added
// later is covered too: opened on a filled archive, typed into, and left by
// every way out it has with each answer. Nothing typed is lost without a
// question, nothing refused is stored, nothing untouched leaves a row, and
// the keyboard reaches and presses everything.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QTextEdit>
#include <QTabBar>
#include <QLabel>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>
#include <sqlite3.h>

#include "ArchivioConcessionario.h"
#include "ContrattiFinestre.h"
#include "DBGrid.h"
#include "GrigliaComeRecordset.h"
#include "LegamiSani.h"
#include "DataControl.h"
#include "EvidenziaCampo.h"
#include "Parse.h"
#include "PictureButton.h"
#include "Risposte.h"
#include "Schema.h"
#include "ShellTestUtil.h"
#include "TutteLeTabelle.h"
#include "CifreImporto.h"
#include "Format.h"
#include "frmAutoNoleggio.h"

using namespace shelltest;
using testsupport::messages;
using testsupport::rispondi;
using testsupport::Risposta;

namespace {

// What a check does with a way in that opens no window of its own to type into.
struct NonGuidabile {
    const char *lanciatore;
    const char *perche;
};
const NonGuidabile nonGuidabili[] = {
    {"Command2", "it is the program's end: tried as a way out of every other window"},
    {"Command21", "a new note is made by the button itself and keeps itself: what is typed, its place and "
                  "its state are stored as they change, with no question by design"},
};

// KNOWN FAULTS, mended on other branches: each case stays and runs again
// once its line is gone. Each: the way in ("*" for every one), the check,
// who mends it, what fails.
struct GuastoNoto {
    const char *lanciatore;
    const char *prova;
    const char *chi;
    const char *perche;
};
const std::vector<GuastoNoto> guastiNoti = {};

bool domanda(const MsgRecord &m)
{
    const int buttons = m.style & 7;
    return buttons == vb::YesNo || buttons == vb::YesNoCancel || buttons == vb::OKCancel;
}

// The text a box shows, as the operator reads it.
QString testo(const QPointer<QLineEdit> &b)
{
    return b ? b->text() : QStringLiteral("<box gone>");
}

bool haControllo(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

bool importo(const QString &s)
{
    return dataconv::parseAmount(s).has_value() &&
           (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('.')));
}

bool data(const QString &s)
{
    return dataconv::parseDate(s).has_value() && s.contains(QLatin1Char('/'));
}

// The text columns of the archive whose every value is an amount, or every
// value a day: a text that is neither, stored there later, is a value that
// no check refused.
struct Colonna {
    QString db, tabella, campo;
    bool date = false;
};

QList<Colonna> colonneTipate()
{
    QList<Colonna> out;
    for (const QString &db : Schema::databases()) {
        if (db.startsWith(QStringLiteral("Comuni")) || db.startsWith(QStringLiteral("Cap")))
            continue;
        for (const TableDef &t : Schema::tables(db))
            for (const FieldDef &f : t.fields) {
                if (f.type != FieldType::Text)
                    continue;
                const auto valori = Database::open(db)->openRecordset(
                    QStringLiteral("select [%1] from [%2]").arg(f.name, t.name), RecordsetType::Snapshot);
                int importi = 0, date = 0, altri = 0;
                for (; !valori->eof(); valori->moveNext()) {
                    const QString v = valori->value(0).toString().trimmed();
                    if (v.isEmpty())
                        continue;
                    if (importo(v))
                        ++importi;
                    else if (data(v))
                        ++date;
                    else
                        ++altri;
                }
                if (altri == 0 && (importi > 0) != (date > 0))
                    out << Colonna{db, t.name, f.name, date > 0};
            }
    }
    return out;
}

// Rows written by the program so far, over every archive.
qint64 scritture()
{
    qint64 n = 0;
    for (const QString &db : Schema::databases())
        n += sqlite3_total_changes64(Database::open(db)->handle());
    return n;
}

// The buttons of a window that the operator presses (not check boxes,
// option buttons or the arrows of a record bar).
QList<QAbstractButton *> pulsantiDi(QWidget *w)
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b))
            continue;
        if (qobject_cast<DataControl *>(b->parentWidget()) ||
            qobject_cast<QAbstractItemView *>(b->parentWidget()))
            continue;
        out << b;
    }
    return out;
}

// A shown control's access key ("&Salva": Alt+S), empty when it has none.
QString tastoDi(const QWidget *c)
{
    QString testo;
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
        testo = b->text();
    else if (auto *l = qobject_cast<const QLabel *>(c); l && l->buddy())
        testo = l->text();
    return testo.isEmpty() ? QString() : QKeySequence::mnemonic(testo).toString();
}

// The page of a tab control `c` stands on; nullptr when it is on none.
const QWidget *paginaDi(const QWidget *c, const QWidget *finestra)
{
    for (const QWidget *p = c->parentWidget(); p && p != finestra; p = p->parentWidget()) {
        const QWidget *pila = p->parentWidget();
        auto *t = pila ? qobject_cast<const QTabWidget *>(pila->parentWidget()) : nullptr;
        if (t && t->indexOf(const_cast<QWidget *>(p)) >= 0)
            return p;
    }
    return nullptr;
}

// Controls that show the focus when they have it.
bool mostraIlFuoco(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QTabBar *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

class OgniFinestra : public ProgrammaTest, public ::testing::WithParamInterface<Lanciatore>
{
protected:
    void SetUp() override
    {
        ProgrammaTest::SetUp();
        archivio();
        m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->show();
        // A dialog of its own (a file or folder chooser) is closed as Annulla.
        m_guardia.emplace();
        messages().clear();
        // Every check starts on the window of its way in, opened; the check
        // is the test's own name.
        const QString prova =
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                .section(QLatin1Char('/'), 0, 0);
        if (salta(prova))
            GTEST_SKIP() << m_perche.toStdString();
        aperta = apri();
        ASSERT_NE(aperta.data(), nullptr);
    }

    void TearDown() override
    {
        m_guardia.reset();
        // Whatever the window did, every link between records still holds.
        EXPECT_EQ(testsupport::legamiRotti(), QString()) << "links broken after the window's check";
        testsupport::initHeadless();
        ShellTest::TearDown();
    }

    void archivio() { archivioConcessionario(); }

    // The check named: skipped when its way in cannot be driven or its fault
    // is another branch's.
    bool salta(const QString &prova)
    {
        const QString nome = GetParam().nome;
        for (const NonGuidabile &n : nonGuidabili)
            if (nome == QLatin1String(n.lanciatore)) {
                m_perche = QString::fromUtf8(n.perche);
                return true;
            }
        for (const GuastoNoto &g : guastiNoti)
            if ((nome == QLatin1String(g.lanciatore) || QLatin1String(g.lanciatore) == QLatin1String("*")) &&
                prova == QLatin1String(g.prova)) {
                m_perche =
                    QStringLiteral("%1 (%2)").arg(QString::fromUtf8(g.perche), QString::fromUtf8(g.chi));
                return true;
            }
        return false;
    }

    // Opens the window of the way in; nullptr when none came up.
    Form *apri()
    {
        Form *nuova = apriDaLanciatore(*m, GetParam());
        EXPECT_NE(nuova, nullptr) << "no window opened; messages: "
                                  << testsupport::messageTexts().join(" | ").toStdString();
        testsupport::messages().clear();
        return nuova;
    }

    // A page of a tab control: hidden while another page is shown.
    static QTabWidget *schedaDi(const QWidget *pagina)
    {
        QWidget *pila = pagina->parentWidget();
        auto *t = pila ? qobject_cast<QTabWidget *>(pila->parentWidget()) : nullptr;
        return t && t->indexOf(const_cast<QWidget *>(pagina)) >= 0 ? t : nullptr;
    }

    // Shown once its pages are turned to it.
    static bool mostrabile(const QWidget *c, const QWidget *w)
    {
        for (const QWidget *p = c; p && p != w; p = p->parentWidget())
            if (p->isHidden() && !schedaDi(p))
                return false;
        return true;
    }

    // Turns the pages that hold `c` to it.
    static void mostra(QWidget *c)
    {
        for (QWidget *p = c; p; p = p->parentWidget())
            if (QTabWidget *t = schedaDi(p); t && t->currentWidget() != p && t->isTabEnabled(t->indexOf(p)))
                t->setCurrentWidget(p);
    }

    // The one-line boxes the operator can type into, on every page.
    static QList<QPointer<QLineEdit>> caselle(Form *w)
    {
        QList<QPointer<QLineEdit>> out;
        for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
            if (!mostrabile(e, w) || !e->isEnabled() || e->isReadOnly() || !(e->focusPolicy() & Qt::TabFocus))
                continue;
            bool inGriglia = false;
            for (QWidget *p = e->parentWidget(); p && p != w; p = p->parentWidget())
                inGriglia = inGriglia || qobject_cast<QAbstractItemView *>(p);
            if (!inGriglia)
                out << e;
        }
        return out;
    }

    // Something typed that Salva would store and a way out asks about.
    static bool toccata(Form *w)
    {
        for (DataControl *dc : w->findChildren<DataControl *>())
            if (dc->qualcosaDigitato())
                return true;
        return false;
    }

    enum class Valore { Buono, Cattivo, ACapo };

    // The first button whose caption starts with one of `inizi`.
    static QAbstractButton *pulsante(Form *w, std::initializer_list<const char *> inizi)
    {
        for (QAbstractButton *b : pulsantiDi(w)) {
            const QString t = b->text().remove(QLatin1Char('&')).trimmed().toLower();
            if (b->isVisibleTo(w) && b->isEnabled())
                for (const char *i : inizi)
                    if (t.startsWith(QLatin1String(i)))
                        return b;
        }
        return nullptr;
    }

    // Work typed into the window: into the record it opens on, else into
    // the record its Modifica opens, else into a new one.
    static QList<QPointer<QLineEdit>> lavora(Form *finestra, Valore v)
    {
        const QPointer<Form> w = finestra;
        QList<QPointer<QLineEdit>> boxes = caselle(w);
        digita(boxes, v);
        for (const bool modifica : {true, false}) {
            if (!w || toccata(w))
                break;
            if (QAbstractButton *b =
                    modifica ? pulsanteModifica(w) : pulsante(w, {"aggiungi", "nuov", "inserisci"})) {
                b->click();
                testsupport::pump();
                if (!w)
                    break;
                boxes = caselle(w);
                digita(boxes, v);
            }
        }
        return boxes;
    }

    // Types `v` into every box as the operator would: the box entered, its
    // text selected and replaced, key by key (or pasted). Questions met on
    // the way (a look-up, a box left) are answered Annulla.
    static void digita(const QList<QPointer<QLineEdit>> &boxes, Valore v)
    {
        setMsgAnswerer([](const MsgRecord &r) {
            messages().append(r);
            return rispondi(Risposta::Annulla, r.style);
        });
        for (const QPointer<QLineEdit> &b : boxes) {
            if (b)
                mostra(b);
            if (!b || !b->isVisible() || !b->isEnabled() || b->isReadOnly())
                continue;
            b->setFocus(Qt::TabFocusReason);
            b->selectAll();
            const bool maschera = !b->inputMask().isEmpty();
            switch (v) {
            case Valore::Buono:
                QTest::keyClicks(b, maschera ? QStringLiteral("15032026") : buono(b->text()));
                break;
            case Valore::Cattivo:
                QTest::keyClicks(b, maschera ? QStringLiteral("32131980") : QStringLiteral("12mila"));
                break;
            case Valore::ACapo:
                QApplication::clipboard()->setText(QStringLiteral("RIGA UNO\r\nRIGA DUE\tFINE"));
                if (b)
                    b->paste();
                break;
            }
            testsupport::pump();
        }
    }

    // A value of the kind the box shows: an amount for an amount, a day for
    // a day, else a name with an apostrophe and an accent.
    static QString buono(const QString &ora)
    {
        if (importo(ora) || dataconv::parseNumber(ora))
            return QStringLiteral("1.234,50");
        if (data(ora))
            return QStringLiteral("15/03/2026");
        return QStringLiteral("Sant'Agata de' Goti");
    }

    // Every later answer, recorded.
    static void rispondiSempre(Risposta r)
    {
        setMsgAnswerer([r](const MsgRecord &rec) {
            messages().append(rec);
            return rispondi(r, rec.style);
        });
    }

    // The ways out a window has, each as the operator takes it.
    struct Uscita {
        QString nome;
        std::function<void()> prendi;
    };
    QList<Uscita> usciteDi(Form *w)
    {
        QList<Uscita> out;
        QPointer<Form> f = w;
        out << Uscita{QStringLiteral("close box"), [f] {
                          if (f)
                              f->close();
                      }};
        for (QAbstractButton *b : pulsantiDi(w)) {
            if (!b->isVisibleTo(w) || !b->isEnabled())
                continue;
            const QString t = b->text().remove(QLatin1Char('&')).trimmed().toLower();
            if (t == QLatin1String("chiudi") || t == QLatin1String("uscita") || t == QLatin1String("esci") ||
                t.startsWith(QLatin1String("aggiungi")) || t.startsWith(QLatin1String("nuov")))
                out << Uscita{b->text(), [b = QPointer<QAbstractButton>(b)] {
                                  if (b && b->isEnabled())
                                      b->click();
                              }};
        }
        for (DataControl *dc : w->findChildren<DataControl *>()) {
            if (!dc->isVisibleTo(w))
                continue;
            for (QToolButton *b : dc->findChildren<QToolButton *>())
                out << Uscita{QStringLiteral("record bar %1").arg(b->text()), [b = QPointer<QToolButton>(b)] {
                                  if (b && b->isEnabled())
                                      b->click();
                              }};
        }
        for (DBGrid *g : w->findChildren<DBGrid *>()) {
            if (!g->isVisibleTo(w))
                continue;
            out << Uscita{QStringLiteral("grid %1").arg(g->objectName()), [g = QPointer<DBGrid>(g)] {
                              if (!g || !g->model() || g->model()->rowCount() < 2)
                                  return;
                              const int riga = g->currentIndex().row() == 0 ? 1 : 0;
                              const QRect r = g->visualRect(g->model()->index(riga, 0));
                              if (r.isValid())
                                  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
                          }};
        }
        out << Uscita{QStringLiteral("Escape"), [f] {
                          if (!f)
                              return;
                          QWidget *fw = QApplication::focusWidget();
                          QTest::keyClick(fw && fw->window() == f ? fw : static_cast<QWidget *>(f.data()),
                                          Qt::Key_Escape);
                      }};
        out << Uscita{QStringLiteral("USCITA PROGRAMMA"),
                      [this] { m->pulsante(QStringLiteral("Command2"))->click(); }};
        return out;
    }

    // Stored texts that no check refused: a pasted line break, or a text
    // that is not an amount (a day) in a column of amounts (days).
    QStringList valoriCattivi(const QList<Colonna> &tipate)
    {
        QStringList out;
        for (const Colonna &c : tipate) {
            const auto valori = Database::open(c.db)->openRecordset(
                QStringLiteral("select [%1] from [%2]").arg(c.campo, c.tabella), RecordsetType::Snapshot);
            for (; !valori->eof(); valori->moveNext()) {
                const QString v = valori->value(0).toString().trimmed();
                if (!v.isEmpty() && !(c.date ? data(v) : importo(v)))
                    out << QStringLiteral("%1.%2 = \"%3\"").arg(c.tabella, c.campo, v);
            }
        }
        for (const QString &db : Schema::databases()) {
            if (db.startsWith(QStringLiteral("Comuni")) || db.startsWith(QStringLiteral("Cap")))
                continue;
            for (const TableDef &t : Schema::tables(db))
                for (const FieldDef &f : t.fields) {
                    if (f.type != FieldType::Text && f.type != FieldType::Memo)
                        continue;
                    const auto valori = Database::open(db)->openRecordset(
                        QStringLiteral("select [%1] from [%2] where [%1] like '%RIGA UNO%'")
                            .arg(f.name, t.name),
                        RecordsetType::Snapshot);
                    for (; !valori->eof(); valori->moveNext())
                        if (haControllo(valori->value(0).toString()))
                            out << QStringLiteral("%1.%2 = \"%3\"")
                                       .arg(t.name, f.name, valori->value(0).toString());
                }
        }
        return out;
    }

    // Answers every question with `r` and closes the window, as its close
    // box does.
    void chiudi(Risposta r)
    {
        rispondiSempre(r);
        if (aperta)
            aperta->close();
        testsupport::pump();
    }

    MDIForm1 *m = nullptr;
    // The window of the way in, open as the check starts.
    QPointer<Form> aperta;
    QString m_perche;

private:
    std::optional<DialoghiAnnullati> m_guardia;
};

} // namespace

// Opened and closed untouched: no question, no row left, nothing else closed.
TEST_P(OgniFinestra, Intatta)
{
    const qint64 prima = scritture();
    chiudi(Risposta::Si);
    QStringList domande;
    for (const MsgRecord &r : messages())
        if (domanda(r))
            domande << r.text;
    EXPECT_TRUE(domande.isEmpty()) << domande.join(" | ").toStdString();
    EXPECT_TRUE(!aperta || !aperta->isVisible()) << "an untouched window stays open";
    EXPECT_EQ(scritture(), prima) << "an untouched window wrote rows";
    EXPECT_TRUE(endings().isEmpty());
}

// Every grid of the window, as it opens, shows each row of its recordset in
// its columns' formats.
TEST_P(OgniFinestra, GriglieComeIlRecordset)
{
    const QList<DBGrid *> griglie = aperta->findChildren<DBGrid *>();
    if (griglie.isEmpty())
        GTEST_SKIP() << "no grid";
    for (DBGrid *g : griglie)
        EXPECT_EQ(testsupport::differenzeDalRecordset(g), QStringList()) << g->objectName().toStdString();
    chiudi(Risposta::Si);
}

// Every amount column of every grid of the window shows the largest amount
// a box takes whole.
TEST_P(OgniFinestra, ImportiInteriNelleGriglie)
{
    ASSERT_EQ(Format(QVariant::fromValue(-verificacaselle::importoMassimo()), "#,##0.00"),
              "-999.999.999.999,99");
    EXPECT_EQ(testsupport::importiNonInteri(aperta), QStringList());
    chiudi(Risposta::Si);
}

// A new record started by its button and left untouched by the close box:
// no question, no row.
TEST_P(OgniFinestra, NuovoIntatto)
{
    QAbstractButton *nuovo = pulsante(aperta, {"aggiungi", "nuov"});
    if (!nuovo)
        GTEST_SKIP() << "no button starts a new record";
    const qint64 prima = scritture();
    rispondiSempre(Risposta::Si);
    nuovo->click();
    testsupport::pump();
    chiudi(Risposta::Si);
    QStringList domande;
    for (const MsgRecord &r : messages())
        if (domanda(r))
            domande << r.text;
    EXPECT_TRUE(domande.isEmpty()) << domande.join(" | ").toStdString();
    EXPECT_EQ(scritture(), prima) << "an untouched new record left rows";
}

// Typed work, then every way out answered Annulla: the window stays, every
// box as typed.
TEST_P(OgniFinestra, Annulla)
{
    const auto boxes = lavora(aperta, Valore::Buono);
    ASSERT_TRUE(aperta) << "the window closed while typed into";
    if (!toccata(aperta))
        GTEST_SKIP() << "no record of the window is touched by typing: nothing to keep";
    QList<QString> digitato;
    for (const auto &b : boxes)
        digitato << testo(b);
    const qint64 prima = scritture();
    for (const Uscita &u : usciteDi(aperta)) {
        SCOPED_TRACE(u.nome.toStdString());
        messages().clear();
        rispondiSempre(Risposta::Annulla);
        u.prendi();
        testsupport::pump();
        ASSERT_TRUE(aperta && aperta->isVisible())
            << "the window closed; messages: " << testsupport::messageTexts().join(" | ").toStdString();
        for (int i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(testo(boxes[i]), digitato[i]) << (boxes[i] ? boxes[i]->objectName().toStdString() : "");
        EXPECT_TRUE(endings().isEmpty()) << "the program ended";
    }
    EXPECT_EQ(scritture(), prima) << "Annulla stored rows";
}

// Typed work, the close box answered No: nothing stored.
TEST_P(OgniFinestra, No)
{
    lavora(aperta, Valore::Buono);
    const qint64 prima = scritture();
    messages().clear();
    chiudi(Risposta::No);
    EXPECT_EQ(scritture(), prima) << "stored after No; messages: "
                                  << testsupport::messageTexts().join(" | ").toStdString();
}

// Refused values in every box, then Salva and the close box answered Sì:
// nothing refused is stored; a Sì that leaves with nothing stored threw the
// work away, and its question has No as its default.
TEST_P(OgniFinestra, Si)
{
    const QList<Colonna> tipate = colonneTipate();
    lavora(aperta, Valore::Cattivo);
    const bool lavoro = aperta && toccata(aperta);
    const qint64 prima = scritture();
    messages().clear();
    rispondiSempre(Risposta::Si);
    if (QAbstractButton *salva = aperta ? pulsante(aperta, {"salva"}) : nullptr) {
        salva->click();
        testsupport::pump();
    }
    chiudi(Risposta::Si);
    EXPECT_TRUE(valoriCattivi(tipate).isEmpty()) << valoriCattivi(tipate).join(" | ").toStdString();
    if (lavoro && (!aperta || !aperta->isVisible()) && scritture() == prima) {
        for (const MsgRecord &r : messages()) {
            if (domanda(r)) {
                EXPECT_TRUE(r.style & vb::DefaultButton2)
                    << "Sì threw the work away, yet is the default: " << r.text.toStdString();
            }
        }
    }
}

// A pasted line break: no box keeps it, and nothing stored holds it.
TEST_P(OgniFinestra, ACapoIncollato)
{
    const auto boxes = lavora(aperta, Valore::ACapo);
    QStringList tengono;
    for (const auto &b : boxes)
        if (b && haControllo(b->text()))
            tengono << b->objectName();
    EXPECT_TRUE(tengono.isEmpty()) << "boxes that keep the pasted line break: "
                                   << tengono.join(", ").toStdString();
    rispondiSempre(Risposta::Si);
    if (QAbstractButton *salva = aperta ? pulsante(aperta, {"salva"}) : nullptr) {
        salva->click();
        testsupport::pump();
    }
    chiudi(Risposta::Si);
    const QStringList cattivi = valoriCattivi({});
    EXPECT_TRUE(cattivi.isEmpty()) << cattivi.join(" | ").toStdString();
}

// Tab from the first stop reaches every box and button of the window.
TEST_P(OgniFinestra, Tab)
{
    QList<QWidget *> attese;
    for (QWidget *c : aperta->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(aperta) || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) ||
            c->focusProxy())
            continue;
        if (!qobject_cast<QLineEdit *>(c) && !qobject_cast<QPlainTextEdit *>(c) &&
            !qobject_cast<QPushButton *>(c) && !qobject_cast<QToolButton *>(c) &&
            !qobject_cast<QCheckBox *>(c) && !qobject_cast<QComboBox *>(c) &&
            !qobject_cast<QAbstractItemView *>(c))
            continue;
        // A locked box is no stop.
        if ((qobject_cast<QLineEdit *>(c) || qobject_cast<QPlainTextEdit *>(c)) && !casellaDaRiempire(c))
            continue;
        bool dentro = false;
        for (QWidget *p = c->parentWidget(); p && p != aperta; p = p->parentWidget())
            dentro = dentro || qobject_cast<QAbstractItemView *>(p) || qobject_cast<QComboBox *>(p);
        if (!dentro)
            attese << c;
    }
    if (attese.isEmpty())
        GTEST_SKIP() << "nothing to reach";
    rispondiSempre(Risposta::Annulla);
    attese.first()->setFocus(Qt::TabFocusReason);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QSet<QWidget *> raggiunte;
    for (int i = 0; i < 2 * attese.size() + 10; ++i) {
        QWidget *fw = QApplication::focusWidget();
        if (!fw || fw->window() != aperta)
            break;
        for (QWidget *p = fw; p && p != aperta; p = p->parentWidget())
            raggiunte.insert(p);
        QTest::keyClick(fw, Qt::Key_Tab);
    }
    QStringList mancano;
    for (QWidget *c : attese)
        if (!raggiunte.contains(c))
            mancano << c->objectName() + QLatin1Char('/') + QString::fromLatin1(c->metaObject()->className());
    EXPECT_TRUE(mancano.isEmpty()) << "Tab never reaches: " << mancano.join(", ").toStdString()
                                   << "; messages: " << testsupport::messageTexts().join(" | ").toStdString();
}

// Enter on the focused button presses it. What the buttons do is cut off
// first: only the press is watched.
TEST_P(OgniFinestra, Invio)
{
    rispondiSempre(Risposta::Annulla);
    QStringList muti;
    for (QAbstractButton *b : pulsantiDi(aperta)) {
        if (!b->isVisibleTo(aperta) || !b->isEnabled() || !(b->focusPolicy() & Qt::TabFocus) ||
            b->isCheckable())
            continue;
        QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::disconnect(b, &QAbstractButton::pressed, nullptr, nullptr);
        QObject::disconnect(b, &QAbstractButton::released, nullptr, nullptr);
        bool premuto = false;
        QObject::connect(b, &QAbstractButton::clicked, b, [&premuto] { premuto = true; });
        b->setFocus(Qt::TabFocusReason);
        QWidget *fw = QApplication::focusWidget();
        ASSERT_EQ(fw, b) << b->text().toStdString();
        QTest::keyClick(fw, Qt::Key_Return);
        testsupport::pump();
        if (!premuto)
            muti << b->objectName() + QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    }
    EXPECT_TRUE(muti.isEmpty()) << "Enter does not press: " << muti.join(", ").toStdString();
}

// Escape on an untouched window leaves it as its Chiudi does: no question,
// no row, nothing else closed.
TEST_P(OgniFinestra, EscapeChiude)
{
    const qint64 prima = scritture();
    rispondiSempre(Risposta::Si);
    QWidget *fw = QApplication::focusWidget();
    QTest::keyClick(fw && fw->window() == aperta ? fw : static_cast<QWidget *>(aperta.data()),
                    Qt::Key_Escape);
    testsupport::pump();
    QStringList domande;
    for (const MsgRecord &r : messages())
        if (domanda(r))
            domande << r.text;
    EXPECT_TRUE(domande.isEmpty()) << domande.join(" | ").toStdString();
    EXPECT_TRUE(!aperta || !aperta->isVisible()) << "Escape leaves the window open";
    EXPECT_EQ(scritture(), prima);
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(endings().isEmpty());
}

// The window opens with the focus where typing lands: on its first box
// when it has one, the proposal selected so that what is typed replaces
// it; never on a delete button, a tab bar or a locked box.
TEST_P(OgniFinestra, PrimoFuoco)
{
    QWidget *fw = QApplication::focusWidget();
    ASSERT_NE(fw, nullptr) << "no focus";
    ASSERT_EQ(fw->window(), aperta.data());
    const QString nome =
        fw->objectName() + QLatin1Char('/') + QString::fromLatin1(fw->metaObject()->className());
    EXPECT_FALSE(cancellazione(fw)) << nome.toStdString();
    if (primaCasella(aperta)) {
        // Or the choice that comes first, whose ticking fills the boxes.
        auto *scelta = qobject_cast<QAbstractButton *>(fw);
        EXPECT_TRUE(casellaDaRiempire(fw) || qobject_cast<QAbstractItemView *>(fw) ||
                    (scelta && scelta->isCheckable()))
            << nome.toStdString();
    }
    if (auto *box = qobject_cast<QLineEdit *>(fw); box && !box->text().trimmed().isEmpty()) {
        EXPECT_EQ(box->selectedText(), box->text())
            << nome.toStdString() << " caret at " << box->cursorPosition();
    }
    chiudi(Risposta::No);
}

// Tab round the window: every stop is a control that shows the focus, and
// the cyan highlight of the current box is on the focus alone.
TEST_P(OgniFinestra, IlFuocoSiVede)
{
    rispondiSempre(Risposta::Annulla);
    QWidget *primo = QApplication::focusWidget();
    if (!primo || primo->window() != aperta)
        GTEST_SKIP() << "no focus";
    const QColor azzurro = EvidenziaCampo::azzurro();
    QStringList morte, evidenziate;
    QSet<QWidget *> visti;
    for (int i = 0; i < 200; ++i) {
        QWidget *fw = QApplication::focusWidget();
        if (!fw || fw->window() != aperta || (visti.contains(fw) && fw == primo))
            break;
        visti.insert(fw);
        const QString nome =
            fw->objectName() + QLatin1Char('/') + QString::fromLatin1(fw->metaObject()->className());
        if (!mostraIlFuoco(fw) || !fw->isVisible() || fw->width() < 4 || fw->height() < 4)
            morte << nome;
        for (QWidget *c : aperta->findChildren<QWidget *>()) {
            if (c == fw || !c->isVisible() ||
                (!qobject_cast<QLineEdit *>(c) && !qobject_cast<QPlainTextEdit *>(c)))
                continue;
            if (c->palette().color(QPalette::Base) == azzurro)
                evidenziate << c->objectName() + QStringLiteral(" with the focus on ") + nome;
        }
        QTest::keyClick(fw, Qt::Key_Tab);
        testsupport::pump();
    }
    morte.removeDuplicates();
    evidenziate.removeDuplicates();
    EXPECT_TRUE(morte.isEmpty()) << "Tab stops that show no focus: " << morte.join(", ").toStdString();
    EXPECT_TRUE(evidenziate.isEmpty())
        << "highlighted without the focus: " << evidenziate.join(", ").toStdString();
}

// A box locked with its page looks locked, whatever colour its window gave
// it: none of its inside keeps the colour of a box one types into.
TEST_P(OgniFinestra, BloccateSiVedono)
{
    QStringList bianche;
    int bloccate = 0;
    for (QWidget *c : aperta->findChildren<QWidget *>()) {
        QWidget *dentro = c;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(c);
            area && (qobject_cast<QPlainTextEdit *>(c) || qobject_cast<QTextEdit *>(c)))
            dentro = area->viewport();
        else if (!qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c->parentWidget()) ||
                 qobject_cast<QAbstractSpinBox *>(c->parentWidget()))
            continue;
        if (c->isEnabled() || !c->isVisible() || dentro->width() < 8 || dentro->height() < 8)
            continue;
        ++bloccate;
        const QColor aperto = c->palette().color(QPalette::Active, QPalette::Base);
        const QImage img = dentro->grab().toImage();
        const QRect interno = img.rect().adjusted(3, 3, -3, -3);
        int uguali = 0;
        for (int y = interno.top(); y <= interno.bottom(); ++y)
            for (int x = interno.left(); x <= interno.right(); ++x)
                uguali += QColor(img.pixel(x, y)).rgb() == aperto.rgb();
        if (uguali > 0)
            bianche << c->objectName() + QStringLiteral(" (%1 px)").arg(uguali);
    }
    EXPECT_TRUE(bianche.isEmpty()) << aperta->windowTitle().toStdString()
                                   << ", locked boxes drawn open: " << bianche.join(", ").toStdString();
    chiudi(Risposta::No);
    if (bloccate == 0)
        GTEST_SKIP() << "no box locked on opening";
}

// The title of a window the operator cannot widen is read whole: the
// window is wider than its title in the bold face of a title bar, with
// room left for the bar's buttons.
TEST_P(OgniFinestra, IlTitoloSiLegge)
{
    if (!aperta->bordoFisso()) {
        chiudi(Risposta::No);
        GTEST_SKIP() << "the operator widens it";
    }
    QFont grassetto = QApplication::font();
    grassetto.setBold(true);
    const QString titolo = aperta->windowTitle();
    EXPECT_GE(aperta->width(), QFontMetrics(grassetto).horizontalAdvance(titolo) + 80)
        << "\"" << titolo.toStdString() << "\" in " << aperta->width() << " px";
    chiudi(Risposta::No);
}

// No two controls shown together answer one access key.
TEST_P(OgniFinestra, TastiDiAccesso)
{
    struct Tasto {
        QString tasto, testo;
        const QWidget *pagina;
    };
    QList<Tasto> tasti;
    for (QWidget *c : aperta->findChildren<QWidget *>()) {
        if (c->window() != aperta || !c->isEnabled() || !mostrabile(c, aperta))
            continue;
        const QString t = tastoDi(c);
        if (!t.isEmpty())
            tasti << Tasto{t, c->property("text").toString(), paginaDi(c, aperta)};
    }
    QStringList scontri;
    for (int i = 0; i < tasti.size(); ++i)
        for (int j = i + 1; j < tasti.size(); ++j)
            if (tasti[i].tasto == tasti[j].tasto &&
                (tasti[i].pagina == tasti[j].pagina || !tasti[i].pagina || !tasti[j].pagina))
                scontri << QStringLiteral("%1: \"%2\" and \"%3\"")
                               .arg(tasti[i].tasto, tasti[i].testo, tasti[j].testo);
    EXPECT_TRUE(scontri.isEmpty()) << scontri.join(", ").toStdString();
    chiudi(Risposta::No);
}

// The dealer's screen is 1280×800: every window opens wholly on it, its
// title bar (30 px at most) included, from the place the program gives it;
// one maximised takes no more than the screen.
TEST_P(OgniFinestra, DentroLoSchermo)
{
    const QRect schermo(0, 0, 1280, 800);
    constexpr int titolo = 30;
    if (!(aperta->windowState() & Qt::WindowMaximized)) {
        const QRect finestra(aperta->pos(), aperta->size() + QSize(0, titolo));
        EXPECT_TRUE(schermo.contains(finestra))
            << aperta->windowTitle().toStdString() << ": " << finestra.x() << "," << finestra.y() << " "
            << finestra.width() << "x" << finestra.height();
    }
    // Its own least size fits too, so that the screen can hold it maximised or not.
    const QSize minima = aperta->minimumSize().expandedTo(aperta->minimumSizeHint());
    EXPECT_LE(minima.width(), schermo.width()) << aperta->windowTitle().toStdString();
    EXPECT_LE(minima.height() + titolo, schermo.height()) << aperta->windowTitle().toStdString();
    chiudi(Risposta::No);
}

INSTANTIATE_TEST_SUITE_P(Programma, OgniFinestra, ::testing::ValuesIn(lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });
