/*
 * Draws a line edit's amount in a chosen pattern while leaving the text it holds untouched, so
 * code reading text() still gets what was typed. The pattern sits in a dynamic property on the
 * box, which the paint filter reads back through testoMostrato at every repaint. When the shown
 * and held texts match, Qt's own painting runs.
 */
#include "FormatoMostrato.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "Conversions.h"
#include "Format.h"
#include "Importo.h"

namespace {

const char *const kFormato = "ruk_formatoImporto";

class Pittore : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || event->type() != QEvent::Paint)
            return false;
        const QString mostrato = testoMostrato(box);
        if (mostrato == box->text())
            return false;
        // Returning true afterwards keeps QLineEdit's own paint handler from drawing the raw text
        // over this one.
        disegna(box, mostrato);
        return true;
    }

private:
    // The box as the style draws an empty line edit, with `testo` in it.
    static void disegna(QLineEdit *box, const QString &testo)
    {
        QPainter p(box);
        QStyleOptionFrame opt;
        opt.initFrom(box);
        opt.rect = box->rect();
        opt.lineWidth =
            box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        if (box->isReadOnly())
            opt.state |= QStyle::State_ReadOnly;
        box->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, box);
        QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
        r = r.marginsRemoved(box->textMargins()).adjusted(2, 0, -2, 0); // the line edit's own margin
        p.setPen(
            box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        p.setFont(box->font());
        p.drawText(
            r, int(QStyle::visualAlignment(box->layoutDirection(), box->alignment())) | Qt::TextSingleLine,
            testo);
    }
};

} // namespace

void mostraFormattato(QLineEdit *box, const QString &formato)
{
    if (!box)
        return;
    // The property doubles as the mark that a filter is installed, so a later call with another
    // pattern only replaces the pattern. The box owns the filter as its parent.
    if (box->property(kFormato).isNull())
        box->installEventFilter(new Pittore(box));
    box->setProperty(kFormato, formato);
    box->update();
}

QString testoMostrato(const QLineEdit *box)
{
    const QString testo = box->text();
    const QString formato = box->property(kFormato).toString();
    // A focused box shows its raw text, so the cursor and selection match what is being edited.
    if (formato.isEmpty() || box->hasFocus() || testo.trimmed().isEmpty())
        return testo;
    // Text that doesn't read as an amount is shown as typed.
    const std::optional<Currency> valore = importo::leggi(testo);
    if (!valore)
        return testo;
    return importo::mostra(*valore, formato);
}
