#pragma once
// Building blocks of the dossier window's tabs: the control arrays the tabs
// fill, and a panel that lays out captioned boxes on a grid.
#include <QFrame>
#include <QString>
#include <QStringList>

#include "Form.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The control arrays of the dossier window, filled by its tabs. The memo
// members of txtFields (42, 89) are several-line boxes: txtFieldsMemo.
struct PraticaControlli {
    ControlArray<QLineEdit> txtFields;
    ControlArray<QPlainTextEdit> txtFieldsMemo;
    ControlArray<QCheckBox> chkFields;
    ControlArray<QLabel> lblLabels;
};

// A panel ("Picture1" ...) whose boxes stand on a grid, each with its
// caption above it. Rows and columns are the panel's own logical cells.
class PannelloPratica : public QFrame
{
public:
    PannelloPratica(const QString &name, const QString &titolo, QWidget *parent);

    QLineEdit *casella(const QString &name, const QString &caption, int riga, int colonna, int span = 1);
    QLineEdit *txtField(PraticaControlli &c, int index, const QString &caption, int riga, int colonna,
                        int span = 1);
    // A memo box: several lines, Enter starts a new one, Tab moves on.
    QPlainTextEdit *memo(const QString &name, const QString &caption, int riga, int colonna, int span,
                         int righe);
    QPlainTextEdit *txtFieldMemo(PraticaControlli &c, int index, const QString &caption, int riga,
                                 int colonna, int span, int righe);
    QComboBox *combo(const QString &name, const QString &caption, const QStringList &voci, int riga,
                     int colonna, int span = 1);
    QCheckBox *check(const QString &name, const QString &caption, int riga, int colonna, int span = 1);
    QPushButton *bottone(const QString &name, const QString &caption, int riga, int colonna, int span = 1);
    // The small picture buttons beside the town boxes.
    QPushButton *bottoneCerca(const QString &name, const QString &tooltip, int riga, int colonna);
    QLabel *nota(PraticaControlli &c, int index, const QString &testo, int riga, int colonna, int span);
    void aggiungi(QWidget *w, int riga, int colonna, int span = 1);

private:
    void didascalia(const QString &caption, int riga, int colonna, int span);
    QGridLayout *m_griglia;
};

// The light yellow of the boxes the car-tax entries need.
void coloraObbligatoria(QWidget *box);
