// Every box of every window the program opens, taken from the main window
// itself, so that a window or a box added later is covered too: each box
// that declares its kind is tried with a table of values of that kind,
// typed or pasted as the operator would, then Salva. Each value is either
// stored and shown exactly as typed, or refused by a message naming the
// box, with the focus in it, its tab in front, and nothing stored. A paste
// (one character longer than the box, with a TAB, with a line break, an
// identifier in lower case with blanks, a date with a digit more) into any
// one-line box, masked ones too, is taken in the box's form or refused
// whole at once, the box unchanged. A box that shows an amount or a date
// and declares nothing is named too.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <iostream>
#include <sqlite3.h>
#include <string_view>

#include "ArchivioConcessionario.h"
#include "ContrattiFinestre.h"
#include "DataControl.h"
#include "FormatoMostrato.h"
#include "Importo.h"
#include "Parse.h"
#include "PiuLungo.h"
#include "Schema.h"
#include "ShellTestUtil.h"
#include "TextBox.h"
#include "TutteLeTabelle.h"
#include "VerificaCaselle.h"
#include "frmAutoNoleggio.h"

using namespace shelltest;
using testsupport::messages;
using verificacaselle::DichiarazioneCasella;
using verificacaselle::Tipo;

namespace {

// KNOWN EXCEPTIONS: a window whose boxes are not all declared yet. Each
// runs again once its line is gone.
struct Eccezione {
    const char *lanciatore;
    const char *perche;
};
const std::vector<Eccezione> eccezioni = {};

// What a box is given in one round, and what must come of it.
struct Valore {
    QString testo;
    bool incollato = false;
    // What the box shows once stored; nullopt: refused.
    std::optional<QString> mostrato;
    // What the box showed once given the value.
    QString scritto = {};
};

QString ripetuto(const QString &pezzo, int n)
{
    QString s;
    while (s.size() < n)
        s += pezzo;
    return s.left(n);
}

bool numerico(Tipo t)
{
    return t == Tipo::Importo || t == Tipo::ImportoConSegno || t == Tipo::Chilometri || t == Tipo::Quantita ||
           t == Tipo::Peso || t == Tipo::Percentuale || t == Tipo::Numero || t == Tipo::Anno;
}

// The rounds, each a kind of value the operator gives every box at once.
enum class Giro {
    PiuLungo,         // the longest valid value, written with its separators
    UnoDiPiu,         // one character (a digit) more
    Incollate23,      // a pasted amount of 23 digits
    Negativo,         // a sign where the kind may have none
    Lettere,          // letters after digits
    Controlli,        // pasted control characters
    DataInesistente,  // a day that does not exist, typed without separators
    PrimaDellaCoppia, // a date or kilometres before those of its pair
    IncollatoLungo,   // a paste one character longer than the box
    IncollatoTab,     // a paste with a TAB between two words
    IncollatoACapo,   // a paste with a line break between two words
    Identificativo,   // an identifier in lower case with blanks, pasted
    DataUnaCifraInPiu // a date pasted with one digit more, which a mask would cut to a valid one
};

const Giro giri[] = {Giro::PiuLungo,         Giro::UnoDiPiu,         Giro::Incollate23,
                     Giro::Negativo,         Giro::Lettere,          Giro::Controlli,
                     Giro::DataInesistente,  Giro::PrimaDellaCoppia, Giro::IncollatoLungo,
                     Giro::IncollatoTab,     Giro::IncollatoACapo,   Giro::Identificativo,
                     Giro::DataUnaCifraInPiu};

bool incollatura(Giro g)
{
    return g == Giro::IncollatoLungo || g == Giro::IncollatoTab || g == Giro::IncollatoACapo ||
           g == Giro::Identificativo || g == Giro::DataUnaCifraInPiu;
}

const char *nomeGiro(Giro g)
{
    switch (g) {
    case Giro::PiuLungo:
        return "the longest value";
    case Giro::UnoDiPiu:
        return "one character more";
    case Giro::Incollate23:
        return "23 digits pasted";
    case Giro::Negativo:
        return "a negative";
    case Giro::Lettere:
        return "letters";
    case Giro::Controlli:
        return "control characters pasted";
    case Giro::DataInesistente:
        return "a day that does not exist";
    case Giro::PrimaDellaCoppia:
        return "before its pair";
    case Giro::IncollatoLungo:
        return "a paste one character longer than the box";
    case Giro::IncollatoTab:
        return "a paste with a TAB";
    case Giro::IncollatoACapo:
        return "a paste with a line break";
    case Giro::Identificativo:
        return "an identifier in lower case with blanks";
    case Giro::DataUnaCifraInPiu:
        return "a date pasted with one digit more";
    }
    return "";
}

// What a one-line box of declaration `d`, `lunghezza` characters long (0:
// no bound), shows of a paste: a TAB or a line break between two words a
// blank, an identifier in its one form; nullopt when it does not fit, the
// paste refused whole.
std::optional<QString> formaIncollata(const DichiarazioneCasella &d, int lunghezza, QString testo)
{
    testo.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (d.limiti.identificativo == FormaIdentificativo::MaiuscoloSenzaSpazi)
        testo = QString(testo).remove(QLatin1Char(' ')).toUpper();
    if (lunghezza > 0 && contaCaratteri(testo) > lunghezza)
        return std::nullopt;
    return testo;
}

// The paste a box of declaration `d`, `lunghezza` characters long, takes in
// round `g` (a paste round); `mostrato` is what it shows, nullopt when the
// paste is refused whole.
std::optional<Valore> valoreIncollato(Giro g, const DichiarazioneCasella &d, int lunghezza)
{
    const bool testo = d.tipo == Tipo::Testo;
    const bool identificativo = d.limiti.identificativo != FormaIdentificativo::Libera;
    // A value of a kind with a form, copied from a spreadsheet cell: the
    // TAB or line break around it goes.
    const QString valido =
        d.tipo == Tipo::Data ? QStringLiteral("31/12/2099") : testsupport::piuLungo(d.tipo, d.limiti);
    switch (g) {
    case Giro::IncollatoLungo: {
        if (!testo || lunghezza <= 0)
            return std::nullopt;
        // An identifier's blanks do not count: characters that do.
        const QString s = identificativo ? QString(lunghezza + 1, QLatin1Char('7'))
                                         : ripetuto(QStringLiteral("Sant'Agata dè Goti "), lunghezza + 1);
        return Valore{s, true, std::nullopt};
    }
    case Giro::IncollatoTab:
    case Giro::IncollatoACapo: {
        const QString a = g == Giro::IncollatoTab ? QStringLiteral("\t") : QStringLiteral("\n");
        if (!testo)
            return valido.isEmpty() ? std::nullopt
                                    : std::optional<Valore>(Valore{a + valido + a, true, valido});
        const QString s = QStringLiteral("Paglia") + a + QStringLiteral("Gino");
        return Valore{s, true, formaIncollata(d, lunghezza, s)};
    }
    case Giro::Identificativo: {
        QString s;
        if (d.limiti.identificativo == FormaIdentificativo::MaiuscoloSenzaSpazi)
            s = lunghezza > 0 && lunghezza < 16 ? QStringLiteral("ab 123 cd")
                                                : QStringLiteral("rss mra 80a01 h501u");
        else
            return std::nullopt;
        return Valore{s, true, formaIncollata(d, lunghezza, s)};
    }
    case Giro::DataUnaCifraInPiu:
        // "31/12/2099" and a digit: no date, whatever places a box has.
        if (d.tipo == Tipo::Data)
            return Valore{QStringLiteral("31/12/20990"), true, std::nullopt};
        return std::nullopt;
    default:
        break;
    }
    return std::nullopt;
}

// The value a box of declaration `d` takes in round `g`; nullopt leaves it alone.
std::optional<Valore> valore(Giro g, const DichiarazioneCasella &d)
{
    const Tipo t = d.tipo;
    const QString lungo = testsupport::piuLungo(t, d.limiti);
    switch (g) {
    case Giro::PiuLungo:
        if (t == Tipo::Testo) {
            if (d.limiti.caratteri <= 0)
                return std::nullopt;
            const QString s = ripetuto(QStringLiteral("Sant'Agata dè Goti "), d.limiti.caratteri).trimmed();
            return Valore{s, false, s};
        }
        if (t == Tipo::Memo) {
            const QString s = d.limiti.caratteri > 0
                                  ? ripetuto(QStringLiteral("Già L'Aquila "), d.limiti.caratteri).trimmed()
                                  : QStringLiteral("Prima riga\nSeconda riga");
            return Valore{s, true, s};
        }
        if (t == Tipo::Data)
            return Valore{QStringLiteral("31/12/2099"), false, QStringLiteral("31/12/2099")};
        return Valore{lungo, false, lungo};
    case Giro::UnoDiPiu: {
        if (t == Tipo::Memo && d.limiti.caratteri > 0)
            return Valore{QString(d.limiti.caratteri + 1, QLatin1Char('x')), true, std::nullopt};
        if (t == Tipo::Importo || t == Tipo::ImportoConSegno) {
            DichiarazioneCasella piu = d;
            piu.limiti.cifre = (d.limiti.cifre > 0 ? d.limiti.cifre : 12) + 1;
            const QString s = testsupport::piuLungo(t, piu.limiti);
            // Beyond what an amount holds at all: refused the same.
            return Valore{s, false, std::nullopt};
        }
        if (t == Tipo::Chilometri || t == Tipo::Quantita)
            return Valore{QStringLiteral("2.147.483.648"), false, std::nullopt};
        if (t == Tipo::Peso)
            return Valore{QStringLiteral("1.000.000,00"), false, std::nullopt};
        if (t == Tipo::Percentuale)
            return Valore{QStringLiteral("100,01"), false, std::nullopt};
        if (t == Tipo::Numero || t == Tipo::Anno)
            return Valore{lungo + QLatin1Char('9'), false, std::nullopt};
        if (t == Tipo::Data)
            return Valore{QStringLiteral("32/12/2099"), false, std::nullopt};
        return std::nullopt;
    }
    case Giro::Incollate23:
        if (numerico(t) || t == Tipo::Data)
            return Valore{QStringLiteral("12345678901234567890123"), true, std::nullopt};
        return std::nullopt;
    case Giro::Negativo:
        if (t == Tipo::ImportoConSegno)
            return Valore{QStringLiteral("-500"), false, QStringLiteral("-500,00")};
        if (numerico(t))
            return Valore{QStringLiteral("-500"), false, std::nullopt};
        return std::nullopt;
    case Giro::Lettere:
        // An amount box takes no letter as it is typed: the digits alone are stored.
        if (t == Tipo::Importo || t == Tipo::ImportoConSegno)
            return Valore{QStringLiteral("12abc"), false,
                          verificacaselle::normalizza(t, QStringLiteral("12"), d.limiti)};
        if (numerico(t) || t == Tipo::Data || t == Tipo::Ora || t == Tipo::MeseAnno)
            return Valore{QStringLiteral("12abc"), false, std::nullopt};
        return std::nullopt;
    case Giro::Controlli: {
        if (t == Tipo::Memo)
            return Valore{QStringLiteral("RIGA%1UNO\nDUE\tTRE%2").arg(QChar(0x1), QChar(0x7)), true,
                          QStringLiteral("RIGAUNO\nDUE\tTRE")};
        if (t == Tipo::Data)
            return Valore{QStringLiteral("05%101/2027").arg(QChar(0x1B)), true, QStringLiteral("05/01/2027")};
        if (numerico(t)) {
            // A clipboard ends its text at a NUL: the other control characters reach the box.
            const QString s = QStringLiteral("1%12%2").arg(QChar(0x1), QChar(0x1B));
            return Valore{s, true, verificacaselle::normalizza(t, QStringLiteral("12"), d.limiti)};
        }
        return std::nullopt;
    }
    case Giro::DataInesistente:
        if (t == Tipo::Data)
            return Valore{QStringLiteral("29022027"), false, std::nullopt};
        return std::nullopt;
    case Giro::PrimaDellaCoppia:
        if (!d.nonPrimaDi)
            return std::nullopt;
        if (t == Tipo::Data)
            return Valore{QStringLiteral("05/01/2027"), false, std::nullopt};
        return Valore{QStringLiteral("7000"), false, std::nullopt};
    case Giro::IncollatoLungo:
    case Giro::IncollatoTab:
    case Giro::IncollatoACapo:
    case Giro::Identificativo:
    case Giro::DataUnaCifraInPiu:
        break; // valoreIncollato
    }
    return std::nullopt;
}

// The value the pair of a box takes in the last round.
QString valoreDellaCoppia(Tipo t)
{
    return t == Tipo::Data ? QStringLiteral("10/01/2027") : QStringLiteral("8000");
}

// Rows written by the program so far, over every archive.
qint64 righeScritte()
{
    qint64 n = 0;
    for (const QString &db : Schema::databases())
        n += sqlite3_total_changes64(Database::open(db)->handle());
    return n;
}

QString testoDi(const QWidget *box)
{
    if (const auto *m = qobject_cast<const MaskEdBox *>(box))
        return m->isBlank() ? QString() : m->formattedText();
    if (const auto *e = qobject_cast<const QLineEdit *>(box))
        return testoMostrato(e); // as the operator reads it
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(box))
        return p->toPlainText();
    return {};
}

bool scrivibile(const QWidget *box)
{
    if (!box->isEnabled())
        return false;
    if (const auto *e = qobject_cast<const QLineEdit *>(box))
        return !e->isReadOnly();
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(box))
        return !p->isReadOnly();
    return false;
}

// Turns the tab pages that hold `c` to it.
void mostra(QWidget *c)
{
    for (QWidget *p = c; p; p = p->parentWidget()) {
        QWidget *pila = p->parentWidget();
        auto *t = pila ? qobject_cast<QTabWidget *>(pila->parentWidget()) : nullptr;
        if (t && t->indexOf(p) >= 0 && t->currentWidget() != p && t->isTabEnabled(t->indexOf(p)))
            t->setCurrentWidget(p);
    }
}

// Gives the box its text as the operator does: the old text selected and
// typed over, or pasted over.
void scrivi(QWidget *box, const QString &testo, bool incollato)
{
    mostra(box);
    box->setFocus(Qt::TabFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(box)) {
        e->selectAll();
        if (incollato) {
            QApplication::clipboard()->setText(testo);
            e->paste();
        } else if (testo.isEmpty()) {
            QTest::keyClick(e, Qt::Key_Delete);
        } else {
            // Key by key, an accented letter as the keyboard sends it.
            for (const QChar c : testo) {
                if (c.unicode() < 0x80) {
                    QTest::keyClick(e, c.toLatin1());
                } else {
                    QKeyEvent premuto(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                    QKeyEvent lasciato(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(e, &premuto);
                    QApplication::sendEvent(e, &lasciato);
                }
            }
        }
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(box)) {
        p->selectAll();
        if (incollato) {
            QApplication::clipboard()->setText(testo);
            p->paste();
        } else {
            p->insertPlainText(testo);
        }
    }
    testsupport::pump();
}

// The windows of the program in view now.
QSet<QWidget *> inVista()
{
    QSet<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.insert(w);
    return out;
}

// The window a click opened, not among `prima`; nullptr when none.
Form *aperta(const QSet<QWidget *> &prima, const Form *tranne)
{
    Form *out = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *f = qobject_cast<Form *>(w);
        if (f && f != tranne && f->isVisible() && !prima.contains(f) && (!out || f->isActiveWindow()))
            out = f;
    }
    return out;
}

bool pareImporto(const QString &s)
{
    return dataconv::parseAmount(s).has_value() && s.contains(QLatin1Char(',')) &&
           !s.contains(QLatin1Char(' '));
}

bool pareData(const QString &s)
{
    return dataconv::parseDate(s).has_value() && s.count(QLatin1Char('/')) == 2;
}

class OgniCasella : public ProgrammaTest, public ::testing::WithParamInterface<Lanciatore>
{
protected:
    void SetUp() override
    {
        ProgrammaTest::SetUp();
        archivio();
        m = form<MDIForm1>();
        m_principale = m;
        ASSERT_TRUE(m->avvia());
        m->show();
        // A dialog of its own (a file chooser) is closed as Annulla.
        m_guardia.emplace();
    }

    void TearDown() override
    {
        m_guardia.reset();
        testsupport::initHeadless();
        ShellTest::TearDown();
    }

    // A dealer's archive: the company, a customer, a vehicle of the fleet, a
    // dossier in stock.
    void archivio()
    {
        testsupport::parametriConcessionario();
        testsupport::intestazioneConcessionario();
        const QString cliente = testsupport::clienteConcessionario();
        addRow("Veicoli.mdb", "Veicoli",
               {{"Marca", "CITROËN"}, {"Modello", "Berlingo Van"}, {"Targa", "FY902LM"}, {"Km", 112300}});
        testsupport::praticaConcessionario(201, QStringLiteral("EE201EE"), cliente,
                                           {{"Marca", "ALFA ROMEO"},
                                            {"Modello", "GIULIETTA 1.6 JTDm Distinctive"},
                                            {"PrezzoAcquisto", 12500},
                                            {"DataCarico", QDate(2026, 3, 2)}});
    }

    bool eccezione()
    {
        for (const Eccezione &e : eccezioni)
            if (GetParam().nome == QLatin1String(e.lanciatore)) {
                m_perche = QString::fromUtf8(e.perche);
                return true;
            }
        return false;
    }

    // Opens the window of the way in; nullptr when none came up.
    Form *apri()
    {
        const QSet<QWidget *> prima = inVista();
        rispondi(vb::Cancel);
        lancia(*m, GetParam());
        testsupport::pump();
        Form *nuova = aperta(prima, m);
        // A window that stayed open from the round before comes forward.
        if (auto *davanti = qobject_cast<Form *>(QApplication::activeWindow());
            !nuova && davanti && davanti != m && davanti->isVisible())
            nuova = davanti;
        if (nuova) {
            nuova->activateWindow();
            (void)QTest::qWaitForWindowActive(nuova, 1000);
        }
        return nuova;
    }

    // Questions answered `risposta` (Sì for a save), every message recorded.
    static void rispondi(int risposta)
    {
        messages().clear();
        setMsgAnswerer([risposta](const MsgRecord &r) {
            messages().append(r);
            const int pulsanti = r.style & 7;
            if (pulsanti == vb::YesNo || pulsanti == vb::YesNoCancel)
                return risposta == vb::Cancel ? (pulsanti == vb::YesNo ? int(vb::No) : int(vb::Cancel))
                                              : int(vb::Yes);
            if (pulsanti == vb::OKCancel)
                return risposta == vb::Cancel ? int(vb::Cancel) : int(vb::OK);
            return int(vb::OK);
        });
    }

    // The declared boxes the operator can type into now: in view, their tab
    // turned to (a box the window hid, as a filter without dates hides
    // them, is none).
    static QList<QWidget *> dichiarate(Form *w)
    {
        QList<QWidget *> out;
        for (QWidget *b : verificacaselle::caselleDichiarate(w))
            if (scrivibile(b) && inVistaGirandoSchede(b, w))
                out << b;
        return out;
    }

    // A record to type into: the one shown, else the one Modifica opens,
    // else the one a list shows in its own window (Visualizza), else a new
    // one, its type chosen first where the window asks for one. `w` becomes
    // the window that holds it.
    static QList<QWidget *> record(QPointer<Form> &w)
    {
        QList<QWidget *> boxes = w ? dichiarate(w) : QList<QWidget *>();
        for (const auto &inizi : {std::initializer_list<const char *>{"modifica"},
                                  std::initializer_list<const char *>{"visualizza"},
                                  std::initializer_list<const char *>{"aggiungi", "nuov", "inserisci"}}) {
            if (!w || !boxes.isEmpty())
                break;
            QPointer<QAbstractButton> b =
                *inizi.begin() == std::string_view("modifica") ? pulsanteModifica(w) : pulsante(w, inizi);
            if (!b)
                continue;
            if (*inizi.begin() == std::string_view("aggiungi"))
                scegliTipo(w);
            const QSet<QWidget *> prima = inVista();
            b->click();
            testsupport::pump();
            if (Form *nuova = aperta(prima, m_principale)) {
                // The list stays behind the record's own window.
                m_dietro = w;
                w = nuova;
                nuova->activateWindow();
                (void)QTest::qWaitForWindowActive(nuova, 1000);
            }
            if (w)
                boxes = dichiarate(w);
        }
        return w ? boxes : QList<QWidget *>();
    }

    static bool provaESalva(Giro giro, QPointer<Form> &f, const QList<QWidget *> &boxes, QAbstractButton *suo,
                            int &provate, QStringList &guasti);
    static void recordAParte(Form *f, QAbstractButton *salva);
    // What `nota` says of each box the operator can type into, the window
    // opened on its record and closed again.
    QStringList noteSulleCaselle(Form *w, const std::function<QString(QWidget *)> &nota);

    void chiudi(Form *w)
    {
        for (QPointer<Form> f : {QPointer<Form>(w), m_dietro}) {
            rispondi(vb::No);
            if (f)
                f->close();
            testsupport::pump();
            // A window that asked again stays: Sì on a refused record would loop.
            if (f && f->isVisible()) {
                rispondi(vb::No);
                f->close();
                testsupport::pump();
            }
        }
        m_dietro = nullptr;
    }

    MDIForm1 *m = nullptr;
    QString m_perche;
    static inline Form *m_principale = nullptr;
    // A list the record's window was opened from, closed with it.
    static inline QPointer<Form> m_dietro;

private:
    std::optional<DialoghiAnnullati> m_guardia;
};

} // namespace

// Every box of the window the operator can type into, as the window has
// them (not those of a grid's cell, a spin box or a drop-down): a box added
// later is in it without touching a test.
QList<QWidget *> caselleScrivibili(QWidget *f)
{
    QList<QWidget *> out;
    for (QWidget *b : f->findChildren<QWidget *>()) {
        if (!qobject_cast<QLineEdit *>(b) && !qobject_cast<QPlainTextEdit *>(b))
            continue;
        if (!scrivibile(b) || !inVistaGirandoSchede(b, f))
            continue;
        bool altrui = false;
        for (QWidget *p = b->parentWidget(); p && p != f; p = p->parentWidget())
            altrui = altrui || qobject_cast<QAbstractItemView *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
                     qobject_cast<QComboBox *>(p);
        if (!altrui)
            out << b;
    }
    return out;
}

QStringList OgniCasella::noteSulleCaselle(Form *w, const std::function<QString(QWidget *)> &nota)
{
    QPointer<Form> f = w;
    record(f);
    QStringList note;
    for (QWidget *b : f ? caselleScrivibili(f) : QList<QWidget *>())
        if (const QString n = nota(b); !n.isEmpty())
            note << n;
    chiudi(f);
    return note;
}

// Every box the operator can type into declares its kind and bounds, so
// that the rounds above try it: a box with no declaration is named here.
TEST_P(OgniCasella, OgniCasellaScrivibileDichiarata)
{
    if (eccezione())
        GTEST_SKIP() << m_perche.toStdString();
    Form *w = apri();
    if (!w)
        GTEST_SKIP() << "no window of its own";
    const QStringList senza = noteSulleCaselle(w, [](QWidget *b) {
        return verificacaselle::dichiarazione(b)
                   ? QString()
                   : QStringLiteral("%1 \"%2\"").arg(b->objectName(), verificacaselle::nomeCasella(b));
    });
    EXPECT_TRUE(senza.isEmpty()) << "boxes with no declaration: " << senza.join(", ").toStdString();
}

// Every masked box the operator can type into, in every window (those
// whose other boxes are not all declared yet too), declares a kind with a
// form, so that the paste rounds try it: its places alone would cut a
// paste to whatever fits them.
TEST_P(OgniCasella, OgniMascheraConLaSuaForma)
{
    if (eccezione())
        GTEST_SKIP() << m_perche.toStdString();
    Form *w = apri();
    if (!w)
        GTEST_SKIP() << "no window of its own";
    const QStringList senza = noteSulleCaselle(w, [](QWidget *b) {
        const auto *maschera = qobject_cast<const MaskEdBox *>(b);
        if (!maschera || maschera->mask().isEmpty())
            return QString();
        const std::optional<DichiarazioneCasella> d = verificacaselle::dichiarazione(b);
        if (d && d->tipo != Tipo::Testo && d->tipo != Tipo::Memo)
            return QString();
        return QStringLiteral("%1 \"%2\" (%3)")
            .arg(b->objectName(), verificacaselle::nomeCasella(b), maschera->mask());
    });
    EXPECT_TRUE(senza.isEmpty()) << "masked boxes of no kind with a form: " << senza.join(", ").toStdString();
}

// Boxes that show an amount or a date when their window opens declare
// their kind: a box added later without its declaration is named here. The
// declared ones show what is stored in their kind's form.
TEST_P(OgniCasella, OgniImportoEDataDichiarati)
{
    if (eccezione())
        GTEST_SKIP() << m_perche.toStdString();
    Form *w = apri();
    if (!w)
        GTEST_SKIP() << "no window of its own";
    QPointer<Form> f = w;
    record(f);
    QStringList senza;
    for (QLineEdit *e : f ? f->findChildren<QLineEdit *>() : QList<QLineEdit *>()) {
        if (!scrivibile(e) || !e->isVisibleTo(f) || verificacaselle::dichiarazione(e))
            continue;
        bool inGriglia = false;
        for (QWidget *p = e->parentWidget(); p && p != f; p = p->parentWidget())
            inGriglia = inGriglia || qobject_cast<QAbstractItemView *>(p);
        const QString t = testoDi(e).trimmed();
        if (!inGriglia && (pareImporto(t) || pareData(t)))
            senza << e->objectName() + QStringLiteral(" \"") + t + QLatin1Char('"');
    }
    EXPECT_TRUE(senza.isEmpty()) << "boxes with no declaration: " << senza.join(", ").toStdString();
    // A stored value shows in the one form of its kind, as it is typed and
    // as the lists show it ("12.500,00", never "12500").
    QStringList fuoriForma;
    for (QWidget *b : f ? verificacaselle::caselleDichiarate(f) : QList<QWidget *>()) {
        const auto *e = qobject_cast<const QLineEdit *>(b);
        const DichiarazioneCasella d = *verificacaselle::dichiarazione(b);
        if (!e || qobject_cast<const MaskEdBox *>(e) || e->text().trimmed().isEmpty())
            continue;
        const std::optional<QString> forma = verificacaselle::normalizza(d.tipo, e->text(), d.limiti);
        if (forma && *forma != e->text())
            fuoriForma << QStringLiteral("%1 \"%2\" (%3)").arg(d.nome, e->text(), *forma);
    }
    EXPECT_TRUE(fuoriForma.isEmpty()) << "shown other than stored: " << fuoriForma.join(", ").toStdString();
    chiudi(f);
}

// An amount, a signed amount or a percentage: what each box of those kinds
// is typed before it is left, and what it shows once left (nullopt: refused,
// it stays as typed). Digits without their separators, as the operator types.
struct Lasciato {
    QString testo;
    std::optional<QString> mostrato;
};

QList<Lasciato> lasciati(const DichiarazioneCasella &d)
{
    const int cifre = d.limiti.cifre > 0 ? d.limiti.cifre : 12;
    // One whole digit more than the box holds.
    const Lasciato troppe = {QString(cifre + 1, QLatin1Char('9')), std::nullopt};
    switch (d.tipo) {
    case Tipo::Importo:
        return {{QStringLiteral("1234567,8"), QStringLiteral("1.234.567,80")},
                {QStringLiteral("0"), QStringLiteral("0,00")},
                {QStringLiteral("-500"), std::nullopt},
                troppe};
    case Tipo::ImportoConSegno:
        return {{QStringLiteral("1234567,8"), QStringLiteral("1.234.567,80")},
                {QStringLiteral("-500"), QStringLiteral("-500,00")},
                {QStringLiteral("-") + troppe.testo, std::nullopt},
                troppe};
    case Tipo::Percentuale:
        return {{QStringLiteral("12,5"), QStringLiteral("12,50")},
                {QStringLiteral("100,01"), std::nullopt},
                {QStringLiteral("-5"), std::nullopt}};
    default:
        return {};
    }
}

// Every amount box of every window, typed key by key and left with Tab:
// a valid amount shows in the amount form at once, whatever the window
// does when the box is left; a refused one stays as typed, for its message
// to quote it.
TEST_P(OgniCasella, OgniImportoLasciatoNellaSuaForma)
{
    if (eccezione())
        GTEST_SKIP() << m_perche.toStdString();
    Form *w = apri();
    if (!w)
        GTEST_SKIP() << "no window of its own";
    QPointer<Form> f = w;
    QList<QLineEdit *> importi;
    for (QWidget *b : record(f))
        if (auto *e = qobject_cast<QLineEdit *>(b);
            e && !lasciati(*verificacaselle::dichiarazione(b)).isEmpty() && !qobject_cast<MaskEdBox *>(e))
            importi << e;
    if (importi.isEmpty()) {
        chiudi(f);
        GTEST_SKIP() << "no amount box to type into";
    }
    QStringList guasti;
    for (const QPointer<QLineEdit> e : importi) {
        const DichiarazioneCasella d = *verificacaselle::dichiarazione(e);
        for (const Lasciato &l : lasciati(d)) {
            if (!f || !e || !scrivibile(e))
                break;
            rispondi(vb::Cancel);
            // What the window does once shown (its first box takes the focus) is done first.
            for (int i = 0; i < 2 && !e->hasFocus(); ++i) {
                mostra(e);
                e->setFocus(Qt::TabFocusReason);
                testsupport::pump();
            }
            scrivi(e, l.testo, false);
            if (!e->hasFocus()) {
                guasti << QStringLiteral("%1 lost the focus as it was typed").arg(d.nome);
                break;
            }
            const QString scritto = e->text();
            QTest::keyClick(e, Qt::Key_Tab);
            testsupport::pump();
            if (!e)
                break;
            if (e->hasFocus())
                guasti << QStringLiteral("%1 kept the focus on Tab").arg(d.nome);
            const QString atteso = l.mostrato.value_or(scritto);
            if (scritto != l.testo && !l.mostrato)
                guasti << QStringLiteral("%1 typed \"%2\" took \"%3\"").arg(d.nome, l.testo, scritto);
            else if (e->text() != atteso)
                guasti << QStringLiteral("%1 typed \"%2\" shows \"%3\" once left, not \"%4\"")
                              .arg(d.nome, l.testo, e->text(), atteso);
        }
    }
    chiudi(f);
    EXPECT_TRUE(guasti.isEmpty()) << guasti.join("\n").toStdString();
}

// Gives `boxes` their values of round `giro`, then stores them with `suo`
// (the window's Salva when null), again after each refusal with the refused
// box emptied; what is wrong goes to `guasti`. False when the window has no
// Salva: it stores nothing (a filter), its values are read, not kept.
bool OgniCasella::provaESalva(Giro giro, QPointer<Form> &f, const QList<QWidget *> &boxes,
                              QAbstractButton *suo, int &provate, QStringList &guasti)
{
    // What each box was given and must show.
    QHash<QWidget *, Valore> dati;
    rispondi(vb::Cancel);
    for (QWidget *b : boxes) {
        const DichiarazioneCasella d = *verificacaselle::dichiarazione(b);
        auto *riga = qobject_cast<QLineEdit *>(b);
        // A paste into a one-line box, masked ones too.
        if (incollatura(giro) && !riga)
            continue;
        const int lunghezza = riga ? maxLengthOf(riga) : 0;
        const std::optional<Valore> v =
            incollatura(giro) ? valoreIncollato(giro, d, lunghezza) : valore(giro, d);
        // A box locked since the round began (the invoice tab once its
        // invoice is made) takes nothing.
        if (!v || !f || !scrivibile(b))
            continue;
        if (giro == Giro::PrimaDellaCoppia && d.nonPrimaDi && scrivibile(d.nonPrimaDi)) {
            scrivi(d.nonPrimaDi, valoreDellaCoppia(d.tipo), false);
            dati.insert(d.nonPrimaDi, Valore{valoreDellaCoppia(d.tipo), false, valoreDellaCoppia(d.tipo)});
        }
        const QString prima = testoDi(b);
        messages().clear();
        scrivi(b, v->testo, v->incollato);
        Valore dato = *v;
        // A paste the box cannot take is refused at once: a value of a kind
        // with a form that is none (a masked box's places never cut it to
        // one), a text longer than a multi-line box.
        const bool memo = qobject_cast<QPlainTextEdit *>(b) && d.limiti.caratteri > 0;
        const bool rifiutoAllIncollo = v->incollato && !v->mostrato && (memo || riga);
        if (incollatura(giro) || rifiutoAllIncollo) {
            const int tiene = memo ? d.limiti.caratteri : lunghezza;
            const bool testuale = d.tipo == Tipo::Testo || d.tipo == Tipo::Memo;
            // Taken in its form, or refused whole: the box as it was, a
            // message naming it and what it holds, the focus in it.
            const QString nome = QString::fromLatin1(nomeGiro(giro));
            // As the messages name it: its declaration's name, else its label.
            const QString casella = verificacaselle::nomeCasella(b);
            if (casella.isEmpty())
                guasti << QStringLiteral("[%1] a box of %2 characters has no name").arg(nome).arg(lunghezza);
            bool detto = false;
            for (const MsgRecord &r : messages())
                detto =
                    detto ||
                    (r.text.contains(QLatin1Char('"') + casella + QLatin1Char('"')) &&
                     (!testuale || r.text.contains(QStringLiteral("al massimo %1 caratteri").arg(tiene))));
            if (!v->mostrato && (testoDi(b) != prima || !detto || !b->hasFocus()))
                guasti << QStringLiteral(
                              "[%1] %2 (%3 characters) given \"%4\" shows \"%5\" (before: \"%6\"), "
                              "%7 a message naming it, the focus %8")
                              .arg(nome, d.nome)
                              .arg(tiene)
                              .arg(v->testo, testoDi(b), prima,
                                   detto ? QStringLiteral("with") : QStringLiteral("without"),
                                   b->hasFocus() ? QStringLiteral("in it")
                                   : QApplication::focusWidget()
                                       ? QStringLiteral("in ") + QApplication::focusWidget()->objectName()
                                       : QStringLiteral("nowhere"));
            else if (v->mostrato && testoDi(b) != *v->mostrato)
                guasti << QStringLiteral("[%1] %2 given \"%3\" shows \"%4\", not \"%5\"")
                              .arg(nome, d.nome, v->testo, testoDi(b), *v->mostrato);
            // Salva then stores what the box shows, or refuses it by name.
            dato.mostrato = verificacaselle::normalizza(d.tipo, testoDi(b), d.limiti);
            if (dato.mostrato && d.tipo == Tipo::Testo)
                dato.mostrato = testoDi(b);
        }
        // A text box takes no more than its length: what it shows is what is typed.
        if (d.tipo == Tipo::Testo && !incollatura(giro))
            dato.mostrato = testoDi(b);
        // A one-line box keeps no control character: what it shows is read as its kind.
        if (giro == Giro::Controlli && qobject_cast<QLineEdit *>(b)) {
            const QString mostrato = testoDi(b);
            if (std::any_of(mostrato.cbegin(), mostrato.cend(),
                            [](QChar c) { return c.category() == QChar::Other_Control; }))
                guasti << QStringLiteral("%1 keeps a pasted control character").arg(d.nome);
            dato.mostrato = verificacaselle::normalizza(d.tipo, mostrato, d.limiti);
        }
        dato.scritto = testoDi(b);
        dati.insert(b, dato);
        ++provate;
    }
    if (!f || dati.isEmpty())
        return true;
    // Salva, and again after each refusal with the refused box emptied.
    const QPointer<QAbstractButton> salva = suo ? suo : pulsante(f, {"salva"});
    if (!salva)
        return false;
    QSet<QWidget *> svuotate;
    // What each box showed when last given a value: a change since is the
    // window working out a box from others (a sum of costs given before its
    // parts), shown before Salva: that is what Salva must store.
    QHash<QWidget *, QString> mostratiPrima;
    for (auto it = dati.cbegin(); it != dati.cend(); ++it)
        mostratiPrima.insert(it.key(), it->scritto);
    for (int tentativo = 0; tentativo < 2 * dati.size() + 2 && f; ++tentativo) {
        const qint64 prima = righeScritte();
        rispondi(vb::Yes);
        if (!salva || !salva->isEnabled())
            break;
        // Salva is pressed as the mouse presses it: the box last typed in is
        // left first, and what leaving it works out (a sum) is done before.
        mostra(salva);
        if (salva->focusPolicy() != Qt::NoFocus)
            salva->setFocus(Qt::MouseFocusReason);
        testsupport::pump();
        // A value to refuse counts as replaced only by one its kind takes.
        for (auto it = dati.begin(); it != dati.end(); ++it) {
            if (!f->isAncestorOf(it.key()) || testoDi(it.key()) == mostratiPrima.value(it.key()))
                continue;
            const std::optional<DichiarazioneCasella> d = verificacaselle::dichiarazione(it.key());
            const std::optional<QString> ora =
                d && d->tipo != Tipo::Testo
                    ? verificacaselle::normalizza(d->tipo, testoDi(it.key()), d->limiti)
                    : std::optional<QString>(testoDi(it.key()));
            if (it->mostrato || ora) {
                it->scritto = testoDi(it.key());
                it->mostrato = ora;
            }
        }
        salva->click();
        testsupport::pump();
        if (righeScritte() != prima) {
            // Stored: every box shows what it was given.
            for (auto it = dati.cbegin(); it != dati.cend(); ++it) {
                QWidget *b = it.key();
                if (svuotate.contains(b) || !f || !f->isAncestorOf(b))
                    continue;
                const QString nome = verificacaselle::dichiarazione(b)->nome;
                if (!it->mostrato)
                    guasti << QStringLiteral("[%1] %2 stored \"%3\", which it must refuse")
                                  .arg(QString::fromLatin1(nomeGiro(giro)), nome, it->testo);
                else if (testoDi(b) != *it->mostrato)
                    guasti << QStringLiteral("[%1] %2 given \"%3\" shows \"%4\" once stored")
                                  .arg(QString::fromLatin1(nomeGiro(giro)), nome, *it->mostrato, testoDi(b));
            }
            break;
        }
        if (messages().isEmpty()) {
            bool daRifiutare = false;
            for (auto it = dati.cbegin(); it != dati.cend(); ++it)
                daRifiutare = daRifiutare || (!it->mostrato && !svuotate.contains(it.key()));
            if (daRifiutare)
                guasti << QStringLiteral("[%1] Salva neither stored nor refused")
                              .arg(QString::fromLatin1(nomeGiro(giro)));
            break;
        }
        // Refused: the focus in a box of the window, in view, named by the message.
        QWidget *fuoco = QApplication::focusWidget();
        const QString testo = messages().last().text;
        if (!fuoco || !f || !f->isAncestorOf(fuoco) || !fuoco->isVisible()) {
            guasti << QStringLiteral("[%1] refused with the focus out of sight: %2")
                          .arg(QString::fromLatin1(nomeGiro(giro)), testo);
            break;
        }
        const std::optional<DichiarazioneCasella> d = verificacaselle::dichiarazione(fuoco);
        if (d && !testo.contains(d->nome))
            guasti << QStringLiteral("[%1] the message does not name %2: %3")
                          .arg(QString::fromLatin1(nomeGiro(giro)), d->nome, testo);
        if (!dati.contains(fuoco) || svuotate.contains(fuoco))
            break; // refused on a box this round gave nothing: nothing more to learn
        // A value its kind refuses stays as given: never rewritten into the
        // form of a valid one ("-500" shown "-500,00"), which its message then quotes.
        if (const Valore &dato = dati[fuoco];
            d && !verificacaselle::normalizza(d->tipo, dato.scritto, d->limiti)) {
            const std::optional<Currency> letto = importo::leggi(dato.scritto);
            if (testoDi(fuoco) != dato.scritto && letto && importo::leggi(testoDi(fuoco)) == letto)
                guasti << QStringLiteral("[%1] %2 given \"%3\" shows \"%4\" when refused")
                              .arg(QString::fromLatin1(nomeGiro(giro)), d->nome, dato.scritto,
                                   testoDi(fuoco));
        }
        svuotate.insert(fuoco);
        rispondi(vb::Cancel);
        // What the refused Salva left: what the window works out from here on shows before the next.
        for (auto it = dati.cbegin(); it != dati.cend(); ++it)
            if (f->isAncestorOf(it.key()))
                mostratiPrima.insert(it.key(), testoDi(it.key()));
        scrivi(fuoco, QString(), false);
    }
    return true;
}

// A record the window keeps apart from its own (the dossier's invoice on its
// tab): its register chosen, then made by the command beside its Salva
// ("Crea Fattura"), Sì to what it asks.
void OgniCasella::recordAParte(Form *f, QAbstractButton *salva)
{
    mostra(salva);
    scegliTipo(f);
    if (QAbstractButton *crea = pulsante(salva->parentWidget(), {"crea", "aggiungi", "nuov"})) {
        rispondi(vb::Yes);
        crea->click();
        testsupport::pump();
    }
}

// Each round gives every declared box a value of its kind, then Salva: the
// window's own, or the command a box declares as the one that stores it.
TEST_P(OgniCasella, OgniValoreComeDigitatoORifiutato)
{
    if (eccezione())
        GTEST_SKIP() << m_perche.toStdString();
    int provate = 0;
    QStringList guasti;
    // A window with no Salva stores nothing: only what its boxes take of a
    // paste is looked at.
    bool soloIncollature = false;
    for (const Giro giro : giri) {
        if (soloIncollature && !incollatura(giro))
            continue;
        Form *w = apri();
        if (!w)
            GTEST_SKIP() << "no window of its own";
        QPointer<Form> f = w;
        const QList<QWidget *> boxes = record(f);
        if (boxes.isEmpty()) {
            chiudi(f);
            if (provate == 0)
                GTEST_SKIP() << "no declared box to type into";
            break;
        }
        // The boxes by the command that stores them, the window's Salva first.
        QList<QAbstractButton *> azioni = {nullptr};
        for (QWidget *b : boxes)
            if (QAbstractButton *a = verificacaselle::dichiarazione(b)->azione; a && !azioni.contains(a))
                azioni << a;
        bool senzaSalva = false;
        for (QAbstractButton *azione : azioni) {
            if (!f)
                break;
            QList<QWidget *> sue;
            for (QWidget *b : boxes)
                if (verificacaselle::dichiarazione(b)->azione.data() == azione)
                    sue << b;
            if (azione)
                recordAParte(f, azione);
            senzaSalva = !provaESalva(giro, f, sue, azione, provate, guasti) || senzaSalva;
        }
        chiudi(f);
        soloIncollature = soloIncollature || (senzaSalva && provate > 0 && giro == Giro::PiuLungo);
    }
    EXPECT_TRUE(guasti.isEmpty()) << guasti.join("\n").toStdString();
}

namespace {

// A pasted value made of pieces an operator's clipboard brings: texts from
// other programs, SQL, paths, wildcards, long words, numbers and dates at
// their edges, control characters and the unreadable character. The paths
// carry a mark, so a file made from one is found wherever it went.
const QStringList &pezziCasuali()
{
    static const QStringList pezzi = {
        QStringLiteral("D'Angelo"),
        QStringLiteral("Sant'Agata dè Goti"),
        QStringLiteral("CITROËN"),
        QStringLiteral("'; drop table Pratica; --"),
        QStringLiteral("\" or 1=1 --"),
        QStringLiteral("') union select * from Clienti --"),
        QStringLiteral("../../rukcasuale/x"),
        QStringLiteral("/tmp/rukcasuale.txt"),
        QStringLiteral("~/rukcasuale"),
        QStringLiteral("*?#[%_!-]"),
        QStringLiteral("["),
        QStringLiteral("%s%n%x"),
        QStringLiteral("1e308"),
        QStringLiteral("-0"),
        QStringLiteral("99999999999999999999999"),
        QStringLiteral("999.999.999.999,99"),
        QStringLiteral("0,005"),
        QStringLiteral("31/12/9999"),
        QStringLiteral("00/00/0000"),
        QStringLiteral("29/02/2027"),
        QStringLiteral("ab 123 cd"),
        QStringLiteral("rss mra 80a01 h501u"),
        QStringLiteral("\t"),
        QStringLiteral("\r\n"),
        QString(QChar(0x1B)),
        QString(QChar(QChar::ReplacementCharacter)),
        QStringLiteral("\u05D0\u05D1 \u202E"),
        QStringLiteral("\U0001F697"),
        QStringLiteral(" "),
        QString(300, QLatin1Char('W')),
    };
    return pezzi;
}

QString valoreCasuale(QRandomGenerator &g)
{
    const QStringList &pezzi = pezziCasuali();
    QString s;
    const int quanti = 1 + int(g.bounded(4));
    for (int i = 0; i < quanti; ++i)
        s += pezzi.at(int(g.bounded(qsizetype(pezzi.size()))));
    return s;
}

// Words of the archive's own in a message to the operator, beyond the
// pasted text the message quotes.
bool testoSql(QString t)
{
    for (const QString &p : pezziCasuali())
        t.remove(p);
    static const QRegularExpression sql(
        QStringLiteral("\\b(select|insert into|update|delete from|sqlite|syntax error|no such (table|column)|"
                       "constraint failed|unrecognized token)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return sql.match(t).hasMatch();
}

// The files made from a pasted path, wherever they went.
QStringList fileCasuali(const QString &cartellaDati)
{
    QStringList out;
    for (const QString &radice :
         {QDir::currentPath(), QDir::tempPath(), QDir::homePath(), QFileInfo(cartellaDati).absolutePath()}) {
        QDirIterator it(radice, {QStringLiteral("*rukcasuale*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
        while (it.hasNext())
            out << it.next();
    }
    return out;
}

} // namespace

// A short run of random pastes into every box of the window, the record
// stored after each: the window stays, no message shows the archive's own
// words, and no file is made from a pasted path. RUK_INCOLLATURE_CASUALI
// gives the rounds (3 when unset).
TEST_P(OgniCasella, IncollatureCasualiSenzaDanni)
{
    if (eccezione())
        GTEST_SKIP() << m_perche.toStdString();
    const int giriCasuali = qEnvironmentVariableIsSet("RUK_INCOLLATURE_CASUALI")
                                ? qEnvironmentVariableIntValue("RUK_INCOLLATURE_CASUALI")
                                : 3;
    QRandomGenerator g(uint(qHash(GetParam().nome)));
    int incollati = 0;
    QStringList guasti;
    for (int giro = 0; giro < giriCasuali; ++giro) {
        Form *w = apri();
        if (!w)
            GTEST_SKIP() << "no window of its own";
        QPointer<Form> f = w;
        record(f);
        const QList<QWidget *> caselle = f ? caselleScrivibili(f) : QList<QWidget *>();
        QList<QPointer<QWidget>> tenute(caselle.cbegin(), caselle.cend());
        rispondi(vb::Cancel);
        for (const QPointer<QWidget> &b : tenute) {
            if (!f || !b || !scrivibile(b))
                continue;
            scrivi(b, valoreCasuale(g), true);
            ++incollati;
        }
        const auto letti = [&guasti] {
            for (const MsgRecord &r : messages())
                if (testoSql(r.text))
                    guasti << QStringLiteral("a message shows the archive's words: %1").arg(r.text);
        };
        letti();
        if (f)
            if (QAbstractButton *salva = pulsante(f, {"salva"})) {
                rispondi(vb::Yes);
                salva->click();
                testsupport::pump();
                letti();
            }
        chiudi(f);
    }
    const QStringList file = fileCasuali(dataDir());
    if (!file.isEmpty())
        guasti << QStringLiteral("files made from a pasted path: %1").arg(file.join(QStringLiteral(", ")));
    RecordProperty("incollati", incollati);
    std::cout << "[ pasted   ] " << incollati << " random values\n";
    EXPECT_TRUE(guasti.isEmpty()) << guasti.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programma, OgniCasella, ::testing::ValuesIn(lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });
