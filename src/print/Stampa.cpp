#include "Stampa.h"

#include <QRegularExpression>

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPointer>
#include <QLabel>
#include <QPixmap>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "MsgBox.h"
#include "Printer.h"

namespace {

constexpr QChar CR(u'\r');
constexpr QChar LF(u'\n');
constexpr double PI = 3.14159265;

bool fits16(qint32 v)
{
    return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
}

// Own size of a picture in mm, from its resolution (96 dpi when it has none).
QSizeF ownSizeMm(const QImage &image)
{
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    return QSizeF(image.width() * 1000.0 / dpmX, image.height() * 1000.0 / dpmY);
}

QImage pictureOf(const QWidget *control)
{
    if (!control)
        return {};
    for (const char *name : {"picture", "pixmap", "image"}) {
        const QVariant v = control->property(name);
        if (v.typeId() == QMetaType::QImage)
            return v.value<QImage>();
        if (v.typeId() == QMetaType::QPixmap)
            return v.value<QPixmap>().toImage();
    }
    return {};
}

QString senzaTab(QString s)
{
    return s.replace(u'\t', u' ');
}

// Blanks only: a line feed or carriage return is not a blank.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

// The one box for a failure inside a drawing call. What the printer or its
// service says (not available, still printing, not answering) is said in
// plain words; a fault of the printout itself carries its number.
void showPrintError(int number, const QString &description)
{
    if (number == printerror::PrinterError && !description.isEmpty()) {
        MsgBox(description, vb::OKOnly | vb::Exclamation, QStringLiteral("VaziVezuz"));
        return;
    }
    MsgBox(
        QStringLiteral("Errore nella routine di stampa\nErrore numero: %1\n%2").arg(number).arg(description),
        vb::OKOnly | vb::Critical, QStringLiteral("VaziVezuz"));
}

// The question that offers the PDF of a printout that did not print; a job
// waiting in a queue is cancelled when the PDF is kept, so it never prints twice.
QString offerText(const PrintFailure &failure)
{
    return failure.queuedJob > 0
               ? QStringLiteral(
                     "\n\nAnnullare il lavoro in coda e salvare la stampa come PDF nella cartella Stampe?")
               : QStringLiteral("\n\nSalvare la stampa come PDF nella cartella Stampe?");
}

// A failure of the job as a whole. A printout that was drawn but did not
// reach its printer is offered as a PDF, so that it is not lost.
void reportJobFailure(const PrintFailure &failure)
{
    if (failure.reported)
        return;
    if (failure.unsentPdf.isEmpty()) {
        showPrintError(failure.number, failure.description);
        return;
    }
    const int answer = MsgBox(failure.description + offerText(failure), vb::YesNo | vb::Exclamation,
                              QStringLiteral("VaziVezuz"));
    if (answer != vb::Yes)
        return;
    QString file, error;
    if (!Printer::instance().keepAsPdf(failure, &file, &error))
        showPrintError(failure.number, error);
}

// Focus events held back while a window is drawn without its focus: the
// window's own handlers of leaving a box (look-ups, checks) must not run.
class FocusHeld : public QObject
{
public:
    FocusHeld() { qApp->installEventFilter(this); }
    ~FocusHeld() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        return e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut;
    }
};

// The window's image as a printout shows it: no text selected, no focus frame
// and no text cursor; everything is as it was afterwards.
QImage immagineSenzaScelta(QWidget *window)
{
    struct Scelta {
        QPointer<QLineEdit> box;
        int start, length;
    };
    QList<Scelta> scelte;
    // A box shows its text from its start, as a printed form does, not
    // scrolled to where the cursor was left.
    struct Cursore {
        QPointer<QLineEdit> box;
        int posizione;
    };
    QList<Cursore> cursori;
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        if (e->hasSelectedText()) {
            scelte.append({e, e->selectionStart(), int(e->selectedText().size())});
            e->deselect();
        }
        cursori.append({e, e->cursorPosition()});
        e->setCursorPosition(0);
    }
    QPointer<QWidget> fuoco = QApplication::focusWidget();
    if (fuoco && !window->isAncestorOf(fuoco) && fuoco != window)
        fuoco = nullptr;
    QPointer<QLineEdit> cursore = qobject_cast<QLineEdit *>(fuoco.data());
    const bool solaLettura = cursore && cursore->isReadOnly();
    QImage image;
    {
        const FocusHeld held;
        if (cursore)
            cursore->setReadOnly(true); // no text cursor
        if (fuoco)
            fuoco->clearFocus();
        image = window->grab().toImage();
        if (fuoco)
            fuoco->setFocus(Qt::OtherFocusReason);
        if (cursore)
            cursore->setReadOnly(solaLettura);
    }
    for (const Cursore &c : cursori)
        if (c.box)
            c.box->setCursorPosition(c.posizione);
    for (const Scelta &c : scelte)
        if (c.box)
            c.box->setSelection(c.start, c.length);
    return image;
}

void tellNotice()
{
    const QString notice = Printer::instance().takeNotice();
    if (!notice.isEmpty())
        MsgBox(notice, vb::Information, QStringLiteral("VaziVezuz"));
}

} // namespace

Stampa::Stampa()
{
    CalcolaMargini();
    Printer::instance().setPosition(QPointF(m_offsetX, m_offsetY));
}

void Stampa::CalcolaMargini() const
{
    Printer &p = Printer::instance();
    if (m_misura.fatta && m_misura.paperSize == m_pagina.paperSize &&
        m_misura.orientation == m_pagina.orientation && m_misura.lavoro == p.jobSerial())
        return;
    const PageGeometry g = p.geometry(m_pagina);
    m_misura.fatta = true;
    m_misura.paperSize = m_pagina.paperSize;
    m_misura.orientation = m_pagina.orientation;
    m_misura.lavoro = p.jobSerial();
    m_misura.printable = g.printableMm;
    m_offsetX = float(-g.printableMm.left());
    m_offsetY = float(-g.printableMm.top());
}

void Stampa::usa() const
{
    CalcolaMargini();
    Printer::instance().use(m_stile, m_pagina, m_misura.printable.topLeft());
}

float Stampa::OffsetX() const
{
    CalcolaMargini();
    return m_offsetX;
}

float Stampa::OffsetY() const
{
    CalcolaMargini();
    return m_offsetY;
}

// ---- properties

void Stampa::SpaziaturaLinea(float value)
{
    m_spaziaturaLinea = value < 0 ? 1.0f : value;
}

float Stampa::SpaziaturaLinea() const
{
    return m_spaziaturaLinea;
}

bool Stampa::Fontsize(qint16 points)
{
    if (points <= 0)
        return false;
    m_stile.fontSize = points;
    return true;
}

qint16 Stampa::Fontsize() const
{
    return qint16(std::nearbyint(m_stile.fontSize)); // halves to even
}

void Stampa::FontName(const QString &name)
{
    if (!printerFontFamily(name).isEmpty())
        m_stile.fontName = name.trimmed();
}

QString Stampa::FontName() const
{
    return m_stile.fontName;
}

void Stampa::FontBold(bool on)
{
    m_stile.bold = on;
}

bool Stampa::FontBold() const
{
    return m_stile.bold;
}

void Stampa::FontItalic(bool on)
{
    m_stile.italic = on;
}

bool Stampa::FontItalic() const
{
    return m_stile.italic;
}

void Stampa::FontUnderline(bool on)
{
    m_stile.underline = on;
}

bool Stampa::FontUnderline() const
{
    return m_stile.underline;
}

void Stampa::ForeColor(qint32 rgb)
{
    m_stile.foreColor = (rgb >= 0 && rgb <= 0xFFFFFF) ? rgb : 0;
}

qint32 Stampa::ForeColor() const
{
    return m_stile.foreColor;
}

bool Stampa::PaperSize(qint32 code)
{
    if (!fits16(code) || code <= 0)
        return false;
    m_pagina.paperSize = code;
    return true;
}

qint16 Stampa::PaperSize() const
{
    return qint16(m_pagina.paperSize);
}

bool Stampa::Copies(qint16 n)
{
    if (n < 1)
        return false;
    m_pagina.copies = n;
    return true;
}

qint16 Stampa::Copies() const
{
    return qint16(m_pagina.copies);
}

bool Stampa::PrintQuality(qint32 quality)
{
    if (!fits16(quality) || quality == 0 || quality < -4)
        return false;
    m_pagina.printQuality = quality;
    return true;
}

bool Stampa::ColorMode(qint32 mode)
{
    if (mode != 1 && mode != 2)
        return false;
    m_pagina.colorMode = mode;
    return true;
}

bool Stampa::Orientation(qint32 mode)
{
    if (mode != 1 && mode != 2)
        return false;
    m_pagina.orientation = mode;
    return true;
}

bool Stampa::DrawStyle(qint32 style)
{
    if (style < 0 || style > 6)
        return false;
    m_stile.drawStyle = style;
    return true;
}

bool Stampa::DrawWidth(qint16 pixels)
{
    if (pixels < 1)
        return false;
    m_stile.drawWidth = pixels;
    return true;
}

float Stampa::CurrentX() const
{
    return float(Printer::instance().position().x()) - OffsetX();
}

void Stampa::CurrentX(float x)
{
    Printer &p = Printer::instance();
    p.setPosition(QPointF(x + OffsetX(), p.position().y()));
}

void Stampa::CurrentY(float y)
{
    Printer &p = Printer::instance();
    p.setPosition(QPointF(p.position().x(), y + OffsetY()));
}

float Stampa::CurrentY() const
{
    return float(Printer::instance().position().y()) - OffsetY();
}

qint16 Stampa::FontCount() const
{
    return qint16(std::min<qsizetype>(QFontDatabase::families().size(), std::numeric_limits<qint16>::max()));
}

QString Stampa::Fonts(qint16 iFont) const
{
    const QStringList families = QFontDatabase::families();
    return iFont >= 0 && iFont < families.size() ? families.at(iFont) : QString();
}

float Stampa::PageHeight() const
{
    CalcolaMargini();
    return float(m_misura.printable.height()) - 2 * m_offsetY;
}

float Stampa::PageWidth() const
{
    CalcolaMargini();
    return float(m_misura.printable.width()) - 2 * m_offsetX;
}

qint16 Stampa::Page() const
{
    return qint16(Printer::instance().page());
}

// ---- text

QStringList Stampa::Righe(const QString &testo)
{
    // A tab pasted into a box prints as a blank, wherever it falls: left to
    // the device, one that lands on a tab stop would join its two words.
    const QString text = senzaTab(testo);
    // A multi-line box may hold CR LF, LF or CR: each is one line break.
    QStringList righe;
    qsizetype inizio = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != CR && text.at(i) != LF)
            continue;
        righe.append(text.mid(inizio, i - inizio));
        if (text.at(i) == CR && i + 1 < text.size() && text.at(i + 1) == LF)
            ++i;
        inizio = i + 1;
    }
    if (righe.isEmpty())
        return {text}; // one line keeps its blanks
    righe.append(text.mid(inizio));
    for (QString &r : righe)
        r = trimBlanks(r);
    return righe;
}

void Stampa::MostraErrore(int number, const QString &description)
{
    showPrintError(number, description);
}

void Stampa::printText(Align align, float XPos, float YPos, const QString &Testo, float Rientro,
                       qint16 WidthMax)
{
    Printer &p = Printer::instance();
    // Nothing below changes the settings or the job's measure: handed over once.
    usa();
    const QStringList righe = Righe(Testo);
    const qsizetype n = righe.size() - 1;
    const float h = float(p.lineHeight());
    // A line placed by its left edge needs no width, unless the device keeps it.
    const bool misura = align != Align::Left || p.keepsTextWidths();
    const double proprio = m_stile.fontSize;
    for (qsizetype i = 0; i <= n; ++i) {
        QString line = righe.at(i);
        // A line wider than its room follows the box's rule: smaller, down
        // to what can be read, then marked where it stops; never cut silently.
        bool adattata = false;
        if (WidthMax > 0 && LarghezzaRiga(line) > float(WidthMax)) {
            double punti = proprio;
            line = Disponi(float(WidthMax), line, 1, BoxFit::Shrink, &punti).value(0);
            m_stile.fontSize = punti;
            usa();
            while (!line.isEmpty() && LarghezzaRiga(line) > float(WidthMax))
                line.chop(line.size() > 1 && line.back().isLowSurrogate() ? 2 : 1);
            adattata = true;
        }
        const float w = misura || adattata ? LarghezzaRiga(line) : -1.0f;
        QPointF pos = p.position();
        if (XPos >= 0) {
            const float indent = i == 0 ? Rientro : 0.0f;
            switch (align) {
            case Align::Left:
                pos.setX(XPos + indent + m_offsetX);
                break;
            case Align::Right:
                pos.setX(XPos - indent + m_offsetX - w);
                break;
            case Align::Centre:
                pos.setX(XPos + m_offsetX - w / 2);
                break;
            }
        }
        if (YPos >= 0)
            pos.setY(n == 0 ? YPos + m_offsetY : YPos + m_offsetY + i * h + i * m_spaziaturaLinea);
        PrintTextRun run;
        run.pos = pos;
        run.text = line;
        run.widthMm = w;
        run.heightMm = h;
        run.align = align == Align::Left    ? PrintAlign::Left
                    : align == Align::Right ? PrintAlign::Right
                                            : PrintAlign::Centre;
        PrintFailure failure;
        const bool stampata = p.printLine(run, &failure);
        if (adattata) {
            m_stile.fontSize = proprio;
            usa();
        }
        if (!stampata) {
            if (!failure.reported)
                MostraErrore(failure.number, failure.description);
            return;
        }
    }
}

void Stampa::PrintLeft(float XPos, float YPos, const QString &Testo, float Rientro, qint16 WidthMax)
{
    printText(Align::Left, XPos, YPos, Testo, Rientro, WidthMax);
}

void Stampa::PrintRight(float XPos, float YPos, const QString &Testo, float Rientro, qint16 WidthMax)
{
    printText(Align::Right, XPos, YPos, Testo, Rientro, WidthMax);
}

void Stampa::PrintCentre(float XPos, float YPos, const QString &Testo, qint16 WidthMax)
{
    printText(Align::Centre, XPos, YPos, Testo, 0, WidthMax);
}

QStringList Stampa::ADisposizione(const QString &testo, float larghezza, int righeMax, bool spezza,
                                  bool *tutto)
{
    QStringList out;
    *tutto = true;
    const auto sta = [&](const QString &riga) { return LarghezzaRiga(riga) <= larghezza; };
    const auto piena = [&] {
        if (out.size() < righeMax)
            return false;
        *tutto = false;
        return true;
    };
    for (const QString &paragrafo : Righe(testo)) {
        if (piena())
            return out;
        if (sta(paragrafo)) { // as it is, blanks and all
            out.append(paragrafo);
            continue;
        }
        // A line keeps the text's own blanks; it breaks at a run of blanks, which goes.
        qsizetype inizio = 0;
        while (inizio < paragrafo.size() && paragrafo.at(inizio) == u' ')
            ++inizio;
        if (inizio == paragrafo.size()) {
            out.append(QString());
            continue;
        }
        while (inizio < paragrafo.size()) {
            if (piena())
                return out;
            // The longest run of whole words from `inizio` that fits.
            qsizetype fine = inizio;
            for (qsizetype i = inizio; i <= paragrafo.size(); ++i) {
                if (i < paragrafo.size() && paragrafo.at(i) != u' ')
                    continue;
                if (i > inizio && paragrafo.at(i - 1) != u' ' && sta(paragrafo.mid(inizio, i - inizio)))
                    fine = i;
                else if (i > inizio && paragrafo.at(i - 1) != u' ')
                    break;
            }
            if (spezza && fine > inizio && fine < paragrafo.size()) {
                // The next word is broken anyway when it is wider than a
                // line: it starts here, at the end of this line.
                qsizetype da = fine;
                while (da < paragrafo.size() && paragrafo.at(da) == u' ')
                    ++da;
                qsizetype a = da;
                while (a < paragrafo.size() && paragrafo.at(a) != u' ')
                    ++a;
                if (da < a && !sta(paragrafo.mid(da, a - da))) {
                    qsizetype e = a - 1;
                    while (e > da && !sta(paragrafo.mid(inizio, e - inizio)))
                        --e;
                    if (e > da && paragrafo.at(e).isLowSurrogate())
                        --e;
                    if (e > da)
                        fine = e;
                }
            }
            if (fine == inizio) {
                // One word wider than the box.
                qsizetype parola = inizio;
                while (parola < paragrafo.size() && paragrafo.at(parola) != u' ')
                    ++parola;
                if (!spezza) {
                    *tutto = false;
                    fine = parola;
                } else {
                    fine = parola - 1;
                    while (fine > inizio + 1 && !sta(paragrafo.mid(inizio, fine - inizio)))
                        --fine;
                    if (fine < paragrafo.size() && paragrafo.at(fine).isLowSurrogate())
                        --fine;
                    // A character wider than the line still takes a line of its own.
                    if (fine <= inizio)
                        fine = inizio + (paragrafo.at(inizio).isHighSurrogate() ? 2 : 1);
                }
            }
            out.append(paragrafo.mid(inizio, fine - inizio));
            inizio = fine;
            while (inizio < paragrafo.size() && paragrafo.at(inizio) == u' ')
                ++inizio;
        }
    }
    return out;
}

QStringList Stampa::Riempite(const QString &testo, float larghezza)
{
    QStringList out;
    for (const QString &paragrafo : Righe(testo)) {
        qsizetype inizio = 0;
        do {
            while (inizio < paragrafo.size() && paragrafo.at(inizio) == u' ')
                ++inizio;
            // As many characters as the line holds, one at least.
            qsizetype fine = inizio;
            while (fine < paragrafo.size()) {
                const qsizetype dopo = fine + (paragrafo.at(fine).isHighSurrogate() ? 2 : 1);
                if (fine > inizio && LarghezzaRiga(paragrafo.mid(inizio, dopo - inizio)) > larghezza)
                    break;
                fine = dopo;
            }
            out.append(trimBlanks(paragrafo.mid(inizio, fine - inizio)));
            inizio = fine;
        } while (inizio < paragrafo.size());
    }
    return out;
}

bool Stampa::StaNelBox(const PrintStyle &stile, float Larghezza, float Altezza, const QString &Testo)
{
    Printer &p = Printer::instance();
    // Every drawing object hands its own face over before it draws: this one is given back all the same.
    const PrintStyle prima = p.settings();
    static_cast<PrintStyle &>(p.settings()) = stile;
    const int righeMax = std::max(int(Altezza / float(p.lineHeight())), 1);
    bool tutto = false;
    const qsizetype righe =
        ADisposizione(Testo, std::max(Larghezza, 0.0f), std::numeric_limits<int>::max(), true, &tutto).size();
    static_cast<PrintStyle &>(p.settings()) = prima;
    return righe <= righeMax;
}

QStringList Stampa::Disponi(float w, const QString &Testo, int righeMax, BoxFit Adatta, double *punti) const
{
    const double proprio = m_stile.fontSize;
    const auto misura = [&](double p) {
        m_stile.fontSize = p;
        usa();
    };
    // Nothing prints smaller than can be read, whatever size was asked.
    const double inizio = std::max(proprio, kPuntiMinimi);
    misura(inizio);
    *punti = inizio;
    constexpr int senzaLimite = std::numeric_limits<int>::max();
    bool tutto = false;
    QStringList righe;
    // The last line keeps whole words where it can, then the mark.
    const auto segna = [&] {
        const QString segno(QChar(0x2026));
        QString ultima = righe.at(righeMax - 1);
        while (!ultima.isEmpty() && LarghezzaRiga(ultima + segno) > w)
            ultima.chop(ultima.size() > 1 && ultima.back().isLowSurrogate() ? 2 : 1);
        righe[righeMax - 1] = trimBlanks(ultima) + segno;
        righe.resize(righeMax);
    };
    if (Adatta == BoxFit::Mark) {
        // A description keeps its size; what does not fit is marked as cut.
        // A word of it longer than its line prints smaller, as large as lets
        // it stand whole, down to the smallest size.
        const QStringList parole =
            Testo.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const auto stanno = [&] {
            return std::all_of(parole.cbegin(), parole.cend(),
                               [w](const QString &p) { return LarghezzaRiga(p) <= w; });
        };
        if (!stanno()) {
            double basso = kPuntiMinimi, alto = inizio;
            while (alto - basso > 0.25) {
                const double prova = std::floor((basso + alto) / 2 * 4) / 4;
                misura(prova);
                (stanno() ? basso : alto) = prova;
            }
            misura(basso);
            // A word too long even at the smallest size breaks at the
            // description's own size, as any line does.
            if (stanno())
                *punti = basso;
            else
                misura(inizio);
        }
        righe = ADisposizione(Testo, w, senzaLimite, true, &tutto);
        if (righe.size() > righeMax)
            segna();
    } else {
        // An identifier is one line while it can be read.
        const int intere = Adatta == BoxFit::Identificativo ? 1 : righeMax;
        righe = ADisposizione(Testo, w, intere, false, &tutto);
        if (!tutto) {
            // Whole words at the largest size, in steps of a quarter point,
            // that lets them fit; never below what can be read.
            misura(kPuntiMinimi);
            ADisposizione(Testo, w, intere, false, &tutto);
            double basso = kPuntiMinimi;
            if (tutto) {
                double alto = inizio;
                while (alto - basso > 0.25) {
                    const double prova = std::floor((basso + alto) / 2 * 4) / 4;
                    misura(prova);
                    bool sta = false;
                    ADisposizione(Testo, w, intere, false, &sta);
                    (sta ? basso : alto) = prova;
                }
                misura(basso);
                righe = ADisposizione(Testo, w, intere, false, &tutto);
            } else {
                // A word longer than its line even at the smallest size (an
                // operation number, an IBAN) breaks at the line's end.
                righe = ADisposizione(Testo, w, senzaLimite, true, &tutto);
                // Whole words need more lines than the box has: every line
                // is filled to its end, words broken there, before anything
                // is cut.
                if (righe.size() > righeMax)
                    righe = Riempite(Testo, w);
                if (righe.size() > righeMax)
                    segna(); // too long even so: readable, and marked as cut
            }
            *punti = basso;
        }
    }
    misura(proprio);
    return righe;
}

int Stampa::RigheBox(float Larghezza, const QString &Testo, int RigheMax, BoxFit Adatta) const
{
    usa();
    double punti = 0;
    int n = 0;
    for (const QString &riga :
         Disponi(std::max(Larghezza, 0.0f), Testo, std::max(RigheMax, 1), Adatta, &punti))
        if (!riga.isEmpty())
            ++n;
    return n;
}

float Stampa::PassoRiga() const
{
    usa();
    return float(Printer::instance().lineHeight()) + m_spaziaturaLinea;
}

int Stampa::PrintBox(float XPos, float YPos, float Larghezza, const QString &Testo, BoxAlign Allinea,
                     int RigheMax, BoxFit Adatta)
{
    Printer &p = Printer::instance();
    usa();
    // Never past the printable width of the page.
    const float destra = std::min(XPos + std::max(Larghezza, 0.0f), PageWidth());
    const float w = std::max(destra - XPos, 0.0f);
    const double proprio = m_stile.fontSize;
    double punti = proprio;
    const QStringList righe = Disponi(w, Testo, std::max(RigheMax, 1), Adatta, &punti);
    m_stile.fontSize = punti;
    usa();
    const float h = float(p.lineHeight());
    int stampate = 0;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        QString line = righe.at(i);
        while (!line.isEmpty() && LarghezzaRiga(line) > w)
            line.chop(line.size() > 1 && line.back().isLowSurrogate() ? 2 : 1);
        if (line.isEmpty())
            continue;
        const float lw = LarghezzaRiga(line);
        float x = XPos;
        if (Allinea == BoxAlign::Right)
            x = destra - lw;
        else if (Allinea == BoxAlign::Centre)
            x = XPos + (w - lw) / 2;
        PrintTextRun run;
        run.pos = QPointF(x + m_offsetX, YPos + m_offsetY + float(i) * (h + m_spaziaturaLinea));
        run.text = line;
        run.widthMm = lw;
        run.heightMm = h;
        run.align = Allinea == BoxAlign::Left    ? PrintAlign::Left
                    : Allinea == BoxAlign::Right ? PrintAlign::Right
                                                 : PrintAlign::Centre;
        PrintFailure failure;
        if (!p.printLine(run, &failure)) {
            if (!failure.reported)
                MostraErrore(failure.number, failure.description);
            break;
        }
        stampate = int(i) + 1;
    }
    m_stile.fontSize = proprio;
    return stampate;
}

int Stampa::PrintRiquadro(float XPos, float YPos, float Larghezza, float Altezza, const QString &Testo,
                          BoxAlign Allinea, BoxFit Adatta)
{
    usa();
    const float w = std::max(std::min(XPos + std::max(Larghezza, 0.0f), PageWidth()) - XPos, 0.0f);
    const double proprio = m_stile.fontSize;
    const auto righeA = [&](double punti) {
        m_stile.fontSize = punti;
        usa();
        const float passo = float(Printer::instance().lineHeight()) + m_spaziaturaLinea;
        return std::max(int((Altezza + m_spaziaturaLinea) / passo), 1);
    };
    // The largest size, in half points, whose lines hold the whole words.
    double punti = std::max(proprio, kPuntiMinimi);
    for (;; punti -= 0.5) {
        punti = std::max(punti, kPuntiMinimi);
        bool tutto = false;
        ADisposizione(Testo, w, righeA(punti), false, &tutto);
        if (tutto || punti <= kPuntiMinimi)
            break;
    }
    const int righe = righeA(punti);
    const int n = PrintBox(XPos, YPos, Larghezza, Testo, Allinea, righe, Adatta);
    m_stile.fontSize = proprio;
    usa();
    return n;
}

float Stampa::TextWidth(const QString &sText) const
{
    usa();
    if (!sText.contains(CR) && !sText.contains(LF))
        return LarghezzaRiga(senzaTab(sText));
    float widest = 0;
    for (const QString &riga : Righe(sText))
        widest = std::max(widest, LarghezzaRiga(riga));
    return widest;
}

float Stampa::LarghezzaRiga(const QString &riga)
{
    return float(std::max(0.0, Printer::instance().textWidth(riga)));
}

float Stampa::TextHeight(const QString &sText) const
{
    usa();
    return float(Printer::instance().lineHeight() * double(Righe(sText).size()));
}

// ---- shapes and pictures

void Stampa::PrintShape(float StartX, float StartY, float ObjWidth, float ObjHeight, float Rounded)
{
    Printer &p = Printer::instance();
    usa();
    const float X0 = StartX + m_offsetX;
    const float Y0 = StartY + m_offsetY;
    const float W = ObjWidth;
    const float H = ObjHeight;
    PrintFailure failure;
    auto failed = [&failure] {
        if (!failure.reported)
            MostraErrore(failure.number, failure.description);
    };
    if (Rounded <= 0) {
        if (!p.rect(QRectF(X0, Y0, W, H), &failure))
            return failed();
    } else {
        const float m = W < H ? W : H;
        const float r = Rounded > m / 2 ? m / 2 : Rounded;
        using P = QPointF;
        // Clockwise from the top-left, each piece starting where the last ends.
        const bool ok = p.line(P(X0 + r, Y0), P(X0 + W - r, Y0), &failure) &&
                        p.arc(P(X0 + W - r, Y0 + r), r, 0, PI / 2, &failure) &&
                        p.line(P(X0 + W, Y0 + r), P(X0 + W, Y0 + H - r), &failure) &&
                        p.arc(P(X0 + W - r, Y0 + H - r), r, 3 * PI / 2, 2 * PI, &failure) &&
                        p.line(P(X0 + W - r, Y0 + H), P(X0 + r, Y0 + H), &failure) &&
                        p.arc(P(X0 + r, Y0 + H - r), r, PI, 3 * PI / 2, &failure) &&
                        p.line(P(X0, Y0 + H - r), P(X0, Y0 + r), &failure) &&
                        p.arc(P(X0 + r, Y0 + r), r, PI / 2, PI, &failure);
        if (!ok)
            return failed();
    }
    p.setPosition(QPointF(X0 + W, Y0 + H));
}

void Stampa::PrintPicture(float StartX, float StartY, const QWidget *objPicture, float Height, float Width)
{
    PrintPicture(StartX, StartY, pictureOf(objPicture), Height, Width);
}

void Stampa::PrintPicture(float StartX, float StartY, const QImage &picture, float Height, float Width)
{
    Printer &p = Printer::instance();
    usa();
    const QPointF position = p.position();
    QSizeF size = ownSizeMm(picture);
    if (Height > 0 && Width > 0)
        size = QSizeF(Width, Height);
    else if (Height == 0 && Width > 0)
        size.setWidth(Width);
    else if (Height > 0 && Width == 0)
        size.setHeight(Height);
    PrintFailure failure;
    if (!p.picture(QRectF(QPointF(StartX + m_offsetX, StartY + m_offsetY), size), picture, &failure)) {
        if (!failure.reported)
            MostraErrore(failure.number, failure.description);
    }
    p.setPosition(position);
}

// ---- job

void Stampa::Titolo(const QString &titolo)
{
    Printer::instance().setJobTitle(titolo);
}

bool Stampa::EndDoc()
{
    PrintFailure failure;
    const bool ok = Printer::instance().endDoc(&failure);
    // The next printout starts from the defaults.
    m_stile = PrintStyle();
    m_pagina = PageSetup();
    if (!ok)
        reportJobFailure(failure);
    else
        tellNotice();
    return ok;
}

void Stampa::NewPage()
{
    usa();
    PrintFailure failure;
    if (!Printer::instance().newPage(&failure) && !failure.reported)
        MostraErrore(failure.number, failure.description);
}

void Stampa::KillDoc()
{
    Printer::instance().killDoc();
    m_stile = PrintStyle();
    m_pagina = PageSetup();
}

// ---- page set-up

Impaginazione ImpostaPagina(Stampa &objStampa, Orientamento orientamento)
{
    objStampa.PrintQuality(-3);
    objStampa.PaperSize(9);
    if (orientamento == Orientamento::Verticale)
        objStampa.Orientation(1);
    Impaginazione result;
    result.MargineSinistro = 15;
    result.LarghezzaUtile = objStampa.PageWidth() - 15 - result.MargineSinistro;
    return result;
}

void ImpostaPagina(std::unique_ptr<Stampa> &objStampa, float &MargineSinistro, float &LarghezzaUtile,
                   Orientamento orientamento)
{
    if (!objStampa)
        objStampa = std::make_unique<Stampa>();
    const Impaginazione pagina = ImpostaPagina(*objStampa, orientamento);
    MargineSinistro = pagina.MargineSinistro;
    LarghezzaUtile = pagina.LarghezzaUtile;
}

// ---- a window as shown

bool printWindow(QWidget *window, const QString &title)
{
    if (!window)
        return false;
    Printer &p = Printer::instance();
    PrintFailure failure;
    if (p.jobOpen() && !p.endDoc(&failure) && !failure.reported) {
        showPrintError(failure.number, failure.description);
        return false;
    }
    const QImage image = immagineSenzaScelta(window);
    // A4 portrait with the default faces, whatever the printout before.
    const PageGeometry g = p.geometry(PageSetup());
    const QRectF printable = g.printableMm;
    p.use(PrintStyle(), PageSetup(), printable.topLeft());
    // Inside the page's margins, where every printer prints.
    constexpr double margine = 10; // mm
    const QRectF area =
        QRectF(QPointF(0, 0), g.paperMm).adjusted(margine, margine, -margine, -margine) & printable;
    // Screen size at 96 dpi, scaled down to fit the area.
    QSizeF size(window->width() * 25.4 / 96, window->height() * 25.4 / 96);
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    failure = PrintFailure();
    p.setJobTitle(title);
    if (!p.picture(QRectF(area.topLeft() - printable.topLeft(), size), image, &failure) ||
        !p.endDoc(&failure)) {
        p.killDoc();
        reportJobFailure(failure);
        return false;
    }
    tellNotice();
    return true;
}
