#pragma once
// The certificate layout editor: a blank surface on which the 23 values of
// a request stand as labels. The operator drags them with the left button
// (held inside the surface), "Salva" stores their places in the window's
// layout table, "Stampa" prints the surface as shown without the button
// bar, "Chiudi" closes. frmUtility (table Flag) and frmUtility1 (Flag1)
// are the two configurations.
#include <QHash>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QStringList>

#include "Form.h"
#include "LayoutCertificato.h"

class QScrollArea;

class FinestraLayout : public Form
{
    Q_OBJECT
public:
    // `tabella` of Coordinate.mdb; the surface is 15255 twips wide and
    // `altezza` twips high.
    FinestraLayout(const QString &nome, const QString &tabella, int altezza, QWidget *parent = nullptr);

    ControlArray<QLabel> Label;      // Label(1) .. Label(23), named "Label1" ..
    QPushButton *Command3 = nullptr; // "Stampa"
    QPushButton *Command1 = nullptr; // "Salva"
    QPushButton *Command2 = nullptr; // "Chiudi"
    QWidget *Picture1 = nullptr;     // the button bar
    QWidget *superficie() const { return m_superficie; }

    // What the certificate buttons do: every label to its stored place, the
    // request's values as captions (index = box of the request), the window
    // shown at the top-left corner. False when the layout could not be read
    // (the operator has been told; labels not reached keep what they had).
    bool mostraRichiesta(const QStringList &caselle);

    // Places of the labels now, in the order of layout::etichette(), twips.
    QList<layout::Posizione> posizioni() const;
    void posiziona(int label, int topTwips, int leftTwips);

    // The three buttons.
    bool salva();
    bool stampa();
    void chiudi();

    const QString &tabella() const { return m_tabella; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls(int altezza);
    void createConnections();
    // Sizes a label to show its whole caption: see the definition.
    void adatta(const layout::Etichetta &e);

    QString m_tabella;
    QWidget *m_superficie = nullptr;
    QScrollArea *m_scorrimento = nullptr;
    QPoint m_grab;     // twips, where the last label was pressed
    int m_margine = 0; // no border: labels may touch the edges
    // Pixels a label was moved left of its place to show a word wider than
    // it with its right edge kept (a label aligned to the right).
    QHash<int, int> m_spostamento;
};
