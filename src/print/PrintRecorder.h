#pragma once
// A printer for tests: records every text, line, rectangle, arc and picture
// with its place on the paper in millimetres, its page and the settings it
// was drawn with. It behaves as a printer with the unprintable margins it is
// given for portrait paper (none unless told), turned with a landscape page.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include "Printer.h"

struct PrintItem {
    enum Kind { Text, Line, Rect, Arc, Picture };
    Kind kind = Text;
    int page = 1;
    // mm from the paper's top-left edge: top-left of a text line, rectangle or
    // picture; start of a line; centre of an arc.
    double xMm = 0;
    double yMm = 0;
    double wMm = 0;  // text width, rectangle/picture width
    double hMm = 0;  // text line height, rectangle/picture height
    double x2Mm = 0; // end of a line
    double y2Mm = 0;
    double radiusMm = 0; // arc, angles in radians counter-clockwise, 0 pointing right
    double startAngle = 0;
    double endAngle = 0;
    // Position in printer coordinates (origin at the printable area).
    double printerX = 0;
    double printerY = 0;
    QString text;
    PrintAlign align = PrintAlign::None;
    QString fontName;   // as set ("Arial")
    QString fontFamily; // as drawn ("Liberation Sans")
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    qint32 color = 0;
    int drawStyle = 0;
    int drawWidth = 0;
    double lineWidthMm = 0; // on paper
    QSize pictureSize;      // pixels of the picture drawn
    QImage picture;         // the picture itself
};

struct RecordedJob {
    QList<PrintItem> items;
    int pages = 1;
    bool ended = false;       // EndDoc
    bool killed = false;      // KillDoc
    PrinterSettings settings; // when the job began
    QString title;            // the printout's name
    QString jobName;          // the job's name: the printout's and its time
};

class PrintRecorder : public PrintDevice
{
public:
    PrintRecorder() = default;
    ~PrintRecorder() override;
    // Unprintable margins of the simulated printer on portrait paper, mm.
    void setMargins(double left, double top, double right, double bottom);
    // The n-th drawing call from now (1 = the next) fails with this description.
    void failAt(int n, const QString &description = QStringLiteral("Errore simulato"));

    // Every job, the open one last.
    const QList<RecordedJob> &jobs() const { return m_jobs; }
    // Every item of every job, in drawing order.
    QList<PrintItem> items() const;
    QList<PrintItem> texts() const;
    QStringList textStrings() const;
    // First text item whose text is exactly this; nullptr when none.
    const PrintItem *findText(const QString &text) const;
    void clear();

    // PrintDevice
    PageGeometry geometry(const PrinterSettings &s) override;
    bool beginJob(const PrinterSettings &s, const PrintJobName &name, QString *error) override;
    bool newPage(const PrinterSettings &s, QString *error) override;
    bool drawText(const PrintTextRun &run, const PrinterSettings &s, QString *error) override;
    bool drawLine(QPointF from, QPointF to, const PrinterSettings &s, QString *error) override;
    bool drawArc(QPointF centre, double radius, double startAngle, double endAngle, const PrinterSettings &s,
                 QString *error) override;
    bool drawRect(const QRectF &rect, const PrinterSettings &s, QString *error) override;
    bool drawPicture(const QRectF &rect, const QImage &picture, const PrinterSettings &s,
                     QString *error) override;
    bool endJob(QString *error) override;
    void abortJob() override;
    bool keepsTextWidths() const override { return true; }

private:
    bool failing(QString *error);
    PrintItem item(PrintItem::Kind kind, QPointF printerPos, const PrinterSettings &s) const;
    void add(const PrintItem &item);

    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_failIn = 0;
    QString m_failText;
    QList<RecordedJob> m_jobs;
    bool m_open = false;
};

// A recorder installed for its lifetime on a printer with the default settings:
//     ScopedPrintRecorder rec; ...print...; rec.findText("Spett.le")->xMm
class ScopedPrintRecorder : public PrintRecorder
{
public:
    ScopedPrintRecorder()
    {
        Printer::instance().restoreDefaults();
        Printer::instance().setRecorder(this);
    }
    ~ScopedPrintRecorder() override { Printer::instance().restoreDefaults(); }
};
