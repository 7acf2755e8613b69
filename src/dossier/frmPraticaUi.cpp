/*
 * Implements the framed panel the dossier tabs are built from, together with the helper that
 * colours compulsory boxes. Each factory method creates a control as a child of the panel, names
 * it, places it and returns it for further set-up. Callers count in logical rows, and each of
 * these takes two grid rows: the caption above, the control below. The variants that receive a
 * PraticaControlli also register the control there by index.
 */
#include "frmPraticaUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>

#include "TextBox.h"

PannelloPratica::PannelloPratica(const QString &name, const QString &titolo, QWidget *parent)
    : QFrame(parent), m_griglia(new QGridLayout)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    auto *esterno = new QGridLayout(this);
    esterno->setContentsMargins(tw(90), tw(60), tw(90), tw(90));
    // Moves on only when there is a title: with one, the fields sit in outer row 1 and the stretch
    // in row 2; without one, in rows 0 and 1.
    int riga = 0;
    if (!titolo.isEmpty()) {
        auto *t = new QLabel(titolo, this);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        esterno->addWidget(t, riga++, 0);
    }
    m_griglia->setHorizontalSpacing(tw(120));
    m_griglia->setVerticalSpacing(1);
    // m_griglia is created without a parent; adding it here gives it to the outer layout, which
    // then owns it.
    esterno->addLayout(m_griglia, riga, 0);
    // The empty row below takes the surplus height, so the fields stay packed at the top when the
    // panel grows.
    esterno->setRowStretch(riga + 1, 1);
}

void PannelloPratica::didascalia(const QString &caption, int riga, int colonna, int span)
{
    // Without a caption the upper grid row stays free, and the control still goes to the lower
    // one, in line with its neighbours.
    if (caption.isEmpty())
        return;
    auto *l = new QLabel(caption, this);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    f.setBold(true);
    l->setFont(f);
    // A little air between a caption and the boxes of the row above.
    l->setContentsMargins(0, tw(60), 0, 0);
    m_griglia->addWidget(l, 2 * riga, colonna, 1, span);
}

void PannelloPratica::aggiungi(QWidget *w, int riga, int colonna, int span)
{
    // Logical row 3 puts its caption in grid row 6 and its control in grid row 7.
    m_griglia->addWidget(w, 2 * riga + 1, colonna, 1, span);
}

QLineEdit *PannelloPratica::casella(const QString &name, const QString &caption, int riga, int colonna,
                                    int span)
{
    auto *box = new TextBox(this);
    box->setObjectName(name);
    didascalia(caption, riga, colonna, span);
    aggiungi(box, riga, colonna, span);
    return box;
}

QLineEdit *PannelloPratica::txtField(PraticaControlli &c, int index, const QString &caption, int riga,
                                     int colonna, int span)
{
    // Index 12 gives the object name "txtFields(12)", so the box can be found both by name and
    // through the registered index.
    QLineEdit *box = casella(QStringLiteral("txtFields(%1)").arg(index), caption, riga, colonna, span);
    c.txtFields.add(index, box);
    return box;
}

QPlainTextEdit *PannelloPratica::memo(const QString &name, const QString &caption, int riga, int colonna,
                                      int span, int righe)
{
    auto *box = new QPlainTextEdit(this);
    box->setObjectName(name);
    // Tab moves to the next control instead of inserting a tab character.
    box->setTabChangesFocus(true);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The lines asked for, whole, without a scroll bar.
    const int altezza = box->fontMetrics().lineSpacing() * righe + 2 * box->frameWidth() +
                        int(2 * box->document()->documentMargin()) + tw(90);
    // Equal minimum and maximum fix the height. With a line spacing of 16, a frame of 1 and a
    // document margin of 4, three lines need 48 + 2 + 8 = 58 pixels, plus tw(90).
    box->setMinimumHeight(altezza);
    box->setMaximumHeight(altezza);
    didascalia(caption, riga, colonna, span);
    aggiungi(box, riga, colonna, span);
    return box;
}

QPlainTextEdit *PannelloPratica::txtFieldMemo(PraticaControlli &c, int index, const QString &caption,
                                              int riga, int colonna, int span, int righe)
{
    QPlainTextEdit *box =
        memo(QStringLiteral("txtFields(%1)").arg(index), caption, riga, colonna, span, righe);
    // Memos go into their own collection but share the "txtFields(n)" names with the single-line
    // boxes, so an index must not be used for both.
    c.txtFieldsMemo.add(index, box);
    return box;
}

QComboBox *PannelloPratica::combo(const QString &name, const QString &caption, const QStringList &voci,
                                  int riga, int colonna, int span)
{
    auto *cb = new QComboBox(this);
    cb->setObjectName(name);
    cb->setEditable(true);
    // Typed text is accepted as the value but is not added to the list.
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->addItems(voci);
    // Adding entries to an empty combo box selects the first one; this clears it, so an untouched
    // box does not look like a choice.
    cb->setCurrentIndex(-1);
    didascalia(caption, riga, colonna, span);
    aggiungi(cb, riga, colonna, span);
    return cb;
}

QCheckBox *PannelloPratica::check(const QString &name, const QString &caption, int riga, int colonna,
                                  int span)
{
    auto *cb = new QCheckBox(caption, this);
    cb->setObjectName(name);
    // The third, partially checked state lets the box show that neither yes nor no has been set.
    cb->setTristate(true);
    aggiungi(cb, riga, colonna, span);
    return cb;
}

QPushButton *PannelloPratica::bottone(const QString &name, const QString &caption, int riga, int colonna,
                                      int span)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    aggiungi(b, riga, colonna, span);
    return b;
}

QPushButton *PannelloPratica::bottoneCerca(const QString &name, const QString &tooltip, int riga, int colonna)
{
    auto *b = new QPushButton(this);
    b->setObjectName(name);
    b->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setToolTip(tooltip);
    // The fixed width keeps the icon button narrow even in a wide column.
    b->setFixedWidth(tw(450));
    aggiungi(b, riga, colonna);
    return b;
}

QLabel *PannelloPratica::nota(PraticaControlli &c, int index, const QString &testo, int riga, int colonna,
                              int span)
{
    auto *l = new QLabel(testo, this);
    l->setObjectName(QStringLiteral("lblLabels(%1)").arg(index));
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    l->setFont(f);
    c.lblLabels.add(index, l);
    aggiungi(l, riga, colonna, span);
    return l;
}

void coloraObbligatoria(QWidget *box)
{
    // Works on a copy of the box's own palette and replaces only the Base colour, so text and
    // selection colours are kept.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 128));
    box->setPalette(p);
    box->setAutoFillBackground(true);
}
