#pragma once
// Every window a way in of the program's list reaches: its own, and those
// opened from it by up to two clicks, as the operator's clicks open them. A
// window that keeps no record of its own but offers a choice (a year and a
// period, a name from a list, a book) is passed as the operator passes it:
// what it offers chosen, then its button pressed. Whole-program tests walk
// the same windows, so a window added later, or reached only through
// another, is in every one of them without a line of its own.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "DataControl.h"
#include "FinestreDelProgramma.h"
#include "Form.h"
#include "MDIForm1.h"
#include "RecordAltrove.h"
#include "Recordset.h"
#include "Risposte.h"
#include "TestSupport.h"
#include "VerificaCaselle.h"

namespace testsupport {

// The year the walk's archive keeps its records in, and one it keeps none in.
inline constexpr int kAnnoConDati = 2026;
inline constexpr int kAnnoSenzaDati = 2031;

// Whether `b` is in view in `w` once the tabs that hold it are turned to it.
inline bool inVistaGirandoSchede(const QWidget *b, const QWidget *w)
{
    for (const QWidget *p = b; p && p != w; p = p->parentWidget()) {
        const QWidget *pila = p->parentWidget();
        const bool pagina = pila && qobject_cast<const QTabWidget *>(pila->parentWidget());
        if (p->isHidden() && !pagina)
            return false;
    }
    return true;
}

// Opens the window `l` opens from `m`, as the operator's click does, and
// brings it in front; nullptr when none came up.
inline Form *apriDaLanciatore(MDIForm1 &m, const Lanciatore &l)
{
    QSet<QWidget *> prima;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            prima.insert(w);
    lancia(m, l);
    pump();
    Form *nuova = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *f = qobject_cast<Form *>(w);
        if (f && f != &m && f->isVisible() && !prima.contains(f) && (!nuova || f->isActiveWindow()))
            nuova = f;
    }
    if (nuova) {
        nuova->activateWindow();
        (void)QTest::qWaitForWindowActive(nuova, 1000);
    }
    return nuova;
}

// The boxes bound to `dc` that `quale` takes.
inline QList<QWidget *> legate(DataControl *dc, const std::function<bool(const QWidget *)> &quale)
{
    QList<QWidget *> out;
    Recordset *rs = dc->openedRecordset();
    if (!rs)
        return out;
    for (const QString &campo : rs->fieldNames())
        for (QWidget *w : dc->boundTo(campo))
            if (quale(w))
                out << w;
    return out;
}

// The one-line boxes bound to `dc` on screen.
inline QList<QLineEdit *> caselleLegate(DataControl *dc)
{
    QList<QLineEdit *> out;
    for (QWidget *w :
         legate(dc, [](const QWidget *b) { return qobject_cast<const QLineEdit *>(b) && b->isVisible(); }))
        out << static_cast<QLineEdit *>(w);
    return out;
}

// The data controls that keep the window's records: on a table of their own,
// writable, shown in bound boxes.
inline QList<QPointer<DataControl>> controlliDelRecord(QWidget *f)
{
    QList<QPointer<DataControl>> out;
    for (DataControl *dc : f->findChildren<DataControl *>()) {
        if (dc->readOnly() || dc->window() != f)
            continue;
        Recordset *rs = dc->recordset();
        if (!rs || !rs->updatable() || recordaltrove::tabellaScritta(*rs).isEmpty() ||
            caselleLegate(dc).isEmpty())
            continue;
        out << dc;
    }
    return out;
}

// One click on the way from the launcher's window to another: the button, by
// its name (else its caption), and on a window passed as a chooser the
// choice made before it (see `scegli`); -1 for none.
struct Passaggio {
    QString pulsante;
    int scelta = -1;
    bool operator==(const Passaggio &) const = default;
};

// A window reached from the launcher's by clicking `via` in turn.
struct Raggiunta {
    QList<Passaggio> via;
    QString classe;
    // A data control of its own keeps its record, shown in bound boxes.
    bool guidabile = false;
    // Keeping no record, it led the walk to another window.
    bool passata = false;
};

// "Command5 > Command2 (choice 1)": the way in and the clicks after it.
inline QString percorso(const QString &lanciatore, const QList<Passaggio> &via)
{
    QStringList out{lanciatore};
    for (const Passaggio &p : via)
        out << (p.scelta < 0 ? p.pulsante : QStringLiteral("%1 (choice %2)").arg(p.pulsante).arg(p.scelta));
    return out.join(QStringLiteral(" > "));
}

namespace cammino {

constexpr int kProfondita = 2;
constexpr int kMassimoRaggiunte = 12;
// How many ways a chooser is passed: what the archive holds, then what it does not.
constexpr int kScelte = 2;

inline QString testoDi(const QAbstractButton *b)
{
    return b->text().remove(QLatin1Char('&')).simplified().toLower();
}

inline QString idDi(const QAbstractButton *b)
{
    return b->objectName().isEmpty() ? testoDi(b) : b->objectName();
}

// A button that acts on the window's own record, prints, writes a file or
// leaves: never the way into another window.
inline bool azioneDelRecord(const QString &t)
{
    for (const char *e : {"aggiungi", "nuovo", "nuova", "inserisci", "modifica"})
        if (t == QLatin1String(e))
            return true;
    for (const char *i : {"salva", "registra", "aggiorna", "elimina", "cancella", "chiudi", "esci", "uscita",
                          "annulla", "stampa", "crea", "anteprima", "invia"})
        if (t.startsWith(QLatin1String(i)))
            return true;
    return false;
}

inline QList<QAbstractButton *> pulsantiDi(Form *f)
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b))
            continue;
        if (qobject_cast<DataControl *>(b->parentWidget()) || b->window() != f)
            continue;
        if (b->isEnabled() && inVistaGirandoSchede(b, f) && !testoDi(b).isEmpty())
            out << b;
    }
    return out;
}

// The buttons of `f` that may open another window, by name (else caption).
inline QStringList vieDaProvare(Form *f)
{
    QStringList out;
    for (QAbstractButton *b : pulsantiDi(f))
        if (!azioneDelRecord(testoDi(b)) && !out.contains(idDi(b)))
            out << idDi(b);
    return out;
}

inline QAbstractButton *viaDi(Form *f, const QString &id)
{
    for (QAbstractButton *b : pulsantiDi(f))
        if (idDi(b) == id)
            return b;
    return nullptr;
}

// Clicks `b`; the window it opened, brought in front, else nullptr.
inline Form *clicca(QAbstractButton *b, const Form *tranne)
{
    QSet<QWidget *> prima;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            prima.insert(w);
    b->click();
    pump();
    Form *out = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *f = qobject_cast<Form *>(w);
        if (f && f != tranne && f->isVisible() && !prima.contains(f) && (!out || f->isActiveWindow()))
            out = f;
    }
    if (out) {
        out->activateWindow();
        (void)QTest::qWaitForWindowActive(out, 1000);
    }
    return out;
}

// Inside a grid, a record bar or a list's own box: no choice of its own.
inline bool inUnaGriglia(const QWidget *w, const QWidget *f)
{
    for (const QWidget *p = w->parentWidget(); p && p != f; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const DataControl *>(p) ||
            qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// What an empty box of a chooser is given, by its declared kind: the year
// the archive holds (else one it does not), the first of the year, the first
// of a short numbering (a period, a quarter); empty for a name or free text,
// which any value leaves a choice of.
inline QString valoreScelto(const QLineEdit *b, int scelta)
{
    const auto d = verificacaselle::dichiarazione(b);
    if (!d)
        return {};
    const QString anno = QString::number(scelta == 0 ? kAnnoConDati : kAnnoSenzaDati);
    switch (d->tipo) {
    case verificacaselle::Tipo::Anno:
        return anno;
    case verificacaselle::Tipo::Data:
        return QStringLiteral("01/01/") + anno;
    case verificacaselle::Tipo::Numero:
    case verificacaselle::Tipo::Quantita:
        return QStringLiteral("1");
    case verificacaselle::Tipo::Testo: {
        const int limite = d->limiti.caratteri > 0 ? d->limiti.caratteri : b->maxLength();
        return limite <= 3 ? QStringLiteral("1") : QString();
    }
    default:
        return {};
    }
}

// The controls of `f` a choice fills, in the order the operator takes them:
// the cases ticked (a case may fill its own boxes), the lists, the boxes.
inline QList<QWidget *> scelteDi(Form *f)
{
    QList<QWidget *> spunte, liste, caselle;
    for (QWidget *w : f->findChildren<QWidget *>()) {
        if (w->window() != f || !w->isVisible() || !w->isEnabled() || inUnaGriglia(w, f))
            continue;
        if (auto *c = qobject_cast<QCheckBox *>(w); c && !c->isChecked())
            spunte << c;
        else if (auto *l = qobject_cast<QComboBox *>(w); l && l->count() > 0)
            liste << l;
        else if (auto *e = qobject_cast<QLineEdit *>(w);
                 e && !e->isReadOnly() && !valoreScelto(e, 0).isEmpty())
            caselle << e;
    }
    return spunte + liste + caselle;
}

// Makes choice `scelta` on a chooser, as the operator does: every case
// ticked, each list's first entry (else its last), each empty box given
// what `valoreScelto` says.
inline void scegli(Form *f, int scelta)
{
    const QList<QWidget *> controlli = scelteDi(f);
    for (QWidget *w : controlli) {
        if (auto *c = qobject_cast<QCheckBox *>(w)) {
            if (!c->isChecked())
                c->click();
        } else if (auto *l = qobject_cast<QComboBox *>(w)) {
            const int i = scelta == 0 ? 0 : int(l->count()) - 1;
            l->setFocus(Qt::TabFocusReason);
            l->setCurrentIndex(i);
            Q_EMIT l->activated(i);
            Q_EMIT l->textActivated(l->itemText(i));
        } else if (auto *e = qobject_cast<QLineEdit *>(w); e && e->text().isEmpty()) {
            const QString v = valoreScelto(e, scelta);
            e->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(e, e->inputMask().isEmpty() ? v : QString(v).remove(QLatin1Char('/')));
        }
        pump();
    }
}

} // namespace cammino

// The walk from one way in of the program's list. `daCapo` starts again on a
// fresh data folder holding the test's archive, every window closed.
class Cammino
{
public:
    Cammino(Lanciatore lanciatore, std::function<void()> daCapo)
        : m_lanciatore(std::move(lanciatore)), m_daCapo(std::move(daCapo))
    {
    }

    // Opens the window `via` leads to from the way in, the main window
    // started first when it is not; nullptr when none came up. Questions on
    // the way are answered Annulla.
    Form *apri(const QList<Passaggio> &via) const
    {
        auto *m = form<MDIForm1>();
        if (!m->isVisible()) {
            if (!m->avvia())
                return nullptr;
            m->show();
        }
        Form *nuova = apriDaLanciatore(*m, m_lanciatore);
        setMsgAnswerer([](const MsgRecord &r) { return rispondi(Risposta::Annulla, r.style); });
        for (const Passaggio &p : via) {
            if (nuova && p.scelta >= 0)
                cammino::scegli(nuova, p.scelta);
            QAbstractButton *b = nuova ? cammino::viaDi(nuova, p.pulsante) : nullptr;
            nuova = b ? cammino::clicca(b, m) : nullptr;
        }
        setMsgAnswerer({});
        messages().clear();
        return nuova;
    }

    // Every window the way in reaches within two clicks, each kind once (a
    // kind reached through each choice of a chooser once a choice), the way
    // in's own first. `giunta`, when given, is called on each as it is
    // reached, the windows on its way still open. Starts on the state the
    // test is in, fresh.
    QList<Raggiunta> raggiungibili(const std::function<void(Form *, const Raggiunta &)> &giunta = {}) const
    {
        using namespace cammino;
        QList<Raggiunta> out;
        QSet<QString> viste{QStringLiteral("MDIForm1"), QStringLiteral("frmPost")};
        auto *m = form<MDIForm1>();
        if (Form *f = apri({})) {
            const QString classe = QString::fromLatin1(f->metaObject()->className());
            viste << classe;
            out << Raggiunta{{}, classe, !controlliDelRecord(f).isEmpty()};
            if (giunta)
                giunta(f, out.last());
        }
        for (int i = 0; i < out.size() && out.size() < kMassimoRaggiunte; ++i) {
            if (out[i].via.size() >= kProfondita)
                continue;
            const QList<Passaggio> via = out[i].via;
            m_daCapo();
            QPointer<Form> f = apri(via);
            if (!f)
                continue;
            // A window keeping no record is a chooser when it offers a choice:
            // each button that opens nothing as it stands is pressed again
            // after each choice.
            const int scelte = !out[i].guidabile && !scelteDi(f).isEmpty() ? kScelte : 0;
            const QStringList ids = vieDaProvare(f);
            // The window as opened, clicked on, or given a choice.
            enum { Aperta, Cliccata, Scelta } stato = Aperta;
            for (const QString &id : ids) {
                for (int scelta = -1; scelta < scelte; ++scelta) {
                    const bool daRiaprire = scelta < 0 ? stato == Scelta : stato != Aperta;
                    if (!f || !f->isVisible() || daRiaprire) {
                        m_daCapo();
                        f = apri(via);
                        if (!f)
                            break;
                    }
                    stato = Cliccata;
                    if (scelta >= 0) {
                        scegli(f, scelta);
                        stato = Scelta;
                    }
                    QAbstractButton *b = viaDi(f, id);
                    if (!b)
                        continue;
                    setMsgAnswerer([](const MsgRecord &r) { return rispondi(Risposta::Annulla, r.style); });
                    Form *g = clicca(b, m);
                    setMsgAnswerer({});
                    if (!g || g == f)
                        continue;
                    out[i].passata = true;
                    const QString classe = QString::fromLatin1(g->metaObject()->className());
                    const QString vista =
                        scelta < 0 ? classe : QStringLiteral("%1#%2").arg(classe).arg(scelta);
                    if (!viste.contains(vista)) {
                        viste << vista;
                        out << Raggiunta{via + QList<Passaggio>{{id, scelta}}, classe,
                                         !controlliDelRecord(g).isEmpty()};
                        if (giunta)
                            giunta(g, out.last());
                    }
                    // Back to the window alone, as it was opened.
                    m_daCapo();
                    f = apri(via);
                    stato = Aperta;
                    // A button that leads on as the window stands needs no choice.
                    if (scelta < 0 || !f)
                        break;
                }
                if (!f)
                    break;
            }
        }
        return out;
    }

private:
    Lanciatore m_lanciatore;
    std::function<void()> m_daCapo;
};

} // namespace testsupport
