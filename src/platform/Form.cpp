#include "Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QFontMetrics>
#include <QGridLayout>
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

// Draws a plain mark over a button with the focus, and round a list or grid
// with the focus, after the control painted itself: the style's own mark is
// a faint line or nothing at all.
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
            if (auto *vista = qobject_cast<QAbstractItemView *>(o))
                vista->viewport()->update();
            return false;
        }
        if (e->type() != QEvent::Paint || m_dentro)
            return false;
        auto *w = static_cast<QWidget *>(o);
        QWidget *controllo = w;
        if (auto *vista = qobject_cast<QAbstractItemView *>(w->parentWidget());
            vista && vista->viewport() == w)
            controllo = vista;
        if (!controllo->hasFocus())
            return false;
        m_dentro = true;
        QCoreApplication::sendEvent(w, e); // the control paints itself
        m_dentro = false;
        QPainter p(w);
        QPen pen(w->palette().color(QPalette::Active, QPalette::Highlight), 2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const int margine = qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w) ? 3 : 1;
        p.drawRect(QRectF(w->rect()).adjusted(margine, margine, -margine, -margine));
        return true;
    }

private:
    bool m_dentro = false;
};

} // namespace

void segnaFuoco(QWidget *controllo)
{
    if (auto *vista = qobject_cast<QAbstractItemView *>(controllo)) {
        vista->viewport()->installEventFilter(SegnoFuoco::unico());
        // The mark comes and goes with the focus, painted anew.
        vista->installEventFilter(SegnoFuoco::unico());
    } else if (controllo) {
        controllo->installEventFilter(SegnoFuoco::unico());
    }
}

namespace {

// What a title bar takes besides the title: the window's icon and buttons.
constexpr int kBottoniTitolo = 110;

// The title of a window the operator cannot widen is read whole in the
// title bar: one narrower than its title and the bar's buttons is made
// wider, contents placed by hand centred in it.
void allargaPerIlTitolo(QWidget *w)
{
    if (w->windowTitle().isEmpty() || w->isMaximized())
        return;
    QFont f = QApplication::font();
    f.setBold(true);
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
        // A tab bar is a Tab stop too: reached after a page's last button,
        // it shows plainly that typing goes nowhere there.
        for (QTabBar *t : findChildren<QTabBar *>())
            segnaFuoco(t);
        // A window laid out wider than its design size would be widened by
        // the window system after placing it, pushing its title bar away.
        resize(size().expandedTo(minimumSizeHint()));
        if (m_bordoFisso)
            fissaBordo();
        // Enter on a focused button presses it, as the operators expect.
        for (QPushButton *b : findChildren<QPushButton *>())
            b->setAutoDefault(true);
    }
    QWidget::setVisible(visible);
}

namespace {

const char *const kCancellazione = "rukCancellazione";

// A control Tab would stop on in window `finestra`.
bool fermataTab(const QWidget *w, const QWidget *finestra)
{
    return w != finestra && w->window() == finestra && w->isVisibleTo(finestra) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

} // namespace

namespace {

void riprendiFuoco(Form *finestra, const QWidget *lasciato)
{
    if (!finestra->isVisible() || !finestra->isActiveWindow() || QApplication::focusWidget())
        return;
    QWidget *da = lasciato && lasciato->window() == finestra ? const_cast<QWidget *>(lasciato) : finestra;
    if (da != finestra && fermataTab(da, finestra)) {
        da->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Never onto a delete button, where Enter would delete.
    for (QWidget *w = da->nextInFocusChain(); w != da; w = w->nextInFocusChain())
        if (fermataTab(w, finestra) && !cancellazione(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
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
    for (QWidget *n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain())
        if (fermataTab(n, w->window()))
            return n;
    return nullptr;
}

void Form::lontanoDaCancellazione()
{
    // Where the focus goes when the window becomes active: the control
    // given it, or else the first Tab stop.
    QWidget *fuoco = focusWidget();
    if (!fuoco)
        for (QWidget *w = nextInFocusChain(); w != this && !fuoco; w = w->nextInFocusChain())
            if (fermataTab(w, this))
                fuoco = w;
    if (!cancellazione(fuoco))
        return;
    for (QWidget *w = fuoco->nextInFocusChain(); w != fuoco; w = w->nextInFocusChain())
        if (fermataTab(w, this) && !cancellazione(w)) {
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
    for (QWidget *w = finestra->nextInFocusChain(); w != finestra; w = w->nextInFocusChain())
        if (fermataTab(w, finestra) && casellaDaRiempire(w))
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

namespace {

void controlliDelLayout(QLayout *layout, QList<QWidget *> &out);

void controlliDi(QWidget *w, QList<QWidget *> &out)
{
    if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget()) {
        controlliDi(area->widget(), out);
    } else if (w->focusPolicy() & Qt::TabFocus) {
        out << w;
    } else if (w->layout()) {
        controlliDelLayout(w->layout(), out);
    }
}

void controlliDelLayout(QLayout *layout, QList<QWidget *> &out)
{
    struct Posto {
        int riga, colonna;
        QLayoutItem *item;
    };
    QList<Posto> posti;
    auto *griglia = qobject_cast<QGridLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int riga = 0, colonna = i, righe = 0, colonne = 0;
        if (griglia)
            griglia->getItemPosition(i, &riga, &colonna, &righe, &colonne);
        posti.append({riga, colonna, layout->itemAt(i)});
    }
    std::stable_sort(posti.begin(), posti.end(), [](const Posto &a, const Posto &b) {
        return a.riga != b.riga ? a.riga < b.riga : a.colonna < b.colonna;
    });
    for (const Posto &p : posti) {
        if (QWidget *w = p.item->widget())
            controlliDi(w, out);
        else if (QLayout *l = p.item->layout())
            controlliDelLayout(l, out);
    }
}

} // namespace

void tabSecondoLayout(QWidget *contenitore)
{
    QList<QWidget *> ordine;
    if (contenitore && contenitore->layout())
        controlliDelLayout(contenitore->layout(), ordine);
    for (qsizetype i = 1; i < ordine.size(); ++i)
        QWidget::setTabOrder(ordine.at(i - 1), ordine.at(i));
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

void Form::keyPressEvent(QKeyEvent *e)
{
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
    // The page's boxes need not follow the page in the chain (a box created
    // before the other page's, or moved by a tab order): walk the whole ring.
    for (QWidget *w = pagina->nextInFocusChain(); w && w != pagina && !primo; w = w->nextInFocusChain())
        if (pagina->isAncestorOf(w) && fermataTab(w, this)) {
            if (casellaDaRiempire(w))
                primo = w;
            else if (!primaFermata)
                primaFermata = w;
        }
    if (!primo)
        primo = primaFermata;
    if (!primo)
        for (QWidget *w : pagina->findChildren<QWidget *>())
            if (fermataTab(w, this) && casellaDaRiempire(w)) {
                primo = w;
                break;
            }
    if (primo)
        primo->setFocus(Qt::TabFocusReason);
}
