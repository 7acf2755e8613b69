#include "ControlliComuni.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "TextBox.h"
#include "VerificaCaselle.h"

namespace {

// A multi-line box keeps its line breaks and tabs; any other control
// character typed or pasted goes, as in a one-line box.
void scartaControlliMemo(QTextDocument *documento)
{
    static const QRegularExpression controllo(
        QStringLiteral("[\\x{0}-\\x{8}\\x{B}\\x{C}\\x{E}-\\x{1F}\\x{7F}-\\x{9F}]"));
    const char *const kGuardato = "rukSenzaControlli";
    if (documento->property(kGuardato).isValid())
        return;
    documento->setProperty(kGuardato, true);
    QObject::connect(documento, &QTextDocument::contentsChange, documento,
                     [documento, dentro = false](int da, int, int aggiunti) mutable {
                         if (aggiunti <= 0 || dentro)
                             return;
                         dentro = true;
                         int fine = da + aggiunti;
                         QTextCursor c = documento->find(controllo, da);
                         while (!c.isNull() && c.selectionStart() < fine) {
                             fine -= c.selectionEnd() - c.selectionStart();
                             c.removeSelectedText();
                             c = documento->find(controllo, c.position());
                         }
                         dentro = false;
                     });
}

const char *const kDalPrincipio = "rukDalPrincipio";

// The control the last key was typed into: the program's own rewriting of
// what is typed (a place completed, a code in its form) keeps the caret.
QPointer<QObject> &inDigitazione()
{
    static QPointer<QObject> controllo;
    return controllo;
}

// A value the program puts in a box narrower than it shows from its start,
// as a value the operator reads: the make before the model, the surname
// before the name. Typing keeps the caret where it is.
void mostraDalPrincipio(QLineEdit *box)
{
    // A box with a mask holds a short form of its own (a date) and keeps
    // its caret where its mask puts it.
    const QObject *tasto = inDigitazione();
    if (box->hasFocus() || box->hasSelectedText() || !box->inputMask().isEmpty() ||
        (tasto &&
         (tasto == box || (tasto->isWidgetType() && static_cast<const QWidget *>(tasto)->isAncestorOf(box)))))
        return;
    box->setCursorPosition(0);
    box->setProperty(kDalPrincipio, true);
}

// A key typed into a box shown from its start by the program, with the
// caret not moved since, goes where Qt leaves the caret after a new value:
// at its end.
void riprendiLaFine(QObject *watched)
{
    QLineEdit *box = qobject_cast<QLineEdit *>(watched);
    if (auto *lista = qobject_cast<QComboBox *>(watched))
        box = lista->lineEdit();
    else if (auto *numero = qobject_cast<QAbstractSpinBox *>(watched))
        box = numero->findChild<QLineEdit *>();
    if (!box || !box->property(kDalPrincipio).toBool())
        return;
    box->setProperty(kDalPrincipio, false);
    if (box->cursorPosition() == 0 && !box->hasSelectedText())
        box->end(false);
}

// A dialog wider than the screen (a chooser whose entries name a long make,
// model and owner) is narrowed to it: its lists take a line's width and
// show each entry in their drop-down, its texts wrap; then it is moved
// wholly inside the screen, its buttons in reach.
void dentroLoSchermo(QWidget *finestra)
{
    const QScreen *schermo = finestra->screen();
    if (!schermo)
        return;
    const QRect area = schermo->availableGeometry();
    // The window manager's frame, as far as the window knows it before it
    // is first shown: a few pixels kept for it.
    const QSize cornice = finestra->frameGeometry().size() - finestra->geometry().size();
    const int larghezza = area.width() - std::max(cornice.width(), 16);
    if (finestra->sizeHint().width() > larghezza || finestra->width() > larghezza) {
        for (QComboBox *lista : finestra->findChildren<QComboBox *>()) {
            lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            lista->setMinimumContentsLength(40);
            // Its least width, measured from the entries before, is kept
            // by the list until its items change: given outright.
            lista->setMinimumWidth(std::min(
                lista->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('X'))), larghezza / 2));
        }
        for (QLabel *testo : finestra->findChildren<QLabel *>())
            testo->setWordWrap(true);
        finestra->setMaximumWidth(larghezza);
        // The layout took its least size from the lists' old width.
        if (QLayout *disposizione = finestra->layout()) {
            disposizione->invalidate();
            disposizione->activate();
        }
        finestra->adjustSize();
        finestra->resize(std::min(finestra->width(), larghezza), finestra->height());
    }
    QRect dove = finestra->frameGeometry();
    if (area.contains(dove))
        return;
    dove.moveCenter(area.center());
    dove.moveLeft(std::max(dove.left(), area.left()));
    dove.moveTop(std::max(dove.top(), area.top()));
    finestra->move(dove.topLeft());
}

// A control seen for the first time, before it is first shown.
void preparaControllo(QWidget *w)
{
    if (auto *box = qobject_cast<QLineEdit *>(w)) {
        scartaControlli(box);
        mostraDalPrincipio(box);
        QObject::connect(box, &QLineEdit::textChanged, box, [box] { mostraDalPrincipio(box); });
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
        memo->setTabChangesFocus(true);
        scartaControlliMemo(memo->document());
    } else if (auto *testo = qobject_cast<QTextEdit *>(w)) {
        testo->setTabChangesFocus(true);
        scartaControlliMemo(testo->document());
    }
}

// A character typed into a box declared to hold an amount that no amount
// has (a letter, or the symbol of a digit key typed with Shift held): the
// key is refused at once instead of at Salva.
bool estraneoAImporto(QObject *watched, const QKeyEvent *ke)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box || box->isReadOnly() ||
        (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString testo = ke->text();
    static const QString inImporto = QStringLiteral("0123456789.,+-€ ");
    if (!std::any_of(testo.cbegin(), testo.cend(),
                     [](QChar c) { return c.isPrint() && !inImporto.contains(c); }))
        return false;
    const std::optional<verificacaselle::DichiarazioneCasella> d = verificacaselle::dichiarazione(box);
    return d &&
           (d->tipo == verificacaselle::Tipo::Importo || d->tipo == verificacaselle::Tipo::ImportoConSegno);
}

// Alt with a letter is a window's access key: where none answers to it,
// it never types the letter into a box, nor moves a list to an entry
// starting with it.
bool tastoDiAccesso(QObject *watched, const QKeyEvent *ke)
{
    const Qt::KeyboardModifiers m = ke->modifiers();
    if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier)) || ke->text().isEmpty())
        return false;
    return qobject_cast<QLineEdit *>(watched) || qobject_cast<QPlainTextEdit *>(watched) ||
           qobject_cast<QTextEdit *>(watched) || qobject_cast<QComboBox *>(watched) ||
           qobject_cast<QAbstractSpinBox *>(watched);
}

bool premeIlPulsante(const QKeyEvent *ke)
{
    const Qt::KeyboardModifiers altri = ke->modifiers() & ~Qt::KeypadModifier;
    return (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && altri == Qt::NoModifier;
}

bool spaziaIlPulsante(const QKeyEvent *ke)
{
    return ke->key() == Qt::Key_Space || ke->key() == Qt::Key_Select;
}

class GuardiaControlli : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (watched->isWidgetType() && qobject_cast<QDialog *>(watched) &&
                static_cast<QWidget *>(watched)->isWindow())
                dentroLoSchermo(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::Polish) {
            if (watched->isWidgetType())
                preparaControllo(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::FocusIn) {
            watched->setProperty(kDalPrincipio, QVariant());
        } else if (event->type() == QEvent::KeyRelease) {
            const auto *ke = static_cast<const QKeyEvent *>(event);
            m_rilascio = {ke->nativeScanCode(), ke->timestamp()};
        } else if (event->type() == QEvent::KeyPress) {
            // A key the box leaves goes on to its parents: still the box's.
            const QObject *prima = inDigitazione();
            if (!prima || !watched->isWidgetType() || !prima->isWidgetType() ||
                !static_cast<QWidget *>(watched)->isAncestorOf(static_cast<const QWidget *>(prima)))
                inDigitazione() = watched;
            riprendiLaFine(watched);
            // A tool button takes only the space bar of its own, and a push
            // button made after its window was first shown is no default.
            const auto *ke = static_cast<QKeyEvent *>(event);
            if (tastoDiAccesso(watched, ke)) {
                // The window still hears it: a button of another page may answer.
                const std::unique_ptr<QEvent> alFinestra(ke->clone());
                QCoreApplication::sendEvent(static_cast<QWidget *>(watched)->window(), alFinestra.get());
                return true;
            }
            if (estraneoAImporto(watched, ke)) {
                QApplication::beep();
                return true;
            }
            auto *pulsante = qobject_cast<QAbstractButton *>(watched);
            if (pulsante &&
                (qobject_cast<QPushButton *>(pulsante) || qobject_cast<QToolButton *>(pulsante)) &&
                pulsante->hasFocus() && pulsante->isEnabled() && premeIlPulsante(ke)) {
                // A held key presses once.
                if (!ripetuto(ke))
                    pulsante->click();
                return true;
            }
            // The space bar presses a button on its release: a repeat that
            // went unflagged would press it again.
            if (pulsante && spaziaIlPulsante(ke) && !ke->isAutoRepeat() && ripetuto(ke))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A held key comes from the system as a release and a press of one same
    // key at one same time, again and again. Qt flags the pair as a repeat
    // only when it reads both at once: not always, and never when the pair
    // arrives while a print wait draws the windows, so a held key pressed a
    // print button once every printout. Keys made by the program itself
    // carry no key code and are taken as they are flagged.
    bool ripetuto(const QKeyEvent *ke) const
    {
        return ke->isAutoRepeat() || (ke->nativeScanCode() != 0 && ke->nativeScanCode() == m_rilascio.first &&
                                      ke->timestamp() == m_rilascio.second);
    }

    std::pair<quint32, quint64> m_rilascio{0, 0}; // the key code last released, and when
};

} // namespace

void installaControlliComuni(QObject *application)
{
    static GuardiaControlli *guardia = nullptr;
    if (guardia)
        return;
    guardia = new GuardiaControlli(application);
    application->installEventFilter(guardia);
}

void mostraValore(QLineEdit *box, const QString &testo)
{
    if (testo != box->text())
        box->setText(testo);
    else
        box->setModified(false);
}
