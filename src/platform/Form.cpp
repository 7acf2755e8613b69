#include "Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSet>
#include <QMenu>
#include <QMenuBar>
#include <QHash>
#include <algorithm>
#include <functional>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QShowEvent>
#include <QScrollArea>
#include <QScreen>

#include "Applicazione.h"
#include "DataControl.h"
#include "Database.h"
#include "OrdineFinestre.h"
#include "Recordset.h"

namespace {

// Each window brought to the front or made active takes the next number.
const char *const kDavanti = "rukDavanti";

void segnaDavanti(QWidget *w)
{
    static quint64 contatore = 0;
    w->setProperty(kDavanti, ++contatore);
}

void riprendiFuoco(Form *finestra, const QWidget *lasciato);

} // namespace

QList<Form *> finestreDavantiPrima()
{
    QList<Form *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form *>(w); f && f->isVisible())
            out << f;
    std::stable_sort(out.begin(), out.end(), [](const Form *a, const Form *b) {
        return a->property(kDavanti).toULongLong() > b->property(kDavanti).toULongLong();
    });
    return out;
}

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // However the window goes (Chiudi, the close box, the guard closing it),
    // its data controls hear of it.
    connect(this, &Form::unloaded, this, [this] {
        for (DataControl *dc : dataControls())
            dc->unload();
    });
    // Ctrl+PageDown and Ctrl+PageUp turn the pages of the tab control the
    // operator works in, whichever box of the page has the focus.
    for (const auto &[tasti, verso] : {std::pair{QKeyCombination(Qt::CTRL, Qt::Key_PageDown), 1},
                                       std::pair{QKeyCombination(Qt::CTRL, Qt::Key_PageUp), -1}}) {
        auto *s = new QShortcut(QKeySequence(tasti), this);
        connect(s, &QShortcut::activated, this, [this, verso] { giraScheda(verso); });
    }
    // A box locked or hidden while it has the focus (its frame disabled
    // after a save) leaves the window with no focus at all, where nothing
    // shows and typing is lost: the focus goes on to the next control.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *prima, QWidget *ora) {
        if (ora || !prima || prima->window() != this)
            return;
        QTimer::singleShot(0, this, [this, prima = QPointer<QWidget>(prima)] { riprendiFuoco(this, prima); });
    });
}

// Twips are finer than pixels: a position set in twips reads back as set
// while the window still stands on the pixel it was put on.
int Form::top() const
{
    return pos().y() == tw(m_topTwips) ? m_topTwips : toTwips(pos().y());
}

int Form::left() const
{
    return pos().x() == tw(m_leftTwips) ? m_leftTwips : toTwips(pos().x());
}

void Form::moveTwips(int leftTwips, int topTwips)
{
    m_leftTwips = leftTwips;
    m_topTwips = topTwips;
    move(tw(leftTwips), tw(topTwips));
}

void Form::resizeTwips(int widthTwips, int heightTwips)
{
    resize(tw(widthTwips), tw(heightTwips));
}

int Form::widthTwips() const
{
    return toTwips(width());
}

int Form::heightTwips() const
{
    return toTwips(height());
}

void Form::centerOnScreen()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->geometry();
    move(area.x() + (area.width() - frameGeometry().width()) / 2,
         area.y() + (area.height() - frameGeometry().height()) / 2);
}

void Form::mostraDavanti()
{
    // Its archive was found unreadable while it read its records: it is
    // closing, and is not shown empty meanwhile.
    if (inChiusuraPerArchivioIlleggibile(this))
        return;
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    segnaDavanti(this);
}

void Form::mostraDavanti(int leftTwips, int topTwips)
{
    moveTwips(leftTwips, topTwips);
    mostraDavanti();
}

void Form::mostraPerChiedere()
{
    mostraDavanti();
    // The window manager activates it later; the message box asks now.
    QApplication::setActiveWindow(this);
}

void Form::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::WindowStateChange && m_bordoFisso &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // A fixed border is never maximised, whoever asks.
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        if (m_shownOnce)
            resize(minimumSize());
    }
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        segnaDavanti(this);
    if (e->type() == QEvent::WindowTitleChange) {
        const QString titolo = windowTitle();
        const QString pulito = titolo.trimmed();
        if (pulito != titolo)
            setWindowTitle(pulito); // comes back here once, already trimmed
    }
    QWidget::changeEvent(e);
}

bool Form::unload()
{
    return close();
}

void Form::registerDataControl(DataControl *dc)
{
    if (dc && !m_dataControls.contains(dc))
        m_dataControls.append(dc);
}

QList<DataControl *> Form::dataControls() const
{
    QList<DataControl *> all = findChildren<DataControl *>();
    for (const QPointer<DataControl> &dc : m_dataControls)
        if (dc && !all.contains(dc.data()))
            all.append(dc.data());
    return all;
}

bool Form::conModifiche(const QString &database, const QString &campo, const QVariant &chiave) const
{
    for (DataControl *dc : dataControls()) {
        if (!dc->touched() || dc->databaseName().compare(database, Qt::CaseInsensitive) != 0)
            continue;
        const Recordset *rs = dc->openedRecordset();
        if (!rs || rs->editMode() == EditMode::Add || rs->fieldIndex(campo) < 0)
            continue;
        try {
            const QVariant valore = rs->value(campo);
            if (!valore.isNull() && valore.toString() == chiave.toString())
                return true;
        } catch (const DbError &) {
            // No record stands on this control.
        }
    }
    return false;
}

QString Form::apertoConModifiche(const QString &database, const QString &campo, const QVariant &chiave,
                                 const QWidget *tranne)
{
    if (chiave.isNull() || !chiave.isValid())
        return {};
    const QWidget *esclusa = tranne ? tranne->window() : nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        const auto *f = qobject_cast<const Form *>(w);
        if (!f || f == esclusa || !f->conModifiche(database, campo, chiave))
            continue;
        const QString titolo = f->windowTitle().trimmed();
        return titolo.isEmpty() ? f->objectName() : titolo;
    }
    return {};
}

QString Form::messaggioApertoConModifiche(const QString &finestra)
{
    return QStringLiteral(
               "Non si può cancellare: il record è aperto nella finestra «%1» con modifiche non "
               "salvate.\nSalvare o annullare le modifiche in quella finestra, poi cancellarlo !!!")
        .arg(finestra);
}

void Form::closeEvent(QCloseEvent *e)
{
    for (DataControl *dc : dataControls()) {
        if (!dc->closeSave()) {
            e->ignore();
            return;
        }
    }
    if (!queryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
    Q_EMIT unloaded();
}

void Form::setBordoFisso(bool fisso)
{
    m_bordoFisso = fisso;
}

void Form::fissaBordo()
{
    // Flags set by the window's own design are kept, but for the buttons
    // that would let the window change size.
    const Qt::WindowFlags flags = windowFlags();
    Qt::WindowFlags fisse = flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // A window of the usual decorations keeps its close box.
    if (!(flags & Qt::CustomizeWindowHint))
        fisse |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    fisse &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    if (fisse != flags)
        setWindowFlags(fisse);
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

namespace {

// Draws a plain mark over a button with the focus, and round a box, list or
// grid with the focus, after the control painted itself: the style's own
// mark is a faint line, a caret or nothing at all. A locked box is drawn in
// the window's colour, so that an empty one is not taken for a box to fill.
class SegnoFuoco : public QObject
{
public:
    using QObject::QObject;

    static SegnoFuoco *unico()
    {
        static QPointer<SegnoFuoco> s;
        if (!s) {
            s = new SegnoFuoco;
            s->setParent(qApp);
        }
        return s;
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Shortcut) {
            // An access key presses a button as a click does, the focus
            // going to it first: it shows where the operator is, and stays
            // when the box he left is locked by what the button does.
            auto *b = qobject_cast<QAbstractButton *>(o);
            if (b && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus) &&
                !static_cast<QShortcutEvent *>(e)->isAmbiguous())
                b->setFocus(Qt::ShortcutFocusReason);
            return false;
        }
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(o))
                area->viewport()->update();
            else if (auto *w = qobject_cast<QWidget *>(o))
                w->update();
            return false;
        }
        if (e->type() == QEvent::ReadOnlyChange || e->type() == QEvent::EnabledChange) {
            static_cast<QWidget *>(o)->update();
            return false;
        }
        if (e->type() != QEvent::Paint || m_dentro)
            return false;
        auto *w = static_cast<QWidget *>(o);
        QWidget *controllo = w;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
            area && area->viewport() == w)
            controllo = area;
        auto *casella = qobject_cast<QLineEdit *>(w);
        const bool testo = (casella && !qobject_cast<QComboBox *>(w->parentWidget()) &&
                            !qobject_cast<QAbstractSpinBox *>(w->parentWidget())) ||
                           (controllo != w && (qobject_cast<QPlainTextEdit *>(controllo) ||
                                               qobject_cast<QTextEdit *>(controllo)));
        // A box locked with its page too: a colour a window gave the box
        // holds for every state, and would draw it as one to type into.
        const bool bloccata = testo && (!controllo->isEnabled() || (casella && casella->isReadOnly()));
        if (!controllo->hasFocus() && !bloccata)
            return false;
        m_dentro = true;
        QCoreApplication::sendEvent(w, e); // the control paints itself
        m_dentro = false;
        QPainter p(w);
        if (bloccata) {
            // Veiled in the window's colour, its text still read.
            QColor velo = w->palette().color(QPalette::Window);
            velo.setAlpha(150);
            p.fillRect(w->rect().adjusted(1, 1, -1, -1), velo);
        }
        if (controllo->hasFocus()) {
            QPen pen(w->palette().color(QPalette::Active, QPalette::Highlight), 2);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            const int margine = qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w) ? 3 : 1;
            p.drawRect(QRectF(w->rect()).adjusted(margine, margine, -margine, -margine));
        }
        return true;
    }

private:
    bool m_dentro = false;
};

} // namespace

namespace {

// A drop-down with no entry chosen opens its list on no entry: the first
// Down lands on the first entry, not the second (Qt makes the first one
// current, unmarked, as the list takes the focus).
class PrimaVoce : public QObject
{
public:
    using QObject::QObject;

    static PrimaVoce *unico()
    {
        static QPointer<PrimaVoce> s;
        if (!s) {
            s = new PrimaVoce;
            s->setParent(qApp);
        }
        return s;
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *vista = qobject_cast<QAbstractItemView *>(o);
        QComboBox *elenco = nullptr;
        for (QWidget *p = vista ? vista->parentWidget() : nullptr; p && !elenco; p = p->parentWidget())
            elenco = qobject_cast<QComboBox *>(p);
        if (!elenco)
            return false;
        if (e->type() == QEvent::Show) {
            m_nessuna = elenco->currentIndex() < 0 ? vista : nullptr;
        } else if (e->type() == QEvent::KeyPress && m_nessuna == vista) {
            m_nessuna = nullptr;
            const auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier && vista->model() &&
                vista->model()->rowCount(vista->rootIndex()) > 0) {
                vista->setCurrentIndex(vista->model()->index(0, elenco->modelColumn(), vista->rootIndex()));
                return true;
            }
        }
        return false;
    }

private:
    QPointer<QAbstractItemView> m_nessuna;
};

} // namespace

void segnaFuoco(QWidget *controllo)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(controllo)) {
        area->viewport()->installEventFilter(SegnoFuoco::unico());
        // The mark comes and goes with the focus, painted anew.
        area->installEventFilter(SegnoFuoco::unico());
    } else if (controllo) {
        controllo->installEventFilter(SegnoFuoco::unico());
    }
}

namespace {

// What a title bar takes besides the title: the window's icon and buttons.
constexpr int kBottoniTitolo = 110;

// Wide enough for its title whatever its letters: two ems for each, which
// no letter or sign below U+2000 reaches. Measured otherwise: the font,
// which a window such as the log-in shows nowhere, is loaded only then.
bool largoPerIlTitolo(const QWidget *w, const QFont &f)
{
    const QString titolo = w->windowTitle();
    if (std::any_of(titolo.begin(), titolo.end(), [](QChar c) { return c.unicode() >= 0x2000; }))
        return false;
    const QScreen *schermo = w->screen();
    const double em = f.pixelSize() > 0 ? f.pixelSize()
                      : schermo         ? f.pointSizeF() * schermo->logicalDotsPerInchY() / 72.0
                                        : -1;
    return em > 0 && w->width() >= kBottoniTitolo + 2 * em * double(titolo.size());
}

// The title of a window the operator cannot widen is read whole in the
// title bar: one narrower than its title and the bar's buttons is made
// wider, contents placed by hand centred in it.
void allargaPerIlTitolo(QWidget *w)
{
    if (w->windowTitle().isEmpty() || w->isMaximized())
        return;
    QFont f = QApplication::font();
    f.setBold(true);
    if (largoPerIlTitolo(w, f))
        return;
    const int serve = QFontMetrics(f).horizontalAdvance(w->windowTitle()) + kBottoniTitolo;
    const int dx = serve - w->width();
    if (dx <= 0)
        return;
    if (!w->layout())
        for (QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!c->isWindow())
                c->move(c->x() + dx / 2, c->y());
    w->setMaximumWidth(std::max(w->maximumWidth(), serve));
    w->setMinimumWidth(std::max(w->minimumWidth(), serve));
    w->resize(serve, w->height());
}

} // namespace

namespace {

// The letter of a caption's access key ("&Salva": S), null when it has none.
QChar tastoDi(const QString &testo)
{
    const QKeySequence k = QKeySequence::mnemonic(testo);
    return k.isEmpty() ? QChar() : QChar(char16_t(k[0].key() & 0xffff)).toUpper();
}

// The letters and digits of a caption that may be its access key, in the
// order they come, none of `usati`.
QList<QChar> lettereLibere(const QString &testo, const QSet<QChar> &usati)
{
    QList<QChar> out;
    for (const QChar t : testo) {
        const QChar c = t.toUpper();
        if (c.isLetterOrNumber() && c.unicode() < 0x80 && !usati.contains(c) && !out.contains(c))
            out << c;
    }
    return out;
}

// `testo` with the access key `c`, at its first place.
QString conTasto(const QString &testo, QChar c)
{
    for (qsizetype i = 0; i < testo.size(); ++i)
        if (testo.at(i).toUpper() == c)
            return testo.left(i) + QLatin1Char('&') + testo.mid(i);
    return testo;
}

// One letter each for captions that have none, as many as the letters
// allow: a caption whose letters an earlier one took gets one of them, the
// earlier moving on to another of its own (each the first it can have).
QList<QChar> lettereDate(const QList<QList<QChar>> &libere)
{
    QList<QChar> date(libere.size());
    QHash<QChar, qsizetype> di;
    for (qsizetype i = 0; i < libere.size(); ++i) {
        QSet<QChar> provate;
        const std::function<bool(qsizetype)> prova = [&](qsizetype k) {
            for (const QChar c : libere.at(k)) {
                if (provate.contains(c))
                    continue;
                provate.insert(c);
                const auto chi = di.constFind(c);
                if (chi == di.constEnd() || prova(*chi)) {
                    date[k] = c;
                    di[c] = k;
                    return true;
                }
            }
            return false;
        };
        prova(i);
    }
    return date;
}

// Every button the operator presses gets an access key unique in its window
// where the letters allow, the keys its caption gives kept, those of the
// window's menu bar too; a delete button none, so that no slip of a key
// deletes, and a key of its own caption shared with another's is taken off
// it. The entries of each menu likewise, unique in their menu.
void tastiDiAccesso(QWidget *finestra)
{
    // L is the program's key of "E&limina": never given to anything else.
    QSet<QChar> usati{QLatin1Char('L')};
    QList<QAbstractButton *> senza, cancellano;
    QHash<QChar, int> dati;
    for (QMenuBar *barra : finestra->findChildren<QMenuBar *>())
        if (barra->window() == finestra)
            for (QAction *a : barra->actions())
                if (const QChar c = tastoDi(a->text()); !c.isNull()) {
                    usati.insert(c);
                    ++dati[c];
                }
    for (QWidget *w : finestra->findChildren<QWidget *>()) {
        if (w->window() != finestra)
            continue;
        QString testo;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            testo = b->text();
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
            testo = l->text();
        else if (auto *t = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                if (const QChar c = tastoDi(t->tabText(i)); !c.isNull()) {
                    usati.insert(c);
                    ++dati[c];
                }
        if (const QChar c = tastoDi(testo); !c.isNull()) {
            usati.insert(c);
            ++dati[c];
            if (cancellazione(w))
                cancellano << qobject_cast<QAbstractButton *>(w);
            continue;
        }
        auto *b = qobject_cast<QAbstractButton *>(w);
        if (!b || testo.trimmed().isEmpty() || testo.contains(QLatin1Char('&')) || cancellazione(b) ||
            (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b)) ||
            qobject_cast<QAbstractItemView *>(b->parentWidget()) ||
            qobject_cast<DataControl *>(b->parentWidget()))
            continue;
        senza << b;
    }
    for (QAbstractButton *b : std::as_const(cancellano))
        if (b && dati.value(tastoDi(b->text())) > 1)
            b->setText(b->text().remove(QLatin1Char('&')));
    QList<QList<QChar>> libere;
    for (QAbstractButton *b : std::as_const(senza))
        libere << lettereLibere(b->text(), usati);
    const QList<QChar> date = lettereDate(libere);
    for (qsizetype i = 0; i < senza.size(); ++i)
        if (!date.at(i).isNull())
            senza.at(i)->setText(conTasto(senza.at(i)->text(), date.at(i)));
    for (QMenu *m : finestra->findChildren<QMenu *>()) {
        QSet<QChar> nelMenu;
        const QList<QAction *> voci = m->actions();
        for (QAction *a : voci)
            if (const QChar c = tastoDi(a->text()); !c.isNull())
                nelMenu.insert(c);
        for (QAction *a : voci)
            if (!a->isSeparator() && tastoDi(a->text()).isNull() && !a->text().contains(QLatin1Char('&')))
                if (const QList<QChar> l = lettereLibere(a->text(), nelMenu); !l.isEmpty()) {
                    nelMenu.insert(l.first());
                    a->setText(conTasto(a->text(), l.first()));
                }
    }
}

} // namespace

void Form::setVisible(bool visible)
{
    if (visible && !m_shownOnce) {
        if (m_bordoFisso)
            allargaPerIlTitolo(this);
        // Option and check boxes too: the style marks them faintly, and
        // not at all when the focus came by a key other than Tab.
        for (QAbstractButton *b : findChildren<QAbstractButton *>())
            segnaFuoco(b);
        for (QAbstractItemView *v : findChildren<QAbstractItemView *>())
            segnaFuoco(v);
        for (QComboBox *c : findChildren<QComboBox *>())
            c->view()->installEventFilter(PrimaVoce::unico());
        // Boxes too: a caret alone is easily lost on a full page.
        for (QWidget *c : findChildren<QWidget *>())
            if (qobject_cast<QLineEdit *>(c) || qobject_cast<QPlainTextEdit *>(c) ||
                qobject_cast<QTextEdit *>(c) || qobject_cast<QComboBox *>(c) ||
                qobject_cast<QAbstractSpinBox *>(c))
                segnaFuoco(c);
        // A tab bar is a Tab stop too: reached after a page's last button,
        // it shows plainly that typing goes nowhere there.
        for (QTabBar *t : findChildren<QTabBar *>())
            segnaFuoco(t);
        // A window laid out wider than its design size would be widened by
        // the window system after placing it, pushing its title bar away.
        resize(size().expandedTo(minimumSizeHint()));
        if (m_bordoFisso)
            fissaBordo();
        tastiDiAccesso(this);
        // Enter on a focused button presses it, as the operators expect.
        for (QPushButton *b : findChildren<QPushButton *>())
            b->setAutoDefault(true);
    }
    QWidget::setVisible(visible);
}

namespace {

const char *const kCancellazione = "rukCancellazione";

} // namespace

namespace {

void riprendiFuoco(Form *finestra, const QWidget *lasciato)
{
    if (!finestra->isVisible() || !finestra->isActiveWindow() || QApplication::focusWidget())
        return;
    QWidget *da = lasciato && lasciato->window() == finestra ? const_cast<QWidget *>(lasciato) : finestra;
    if (da != finestra && ordineTab(finestra).contains(da)) {
        da->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Never onto a delete button, where Enter would delete.
    const QList<QWidget *> ordine = ordineTab(finestra);
    QWidget *w = fermataDopo(da, true);
    for (qsizetype passi = 0; w && cancellazione(w) && passi < ordine.size(); ++passi)
        w = fermataDopo(w, true);
    if (w && !cancellazione(w))
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace

void segnaCancellazione(QAbstractButton *pulsante)
{
    if (pulsante)
        pulsante->setProperty(kCancellazione, true);
}

bool cancellazione(const QWidget *w)
{
    return w && w->property(kCancellazione).toBool();
}

QWidget *fermataSeguente(const QWidget *w)
{
    if (!w)
        return nullptr;
    QWidget *n = fermataDopo(w, true);
    return n == w ? nullptr : n;
}

void Form::lontanoDaCancellazione()
{
    // Where the focus goes when the window becomes active: the control
    // given it, or else the first Tab stop.
    const QList<QWidget *> ordine = ordineTab(this);
    QWidget *fuoco = focusWidget();
    if (fuoco && !cancellazione(fuoco))
        return;
    for (QWidget *w : ordine)
        if (!cancellazione(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

bool casellaDaRiempire(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLineEdit *>(w))
        return !l->isReadOnly();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return !p->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return !t->isReadOnly();
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

QWidget *primaCasella(const QWidget *finestra)
{
    if (!finestra)
        return nullptr;
    for (QWidget *w : ordineTab(finestra))
        if (casellaDaRiempire(w))
            return w;
    return nullptr;
}

void Form::primoFuoco()
{
    QWidget *fuoco = focusWidget();
    // Given by the window itself to a box, a grid or a button it wants
    // first, the focus stays; left there by the last showing, or on a
    // control that takes no typing (a tab bar, a locked box), it goes to
    // the first box.
    const bool dataDallaFinestra = fuoco && fuoco != m_fuocoLasciato && fuoco->isVisibleTo(this) &&
                                   fuoco->isEnabled() && !cancellazione(fuoco) &&
                                   (casellaDaRiempire(fuoco) || qobject_cast<QAbstractItemView *>(fuoco) ||
                                    qobject_cast<QAbstractButton *>(fuoco));
    if (!dataDallaFinestra)
        if (QWidget *casella = primaCasella(this)) {
            casella->setFocus(Qt::OtherFocusReason);
            fuoco = casella;
        }
    // The proposal is selected, as Tab selects it: what is typed replaces it.
    // Again once the showing is done, for a proposal written just after it.
    // An editable drop-down's proposal too ("IT - ITALIA"), in its text box.
    auto *l = qobject_cast<QLineEdit *>(fuoco);
    if (auto *elenco = qobject_cast<QComboBox *>(fuoco); elenco && elenco->isEditable())
        l = elenco->lineEdit();
    if (!l || fuoco != focusWidget() || l->isReadOnly())
        return;
    l->selectAll();
    QTimer::singleShot(0, l, [l, fuoco = QPointer<QWidget>(fuoco), finestra = QPointer<Form>(this)] {
        if (finestra && fuoco && finestra->focusWidget() == fuoco && !l->isModified() &&
            !l->hasSelectedText())
            l->selectAll();
    });
}

void Form::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        m_fuocoLasciato = focusWidget();
}

void Form::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        for (DataControl *dc : dataControls())
            dc->recordset();
    }
    // After the records are shown: their texts are the proposals selected.
    if (!e->spontaneous()) {
        primoFuoco();
        lontanoDaCancellazione();
    }
}

QScrollArea *scorrevole(QWidget *contenuto, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(contenuto->objectName() + QStringLiteral("Scorrimento"));
    area->setFrameShape(QFrame::NoFrame);
    // The area is no Tab stop of its own: there the focus would show
    // nowhere, and what is typed would be lost.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(contenuto);
    return area;
}

QAbstractButton *Form::pulsanteChiudi() const
{
    // In the order a window's way out is named; Annulla only where nothing else is.
    static const char *const nomi[] = {"chiudi", "uscita", "esci", "fine", "annulla"};
    const QList<QAbstractButton *> pulsanti = findChildren<QAbstractButton *>();
    for (const char *nome : nomi)
        for (QAbstractButton *b : pulsanti)
            if (b->window() == this && b->isVisibleTo(this) && b->isEnabled() &&
                b->text()
                        .remove(QLatin1Char('&'))
                        .trimmed()
                        .compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                return b;
    return nullptr;
}

void Form::chiudiDaTastiera()
{
    if (QAbstractButton *b = pulsanteChiudi())
        b->click();
    else
        close();
}

namespace {

// The one button of `finestra` whose access key is `tasto`, kept from
// sight only because its page of a tab control is not the one shown.
QAbstractButton *pulsanteDiUnAltraPagina(const QWidget *finestra, const QKeySequence &tasto)
{
    QAbstractButton *trovato = nullptr;
    for (QAbstractButton *b : finestra->findChildren<QAbstractButton *>()) {
        if (b->window() != finestra || !b->isEnabled() || b->isVisible() || b->isHidden() ||
            QKeySequence::mnemonic(b->text()) != tasto)
            continue;
        bool suUnaPagina = true;
        for (const QWidget *p = b->parentWidget(); p && p != finestra && suUnaPagina; p = p->parentWidget()) {
            const QWidget *pila = p->parentWidget();
            const auto *schede = pila ? qobject_cast<const QTabWidget *>(pila->parentWidget()) : nullptr;
            suUnaPagina = !p->isHidden() || (schede && schede->indexOf(const_cast<QWidget *>(p)) >= 0);
        }
        if (!suUnaPagina)
            continue;
        if (trovato)
            return nullptr;
        trovato = b;
    }
    return trovato;
}

} // namespace

void Form::keyPressEvent(QKeyEvent *e)
{
    // A page's buttons answer their access keys from every page, as on the
    // classic tab control: Alt+C on a statement page closes the register
    // as it does on the register's own page. No key presses a delete.
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && e->key() < Qt::Key_Escape) {
        const QKeySequence tasto(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
        if (QAbstractButton *b = pulsanteDiUnAltraPagina(this, tasto)) {
            e->accept();
            b->click();
            return;
        }
    }
    // Escape reaches the window when the box or list with the focus has no
    // use for it (a drop-down's open list, a cell being edited keep it).
    // A window with the property "rukSenzaEscape" (the program's main window,
    // whose close ends the program) is left by its own buttons only.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        !property("rukSenzaEscape").toBool()) {
        e->accept();
        chiudiDaTastiera();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Form::giraScheda(int verso)
{
    QWidget *fuoco = focusWidget();
    QTabWidget *schede = nullptr;
    for (QWidget *p = fuoco; p && p != this && !schede; p = p->parentWidget())
        schede = qobject_cast<QTabWidget *>(p);
    if (!schede)
        for (QTabWidget *t : findChildren<QTabWidget *>())
            if (t->window() == this && t->isVisible()) {
                schede = t;
                break;
            }
    if (!schede || schede->count() < 2)
        return;
    int i = schede->currentIndex();
    for (int passi = 0; passi < schede->count(); ++passi) {
        i = (i + verso + schede->count()) % schede->count();
        if (schede->isTabEnabled(i) && schede->isTabVisible(i))
            break;
    }
    if (i == schede->currentIndex())
        return;
    schede->setCurrentIndex(i);
    // The focus goes to the page turned to, on its first box.
    QWidget *pagina = schede->currentWidget();
    if (schede->currentIndex() != i || !pagina)
        return;
    // The first box the operator fills, as a window opens on it: a locked
    // box first in the order would take what he types and keep nothing.
    QWidget *primo = nullptr;
    QWidget *primaFermata = nullptr;
    for (QWidget *w : ordineTab(this))
        if (pagina->isAncestorOf(w) && !primo) {
            if (casellaDaRiempire(w))
                primo = w;
            else if (!primaFermata)
                primaFermata = w;
        }
    if (!primo)
        primo = primaFermata;
    if (primo)
        primo->setFocus(Qt::TabFocusReason);
}
