#pragma once
// Windows: each window class has one shared instance, created hidden on
// first reference and anew after it was closed. Positions in twips.
#include <QCloseEvent>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <functional>

class DataControl;
class QAbstractButton;
class QScrollArea;

// 1440 twips per inch, at the screen's 96 dpi: 15 twips per pixel,
// rounded to the nearest pixel.
constexpr int twipsPerPixel = 15;
constexpr int tw(int twips)
{
    return twips >= 0 ? (twips + twipsPerPixel / 2) / twipsPerPixel
                      : -((-twips + twipsPerPixel / 2) / twipsPerPixel);
}
constexpr int toTwips(int pixels)
{
    return pixels * twipsPerPixel;
}
// A rectangle given as Left, Top, Width, Height in twips.
inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}
// Places a control at Left, Top with Width, Height in twips.
inline void placeTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twRect(left, top, width, height));
}

class Form : public QWidget
{
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    // Position and size in twips (top-left of the screen is 0,0). The size
    // is the window's inside.
    int top() const;
    int left() const;
    void moveTwips(int leftTwips, int topTwips);
    void resizeTwips(int widthTwips, int heightTwips);
    int widthTwips() const;
    int heightTwips() const;
    // Centres the window on its screen.
    void centerOnScreen();

    // How every window the program opens or points to appears: shown,
    // restored when it was minimised (a maximised one stays maximised), in
    // front of the others and active.
    void mostraDavanti();
    // The same, placed first at left, top (twips; 0, 0 is the top-left corner).
    void mostraDavanti(int leftTwips, int topTwips);
    // The same, before a question about the work the window holds: it is
    // the active window at once, so the message box belongs to it and comes
    // up over it, and the work stays in view after the answer.
    void mostraPerChiedere();

    // Unload: closes and destroys the window; the next reference makes a new
    // one. False when the window refused to close.
    bool unload();

    // Finds a child control by its name ("txtFields(27)", "Text10").
    template <class T> T *control(const QString &name) const { return findChild<T *>(name); }

    // Data controls that are not children of this window, told to save
    // their bound boxes on close too (children are found by themselves).
    void registerDataControl(DataControl *dc);

    // A fixed border: from its first showing the window keeps its size (never
    // smaller than its layout needs) and has no maximise or minimise button,
    // so a window manager can neither stretch nor maximise it.
    void setBordoFisso(bool fisso);
    bool bordoFisso() const { return m_bordoFisso; }

    // First show: never narrower than the layout needs; buttons press on Enter.
    void setVisible(bool visible) override;

    // A record of `database` (its Access name) whose `campo` holds `chiave`
    // stands in this window with changes not yet stored. By default: the
    // record on screen of one of the window's data controls, touched; a
    // window that keeps its record otherwise answers for itself.
    virtual bool conModifiche(const QString &database, const QString &campo, const QVariant &chiave) const;
    // The title of the window, other than `tranne`, where that record stands
    // with changes; empty when none. A delete from a list or another window
    // asks it first and is refused while the record is open there, so that
    // no typed work is lost and nothing is printed of a record that is gone.
    static QString apertoConModifiche(const QString &database, const QString &campo, const QVariant &chiave,
                                      const QWidget *tranne = nullptr);
    // The refusal of such a delete, naming the window.
    static QString messaggioApertoConModifiche(const QString &finestra);

    // Escape: the window's own Chiudi (Esci, Uscita) pressed, or else the
    // window closed, asking as every way out asks.
    void chiudiDaTastiera();
    // The button Escape presses; nullptr when the window has none.
    QAbstractButton *pulsanteChiudi() const;

Q_SIGNALS:
    void unloaded();

protected:
    // Closing: every data control of the window saves its changed boxes
    // (Validate with Close); a cancel or a failed save keeps the window
    // open. Then queryUnload(), the window's own Unload handler; when it
    // lets the window go, unloaded() tells the data controls (the standard
    // events put the mouse pointer back).
    void closeEvent(QCloseEvent *e) override;
    // The first showing opens the data controls that are not open yet, as
    // a window's data controls open when it loads. A showing puts the focus
    // on the first box the operator fills, its proposal selected as Tab
    // selects it, unless the window gave it to another box or control
    // itself; never on a delete button.
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // Tab and Shift+Tab go round the window in reading order (ordineTab).
    bool focusNextPrevChild(bool next) override;
    // Window's own Unload handler; return false to refuse closing.
    virtual bool queryUnload() { return true; }
    // Captions padded with blanks (to centre them in the old title bars)
    // are kept trimmed: a task bar would show only the blanks.
    void changeEvent(QEvent *e) override;

private:
    QList<DataControl *> dataControls() const;
    void fissaBordo();
    void lontanoDaCancellazione();
    void primoFuoco();
    void giraScheda(int verso);

    QList<QPointer<DataControl>> m_dataControls;
    QPointer<QWidget> m_fuocoLasciato; // the focus when the window was hidden
    bool m_shownOnce = false;
    bool m_bordoFisso = false;
    int m_leftTwips = 0;
    int m_topTwips = 0;
};

// A button that deletes. A window never opens with the focus on it, so
// an Enter pressed as the window appears deletes nothing; Tab and clicks
// reach it as usual.
void segnaCancellazione(QAbstractButton *pulsante);
bool cancellazione(const QWidget *w);

// A button, list or grid that shows plainly when it has the focus: a
// frame in the highlight colour over what the style draws. Every window
// gives it to its buttons, lists and grids when first shown.
void segnaFuoco(QWidget *controllo);

// Tab order is the page's reading order, worked out from where the controls
// stand: rows top to bottom (controls whose tops lie within half the
// smaller one's height share a row), left to right in a row; a panel's
// controls together, in the panel's place; a page's boxes before its grids,
// and those before its buttons; a tab control's shown page, then its tab
// bar. The controls of `finestra` that take the focus, in that order,
// locked and disabled ones included.
QList<QWidget *> postiInOrdine(const QWidget *finestra);
// A control of such an order that Tab stops on: enabled, not locked (a
// read-only box); of a group of option buttons only the one chosen, or the
// group's first when none is.
bool fermata(const QWidget *w, const QList<QWidget *> &ordine);
// The stops of `finestra` in Tab order.
QList<QWidget *> ordineTab(const QWidget *finestra);
// The stop Tab (avanti) or Shift+Tab moves to from `w`, going round the
// window; nullptr when there is none.
QWidget *fermataDopo(const QWidget *w, bool avanti);
// The control Tab moves to from `w` in its window; nullptr when none.
QWidget *fermataSeguente(const QWidget *w);
// A window's own order, where its Part gives one or a button works on the
// box it follows: Tab goes from `prima` to `poi`, and on from `poi` to what
// follows it in reading order or is named after it in turn.
void tabDopo(QWidget *prima, QWidget *poi);

// A box the operator types into or chooses in: a one-line or several-line
// box that is not read-only, a drop-down, a spin box.
bool casellaDaRiempire(const QWidget *w);
// The first box of `finestra` in Tab order that Tab stops on and the
// operator fills; nullptr when none is shown.
QWidget *primaCasella(const QWidget *finestra);

// The contents of a window laid out by a layout, in a frameless scroll
// area: a window made smaller than the contents need scrolls them instead
// of crushing their boxes. `contenuto` takes the whole area when it fits.
QScrollArea *scorrevole(QWidget *contenuto, QWidget *parent);

// Shared instance per window class: created hidden on first reference,
// made anew after the window was unloaded.
template <class T> QPointer<T> &formInstance()
{
    static QPointer<T> instance;
    return instance;
}
template <class T> T *form()
{
    QPointer<T> &instance = formInstance<T>();
    if (!instance) {
        instance = new T();
        instance->setAttribute(Qt::WA_DeleteOnClose);
        T *made = instance.data();
        QObject::connect(made, &Form::unloaded, [made] {
            if (formInstance<T>().data() == made)
                formInstance<T>() = nullptr;
        });
    }
    return instance;
}
template <class T> bool formLoaded()
{
    return !formInstance<T>().isNull();
}

// Control arrays: txtFields(27) is the QLineEdit named "txtFields(27)".
template <class T> class ControlArray
{
public:
    void add(int index, T *control) { m_items.insert(index, control); }
    T *operator()(int index) const { return m_items.value(index); }
    bool contains(int index) const { return m_items.contains(index); }
    QList<int> indexes() const
    {
        auto k = m_items.keys();
        std::sort(k.begin(), k.end());
        return k;
    }
    // In index order.
    QList<T *> items() const
    {
        QList<T *> out;
        for (int i : indexes())
            out << m_items.value(i);
        return out;
    }
    // The index of a control of the array, -1 when it is not one.
    int indexOf(const T *control) const
    {
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            if (it.value() == control)
                return it.key();
        return -1;
    }

private:
    QHash<int, T *> m_items;
};

// The name of a control of an array: arrayName("txtFields", 27) = "txtFields(27)".
inline QString arrayName(const QString &name, int index)
{
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}
