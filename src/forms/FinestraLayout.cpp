/*
 * Builds a window whose scrolling surface carries one draggable label per entry of
 * layout::etichette(), with a bar of three buttons at the top. mostraRichiesta reads the stored
 * places, sets the captions and has adatta size the labels; eventFilter then moves them under the
 * mouse, and posizioni reads the places back for salva. Widgets are placed in pixels while places
 * travel to and from namespace layout in twips, so tw and toTwips convert between the two.
 * m_spostamento holds, per label, the pixels between the place given and the x shown; posiziona,
 * posizioni and adatta all take it into account.
 */
#include "FinestraLayout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <algorithm>

#include "Database.h"
#include "Fonts.h"
#include "MsgBox.h"
#include "Stampa.h"

namespace {
constexpr int larghezzaSuperficie = 15255;
}

FinestraLayout::FinestraLayout(const QString &nome, const QString &tabella, int altezza, QWidget *parent)
    : Form(parent), m_tabella(tabella)
{
    setObjectName(nome);
    createControls(altezza);
    createConnections();
}

void FinestraLayout::createControls(int altezza)
{
    setWindowTitle(QStringLiteral("Modello NP-1B"));
    // The surface keeps its size; on a smaller screen the window scrolls.
    m_scorrimento = new QScrollArea(this);
    m_scorrimento->setFrameShape(QFrame::NoFrame);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_scorrimento);

    m_superficie = new QWidget;
    m_superficie->setObjectName(QStringLiteral("Superficie"));
    m_superficie->setFixedSize(tw(larghezzaSuperficie), tw(altezza));
    m_superficie->setAutoFillBackground(true);
    QPalette bianco = m_superficie->palette();
    // The background is filled with the Window role, so that role takes the Base colour; without
    // autoFillBackground above it would not be painted at all.
    bianco.setColor(QPalette::Window, palette().color(QPalette::Base));
    m_superficie->setPalette(bianco);
    m_scorrimento->setWidget(m_superficie);
    resize(std::min(m_superficie->width() + 20, 1200), std::min(m_superficie->height() + 20, 720));

    Picture1 = new QWidget(m_superficie);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    placeTwips(Picture1, 0, 0, 11775, 405);
    Command3 = new QPushButton(QStringLiteral("Stampa"), Picture1);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command1 = new QPushButton(QStringLiteral("Salva"), Picture1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Chiudi"), Picture1);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command3, 0, 0, 3900, 330);
    placeTwips(Command1, 3900, 0, 3900, 330);
    placeTwips(Command2, 7800, 0, 3900, 330);

    const QFont arial9 = vbFont(QStringLiteral("Arial"), 9);
    // The labels are created after Picture1 under the same parent, so one dragged over the bar is
    // drawn above it and takes the clicks there.
    for (const layout::Etichetta &e : layout::etichette()) {
        auto *l = new QLabel(m_superficie);
        l->setObjectName(QStringLiteral("Label%1").arg(e.label));
        l->setFont(arial9);
        l->setAlignment((e.destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        l->setWordWrap(true);
        l->setCursor(Qt::ClosedHandCursor);
        placeTwips(l, e.left, e.top, e.width, e.height);
        l->installEventFilter(this);
        Label.add(e.label, l);
    }
}

void FinestraLayout::createConnections()
{
    connect(Command1, &QPushButton::clicked, this, [this] { salva(); });
    connect(Command3, &QPushButton::clicked, this, [this] { stampa(); });
    connect(Command2, &QPushButton::clicked, this, &FinestraLayout::chiudi);
}

// A press notes in m_grab where inside the label the pointer stands; each move asks
// layout::trascina for the top-left that keeps that point under the pointer. The label's own place
// is read again at every move, because event positions are relative to a label that has just
// moved. Handled events return true and stop here; the rest go on to Form.
bool FinestraLayout::eventFilter(QObject *watched, QEvent *event)
{
    auto *l = qobject_cast<QLabel *>(watched);
    if (l && Label.indexOf(l) >= 0) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPointF p = static_cast<QMouseEvent *>(event)->position();
            m_grab =
                QPoint(layout::arrotonda(p.x() * twipsPerPixel), layout::arrotonda(p.y() * twipsPerPixel));
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *me = static_cast<QMouseEvent *>(event);
            // buttons() holds all the buttons down, so a move with a second button pressed is
            // swallowed without dragging.
            if (me->buttons() != Qt::LeftButton)
                return true;
            const QPointF p = me->position();
            const QPoint nuovo = layout::trascina(
                QPoint(toTwips(l->x()), toTwips(l->y())), QSize(toTwips(l->width()), toTwips(l->height())),
                QPoint(layout::arrotonda(p.x() * twipsPerPixel), layout::arrotonda(p.y() * twipsPerPixel)),
                m_grab, QSize(toTwips(m_superficie->width()), toTwips(m_superficie->height())), m_margine);
            l->move(tw(nuovo.x()), tw(nuovo.y()));
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

QList<layout::Posizione> FinestraLayout::posizioni() const
{
    QList<layout::Posizione> p;
    for (const layout::Etichetta &e : layout::etichette()) {
        const QLabel *l = Label(e.label);
        // Adding the shift gives back the place the operator chose: a label shown at 570 with a
        // shift of 30 reports 600 pixels.
        p << layout::Posizione{toTwips(l->y()), toTwips(l->x() + m_spostamento.value(e.label))};
    }
    return p;
}

void FinestraLayout::posiziona(int label, int topTwips, int leftTwips)
{
    // A number without a label is ignored. The shift of the last caption is taken off, so that x
    // plus shift is again the place asked for when adatta reads it.
    if (QLabel *l = Label(label))
        l->move(tw(leftTwips) - m_spostamento.value(label), tw(topTwips));
}

bool FinestraLayout::mostraRichiesta(const QStringList &caselle)
{
    QList<layout::Posizione> p;
    try {
        // All places are read before the first label moves, so a failed read leaves the window as
        // it was.
        p = layout::leggiPosizioni(m_tabella);
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere le posizioni del certificato (%1): %2")
                   .arg(m_tabella, e.message()),
               vb::Critical);
        return false;
    }
    const QStringList testi = layout::didascalie(caselle);
    for (int i = 0; i < layout::etichette().size(); ++i) {
        const layout::Etichetta &e = layout::etichette()[i];
        // The order counts: adatta derives the place from where posiziona put the label and
        // measures the text set just before it.
        posiziona(e.label, p[i].top, p[i].left);
        Label(e.label)->setText(testi.value(i));
        adatta(e);
    }
    mostraDavanti(0, 0);
    return true;
}

// The picture printed is the surface as shown, so a label shows its whole
// caption: a long one takes more lines below its place, and a word wider than
// the label widens it, to the left for a label aligned to the right so that
// its text still ends where it was put. The place stored stays the one the
// operator gave; the label never reaches past the surface.
void FinestraLayout::adatta(const layout::Etichetta &e)
{
    QLabel *l = Label(e.label);
    // Taking the old shift back first lets adatta run again for another request without the label
    // creeping to the left.
    const int posto = l->x() + m_spostamento.value(e.label);
    const QFontMetrics fm(l->font());
    const int modo = int(l->alignment()) | Qt::TextWordWrap;
    // Wrapping breaks between words only, so the width returned exceeds `quanto` when a single
    // word does not fit.
    const auto misura = [&](int quanto) {
        return fm.boundingRect(QRect(0, 0, quanto, QWIDGETSIZE_MAX), modo, l->text());
    };
    const int larghezza = std::min(std::max(tw(e.width), misura(tw(e.width)).width()), m_superficie->width());
    // A label aligned to the right, placed at 600, designed 90 wide and needing 120, goes to 600 +
    // 90 - 120 = 570, its right edge still at 690. The width was capped at the surface's above, so
    // the upper limit of the clamp cannot fall below 0.
    const int x =
        std::clamp(e.destra ? posto + tw(e.width) - larghezza : posto, 0, m_superficie->width() - larghezza);
    const int altezza = std::max(tw(e.height), misura(larghezza).height());
    m_spostamento[e.label] = posto - x;
    l->setGeometry(x, l->y(), larghezza, std::min(altezza, m_superficie->height() - l->y()));
}

bool FinestraLayout::salva()
{
    try {
        layout::salva(m_tabella, posizioni());
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Posizioni non salvate: ") + e.message(), vb::Critical);
        return false;
    }
    return true;
}

bool FinestraLayout::stampa()
{
    // The bar is a child of the printed surface, so it has to be hidden while the picture is
    // taken; it comes back whether or not printing succeeded.
    Picture1->hide();
    const bool ok = printWindow(m_superficie, windowTitle().trimmed());
    Picture1->show();
    return ok;
}

void FinestraLayout::chiudi()
{
    unload();
}
