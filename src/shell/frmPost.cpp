#include "frmPost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <cstdlib>

#include "Database.h"
#include "Generale.h"
#include "MsgBox.h"
#include "NotaPostit.h"
#include "Recordset.h"
#include "VerificaCaselle.h"

namespace {

QList<QPointer<frmPost>> &registro()
{
    static QList<QPointer<frmPost>> list;
    return list;
}

int intero(const QVariant &v, int fallback)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return v.isValid() && ok ? n : fallback;
}

// How often a text that could not be stored is tried again.
constexpr int riprovaMs = 30000;

// The text box fills the window as it did under the classic window frame
// (outer size less 400 x 600 twips, that is the client area less 280 x 135).
constexpr int marginRight = 280;
constexpr int marginBottom = 135;
constexpr int textTopLeft = 120;
// How far down and right a note opens from another open note in its place.
constexpr int scalino = 300;

} // namespace

frmPost::frmPost(std::weak_ptr<Recordset> note, QWidget *owner) : Form(owner), m_note(std::move(note))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A dialog-type window is one the window manager keeps above its owner.
    setWindowFlags((owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Post-It"));
    setFocusPolicy(Qt::ClickFocus);
    createControls();
    applicaColore(programma::coloreDaNumero(postit::lightYellow));
    m_riprova = new QTimer(this);
    m_riprova->setObjectName(QStringLiteral("riprovaSalvataggio"));
    m_riprova->setInterval(riprovaMs);
    connect(m_riprova, &QTimer::timeout, this, [this] { salvaTesto(); });
}

void frmPost::createControls()
{
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setToolTip(QStringLiteral("Click destro per cambiare colore"));
    verificacaselle::dichiara(Text1, {QStringLiteral("Nota"), verificacaselle::Tipo::Memo});
    Text1->setContextMenuPolicy(Qt::NoContextMenu);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    Text1->setFont(f);
    Text1->move(tw(textTopLeft), tw(textTopLeft));
    Text1->installEventFilter(this);
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { m_testoCambiato = true; });
    Text1->viewport()->installEventFilter(this);
}

void frmPost::applicaColore(const QColor &c)
{
    m_colore = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    setAutoFillBackground(true);
    QPalette tp = Text1->palette();
    tp.setColor(QPalette::Base, c);
    tp.setColor(QPalette::Text, QColor(0, 0, 192));
    Text1->setPalette(tp);
}

QList<frmPost *> frmPost::aperte()
{
    QList<frmPost *> out;
    for (const QPointer<frmPost> &p : registro())
        if (p)
            out.append(p);
    return out;
}

bool frmPost::Lancia(const QVariant &vcod)
{
    m_codice = vcod.toInt();
    const std::shared_ptr<Recordset> rs = m_note.lock();
    if (!rs || !rs->findFirst(QStringLiteral("[Codice] = ?"), {m_codice})) {
        m_perProgramma = true;
        close();
        return false;
    }
    m_codice = intero(rs->value(QStringLiteral("Codice")), m_codice);
    // The system's own records always have these; others get a new note's.
    int top = intero(rs->value(QStringLiteral("pTop")), postit::defaultTop);
    int left = intero(rs->value(QStringLiteral("pLeft")), postit::defaultLeft);
    // Notes left where they were made would open one on top of another:
    // each opens down and to the right of an open note in its place.
    auto occupato = [&] {
        for (const QPointer<frmPost> &p : registro())
            if (p && p != this && std::abs(p->m_twips.left() - left) < scalino / 2 &&
                std::abs(p->m_twips.top() - top) < scalino / 2)
                return true;
        return false;
    };
    for (int passi = 0; passi < 20 && occupato(); ++passi) {
        left += scalino;
        top += scalino;
    }
    const int width = intero(rs->value(QStringLiteral("pWidth")), postit::defaultWidth);
    const int height = intero(rs->value(QStringLiteral("pHeight")), postit::defaultHeight);
    const int colore = intero(rs->value(QStringLiteral("Colore")), postit::lightYellow);
    moveTwips(left, top);
    resizeTwips(width, height);
    m_twips = QRect(left, top, width, height);
    applicaColore(programma::coloreDaNumero(colore));
    Text1->setPlainText(StrNonNull(VarNonNull(rs->value(QStringLiteral("postit")))));
    m_testoCambiato = false;
    registro().append(this);
    QWidget *owner = parentWidget();
    if (owner && !owner->isVisible()) {
        // Notes reopened while the main window loads are shown just after
        // it: a note mapped before its owner would open behind it.
        owner->installEventFilter(this);
        return true;
    }
    show();
    return true;
}

void frmPost::Chiudi()
{
    m_perProgramma = true;
    close();
}

void frmPost::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    if (e->isAccepted())
        registro().removeAll(this);
}

bool frmPost::queryUnload()
{
    // Only the operator's close hides the note; a close by program or by the
    // session ending keeps it shown.
    const bool operatore = !m_perProgramma && !qApp->isSavingSession();
    m_perProgramma = false;
    if (salva(true, true, operatore) || !m_testoCambiato)
        return true;
    // The text could not be stored: the note stays open with it, and is
    // stored as soon as the archive can be written.
    if (operatore) {
        MsgBox(QStringLiteral("Il testo del post-it non è stato salvato: %1\nLa nota resta aperta con il suo "
                              "testo, che verrà salvato appena l'archivio si potrà scrivere.")
                   .arg(m_errore),
               vb::Exclamation);
        m_avvisato = true;
        m_riprova->start();
    } else {
        testoNonSalvato();
    }
    return false;
}

void frmPost::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    const int w = std::max(0, width() - tw(textTopLeft) - tw(marginRight));
    const int h = std::max(0, height() - tw(textTopLeft) - tw(marginBottom));
    Text1->resize(w, h);
}

void frmPost::focusOutEvent(QFocusEvent *e)
{
    Form::focusOutEvent(e);
    salva(false, true, false);
}

void frmPost::changeEvent(QEvent *e)
{
    Form::changeEvent(e);
    // Leaving the note (for another window) keeps where it was moved, its
    // size and colour: "USCITA PROGRAMMA" closes no window, so they would
    // otherwise be lost.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        salva(false, true, false);
}

bool frmPost::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == parentWidget() && e->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &QWidget::show, Qt::QueuedConnection);
    }
    if (watched == Text1 && e->type() == QEvent::FocusOut)
        Text1_LostFocus();
    if (watched == Text1->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(e)->button() == Qt::RightButton) {
        Text1_RightClick();
        return true;
    }
    return Form::eventFilter(watched, e);
}

void frmPost::Text1_LostFocus()
{
    if (m_testoCambiato && !salva(true, false, false))
        testoNonSalvato();
}

void frmPost::testoNonSalvato()
{
    m_riprova->start();
    if (m_avvisato)
        return;
    m_avvisato = true;
    MsgBox(QStringLiteral("Il testo del post-it non è stato salvato: %1\nResta nella nota e verrà salvato "
                          "appena l'archivio si potrà scrivere.")
               .arg(m_errore),
           vb::Exclamation);
}

bool frmPost::salvaTesto(QString *perche)
{
    if (!m_testoCambiato || salva(true, false, false)) {
        m_riprova->stop();
        m_avvisato = false;
        return true;
    }
    if (perche)
        *perche = m_errore;
    return false;
}

void frmPost::Text1_RightClick()
{
    // A cancelled dialog leaves the colour as it was.
    if (const auto c = programma::scegliColore(m_colore, this))
        applicaColore(*c);
}

bool frmPost::salva(bool testo, bool aspetto, bool nascondi)
{
    const std::shared_ptr<Recordset> rs = m_note.lock();
    if (!rs || m_codice == 0)
        return true;
    try {
        // A note deleted or renumbered meanwhile is not written onto another.
        if (!rs->findFirst(QStringLiteral("[Codice] = ?"), {m_codice}))
            return true;
        rs->edit();
        if (testo)
            rs->setValue(QStringLiteral("postit"), Text1->toPlainText());
        if (aspetto) {
            // Twips that round to the same pixels are kept as they were.
            const bool fermo = pos() == QPoint(tw(m_twips.left()), tw(m_twips.top()));
            const bool stessaMisura = size() == QSize(tw(m_twips.width()), tw(m_twips.height()));
            rs->setValue(QStringLiteral("Colore"), programma::numeroDaColore(m_colore));
            rs->setValue(QStringLiteral("pTop"), fermo ? m_twips.top() : top());
            rs->setValue(QStringLiteral("pLeft"), fermo ? m_twips.left() : left());
            rs->setValue(QStringLiteral("pHeight"), stessaMisura ? m_twips.height() : heightTwips());
            rs->setValue(QStringLiteral("pWidth"), stessaMisura ? m_twips.width() : widthTwips());
        }
        if (nascondi)
            rs->setValue(QStringLiteral("Status"), QStringLiteral(" "));
        rs->update();
        if (testo)
            m_testoCambiato = false;
    } catch (const DbError &e) {
        m_errore = e.message();
        try {
            if (rs->editMode() != EditMode::None)
                rs->cancelUpdate();
        } catch (const DbError &) {
            // Nothing pending to drop.
        }
        return false;
    }
    return true;
}
