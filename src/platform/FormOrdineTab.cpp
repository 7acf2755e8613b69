// Tab follows the page as the eye reads it, worked out from where the
// controls stand when the key is pressed: no window orders its controls by
// hand, and a box added later takes its place by itself.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

#include "CasellaBloccata.h"
#include "Form.h"

namespace {

const char *const kDopo = "rukTabDopo";

// What the page holds, in the order Tab takes it: boxes, then grids, then buttons.
enum class Genere { Casella = 0, Griglia = 1, Pulsante = 2 };

Genere genereDi(const QWidget *w)
{
    if (qobject_cast<const QAbstractItemView *>(w))
        return Genere::Griglia;
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w) ||
        qobject_cast<const QTabBar *>(w))
        return Genere::Pulsante;
    return Genere::Casella;
}

// A control of its own that takes the focus: what it holds (a drop-down's
// text, a grid's cell editor, a spin box's digits) is its own, not a stop.
bool controlloDaFuoco(const QWidget *w)
{
    if (qobject_cast<const QTabWidget *>(w) || qobject_cast<const QScrollBar *>(w))
        return false;
    // A plain scroll area carries controls; a grid or a text box is one.
    if (qobject_cast<const QAbstractScrollArea *>(w) && !qobject_cast<const QAbstractItemView *>(w) &&
        !qobject_cast<const QPlainTextEdit *>(w) && !qobject_cast<const QTextEdit *>(w))
        return false;
    // Qt leaves Tab to the option of a group last focused, not to the one
    // chosen by a click elsewhere: the group's stop is chosen below.
    if (auto *r = qobject_cast<const QRadioButton *>(w); r && r->autoExclusive())
        return w->focusPolicy() != Qt::NoFocus;
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

struct Unita {
    QRect posto;
    Genere genere;
    QList<QWidget *> controlli;
};

void leggi(const QWidget *contenitore, QList<QWidget *> &out);

// The units of `contenitore` in reading order: rows top to bottom (tops
// within half the smaller height share a row), left to right in a row.
void ordina(QList<Unita> &unita)
{
    std::stable_sort(unita.begin(), unita.end(), [](const Unita &a, const Unita &b) {
        return a.posto.top() != b.posto.top() ? a.posto.top() < b.posto.top()
                                              : a.posto.left() < b.posto.left();
    });
    QList<Unita> ordinate;
    qsizetype inizio = 0;
    while (inizio < unita.size()) {
        const Unita &primo = unita.at(inizio);
        qsizetype fine = inizio + 1;
        while (fine < unita.size()) {
            const Unita &u = unita.at(fine);
            const int meta = std::max(1, std::min(primo.posto.height(), u.posto.height()) / 2);
            if (u.posto.top() - primo.posto.top() >= meta)
                break;
            ++fine;
        }
        QList<Unita> riga(unita.begin() + inizio, unita.begin() + fine);
        std::stable_sort(riga.begin(), riga.end(),
                         [](const Unita &a, const Unita &b) { return a.posto.left() < b.posto.left(); });
        ordinate += riga;
        inizio = fine;
    }
    // A panel beside boxes that start lower on its left, within its height,
    // is a column of its own: the boxes on its left are read down first.
    for (qsizetype i = 0; i < ordinate.size(); ++i) {
        const Unita u = ordinate.at(i);
        if (u.controlli.size() < 2)
            continue;
        qsizetype dopo = i;
        for (qsizetype j = i + 1; j < ordinate.size(); ++j) {
            const QRect &v = ordinate.at(j).posto;
            const int meta = std::max(1, std::min(u.posto.height(), v.height()) / 2);
            if (v.right() < u.posto.left() && v.top() - u.posto.top() >= meta && v.top() < u.posto.bottom())
                dopo = j;
        }
        if (dopo > i) {
            ordinate.move(i, dopo);
            --i;
        }
    }
    unita = ordinate;
}

void leggiUnita(QWidget *c, QList<Unita> &unita)
{
    if (c->isWindow() || c->isHidden())
        return;
    Unita u{c->geometry(), Genere::Pulsante, {}};
    if (controlloDaFuoco(c)) {
        u.controlli << c;
    } else if (auto *schede = qobject_cast<QTabWidget *>(c)) {
        // The page shown, then its tab bar: from the page's last control
        // Tab reaches the bar, where the arrows turn to the next page.
        if (QWidget *pagina = schede->currentWidget())
            leggi(pagina, u.controlli);
        if (QTabBar *barra = schede->tabBar(); barra && !barra->isHidden() && controlloDaFuoco(barra))
            u.controlli << barra;
    } else {
        leggi(c, u.controlli);
    }
    if (u.controlli.isEmpty())
        return;
    for (QWidget *w : std::as_const(u.controlli))
        u.genere = std::min(u.genere, genereDi(w));
    unita << u;
}

void leggi(const QWidget *contenitore, QList<QWidget *> &out)
{
    QList<Unita> unita;
    for (QObject *o : contenitore->children())
        if (auto *c = qobject_cast<QWidget *>(o))
            leggiUnita(c, unita);
    // A page's boxes first, then its grids, then its buttons.
    for (Genere g : {Genere::Casella, Genere::Griglia, Genere::Pulsante}) {
        QList<Unita> stesse;
        for (const Unita &u : std::as_const(unita))
            if (u.genere == g)
                stesse << u;
        ordina(stesse);
        for (const Unita &u : std::as_const(stesse))
            out += u.controlli;
    }
}

// Option buttons of one group are one stop, as the arrows move among them:
// the one chosen, or the first when none is.
bool rappresentaIlGruppo(const QWidget *w, const QList<QWidget *> &ordine)
{
    auto *r = qobject_cast<const QRadioButton *>(w);
    if (!r || !r->autoExclusive())
        return true;
    const QRadioButton *primo = nullptr;
    for (QWidget *a : ordine) {
        auto *altro = qobject_cast<QRadioButton *>(a);
        if (!altro || altro->parentWidget() != r->parentWidget() || !altro->autoExclusive() ||
            !altro->isEnabled())
            continue;
        if (altro->isChecked())
            return altro == r;
        if (!primo)
            primo = altro;
    }
    return primo == r;
}

} // namespace

bool casellaBloccata(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLineEdit *>(w))
        return l->isReadOnly();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->isReadOnly();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->isReadOnly();
    return false;
}

QList<QWidget *> postiInOrdine(const QWidget *finestra)
{
    QList<QWidget *> lette;
    if (!finestra)
        return lette;
    leggi(finestra, lette);
    // A window's own order: a control goes right after the one named for
    // it, and those named for it after it in turn; several after one keep
    // their order.
    const auto primaDi = [&lette](const QWidget *w) {
        auto *prima = qobject_cast<QWidget *>(w->property(kDopo).value<QObject *>());
        return prima && prima != w && lette.contains(prima) ? prima : nullptr;
    };
    QHash<const QWidget *, QList<QWidget *>> seguono;
    for (QWidget *w : std::as_const(lette))
        if (QWidget *prima = primaDi(w))
            seguono[prima] << w;
    QList<QWidget *> out;
    QSet<const QWidget *> messi;
    const std::function<void(QWidget *)> metti = [&](QWidget *w) {
        if (messi.contains(w))
            return;
        messi.insert(w);
        out << w;
        for (QWidget *poi : seguono.value(w))
            metti(poi);
    };
    for (QWidget *w : std::as_const(lette))
        if (!primaDi(w))
            metti(w);
    // Controls named after one another in a ring keep the reading order.
    for (QWidget *w : std::as_const(lette))
        metti(w);
    return out;
}

bool fermata(const QWidget *w, const QList<QWidget *> &ordine)
{
    return w && w->isEnabled() && !w->focusProxy() && !casellaBloccata(w) && rappresentaIlGruppo(w, ordine);
}

QList<QWidget *> ordineTab(const QWidget *finestra)
{
    const QList<QWidget *> posti = postiInOrdine(finestra);
    QList<QWidget *> out;
    for (QWidget *w : posti)
        if (fermata(w, posti))
            out << w;
    return out;
}

QWidget *fermataDopo(const QWidget *w, bool avanti)
{
    if (!w)
        return nullptr;
    const QWidget *finestra = w->window();
    const QList<QWidget *> posti = postiInOrdine(finestra);
    if (posti.isEmpty())
        return nullptr;
    // The control Tab starts from: the focus itself, or the control that
    // holds it (a drop-down's text, a grid's cell editor).
    qsizetype da = -1;
    for (const QWidget *p = w; p && p != finestra && da < 0; p = p->parentWidget())
        da = posti.indexOf(const_cast<QWidget *>(p));
    const qsizetype n = posti.size();
    if (da < 0)
        da = avanti ? n - 1 : 0;
    for (qsizetype passo = 1; passo <= n; ++passo) {
        QWidget *c = posti.at(((da + (avanti ? passo : -passo)) % n + n) % n);
        if (fermata(c, posti))
            return c;
    }
    return nullptr;
}

void tabDopo(QWidget *prima, QWidget *poi)
{
    if (poi)
        poi->setProperty(kDopo, QVariant::fromValue<QObject *>(prima));
}

bool Form::focusNextPrevChild(bool next)
{
    if (QWidget *poi = fermataDopo(focusWidget() ? focusWidget() : this, next)) {
        poi->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}
