#pragma once
// The data-bound grid: columns with caption, field, format, width, visible
// and locked; the current row follows the data control and the other way
// round. Rows are read as they are shown. Tab leaves the grid as it leaves
// a box.
#include <QTableView>
#include <memory>

class DataControl;
class QPainter;

struct GridColumn {
    QString caption;
    QString field;
    QString format; // e.g. "#,##0.00", "dd/mm/yyyy"; empty = as CStr gives it
    int widthTwips = 1500;
    bool visible = true;
    bool locked = true;
    // A column of whole numbers: the largest number it holds, which it is
    // made wide enough to show; 0: the largest its field's type holds.
    qint64 massimo = 0;
};

// What a grid cell `larghezza` pixels wide shows of `testo` in `font`: the
// text, cut at the edge, except a number (an amount, a count) too wide for
// it, which fills the cell with "#" so that it never reads as another figure
// (its tooltip shows it whole).
QString testoMostratoInCella(const QString &testo, const QFont &font, int larghezza);
// Draws what a cell shows of `testo` (testoMostratoInCella) in `font`, one
// line within `r`, as QPainter::drawText draws it with `allineamento`. Each
// text is laid out once for the font and kept for the next paint.
void disegnaTestoInCella(QPainter *p, const QFont &font, const QRect &r, Qt::Alignment allineamento,
                         const QString &testo);

class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataControl *dc);
    DataControl *dataSource() const;

    // Without explicit columns the grid shows every field, headed by its name.
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const;
    // Every column narrower than its caption is widened to show the caption
    // whole, as the header measures it in its own font.
    void widenToCaptions();
    // A column to change in place; rebind() applies the change.
    GridColumn &column(int index);
    int columnCount() const;
    // Cell edits write the record when allowed (not locked, AllowUpdate).
    void setAllowUpdate(bool allow);
    bool allowUpdate() const;

    // Re-reads the rows from the data control's recordset.
    void rebind();
    // Every row of the recordset. The grid shows the first rows of a source
    // read in table order before counting the rest; this counts them.
    int rowCountShown() const;
    QString cellText(int row, int col) const;
    // A row named as the operator reads it: the texts of its first shown
    // columns that hold one, joined by " - "; empty for no row.
    QString descrizioneRiga(int row) const;

    // The current cell (Row, Col) and its text; setText writes the current
    // cell as a cell edit does (when the column may be written).
    int row() const;
    int col() const;
    void setCol(int col);
    QString text() const;
    bool setText(const QString &text);

    // Typed characters never choose a row: a key meant for a box would
    // otherwise leave the record on screen for the first row that begins
    // with it. Only arrows, the mouse and the data control move.
    void keyboardSearch(const QString &search) override;

Q_SIGNALS:
    void headClick(int colIndex);
    void rowColChange();
    void dblClick();

protected:
    // A click on the row that was current before a new record was started
    // leaves the new record as a click on any other row does.
    void mousePressEvent(QMouseEvent *event) override;
    // Each paint shows what another program committed since the last one.
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;

private:
    bool adding() const;
    void applyColumns();
    int larghezzaNumeri(const GridColumn &c) const;
    void syncFromData();
    void rowChosen(int row);
    void dopoNuoveRighe();

    struct Impl;
    std::unique_ptr<Impl> d;
};
