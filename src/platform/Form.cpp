#include "Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QShowEvent>
#include <QScrollArea>
#include <QScreen>

#include "DataControl.h"
#include "Database.h"
#include "Recordset.h"

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // However the window goes (Chiudi, the close box, the guard closing it),
    // its data controls hear of it.
    connect(this, &Form::unloaded, this, [this] {
        for (DataControl *dc : dataControls())
            dc->unload();
    });
}

// Twips are finer than pixels: a position set in twips reads back as set
// while the window still stands on the pixel it was put on.
void Form::setTop(int twips)
{
    moveTwips(left(), twips);
}

void Form::setLeft(int twips)
{
    moveTwips(twips, top());
}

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
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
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

void Form::setVisible(bool visible)
{
    if (visible && !m_shownOnce) {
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

void Form::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        lontanoDaCancellazione();
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    for (DataControl *dc : dataControls())
        dc->recordset();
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
    area->setWidgetResizable(true);
    area->setWidget(contenuto);
    return area;
}
