#pragma once
// A post-it note: one window per note, kept in its Postit record (text,
// colour, position and size). Closed by the operator it is hidden for good.
#include <QColor>
#include <QRect>
#include <QVariant>
#include <memory>

#include "Form.h"

class QPlainTextEdit;
class QTimer;
class Recordset;

class frmPost : public Form
{
    Q_OBJECT
public:
    // `note`: the notes' record set, kept by their archive; once it is gone
    // the window writes nothing. `owner`: the window the note stays above
    // (none: a window on its own).
    explicit frmPost(std::weak_ptr<Recordset> note, QWidget *owner = nullptr);

    // Takes the note's number, loads the note and shows the window.
    // False when the note is not in the table (the window then closes).
    bool Lancia(const QVariant &vcod);
    // Closes the window by program: the note stays visible.
    void Chiudi();

    int codice() const { return m_codice; }
    // Text typed that could not be stored yet (a full disk, an archive that
    // cannot be written): kept in the window and tried again.
    bool testoDaSalvare() const { return m_testoCambiato; }
    // Tries to store that text now; true when nothing is left unstored.
    // `perche`: why it failed.
    bool salvaTesto(QString *perche = nullptr);
    QColor colore() const { return m_colore; }
    // The note windows open now, in the order they were shown.
    static QList<frmPost *> aperte();

    QPlainTextEdit *Text1 = nullptr; // nota

protected:
    void closeEvent(QCloseEvent *e) override;
    bool queryUnload() override;
    void resizeEvent(QResizeEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void createControls();
    void applicaColore(const QColor &c);
    void Text1_LostFocus();
    void Text1_RightClick();
    // Writes the note's fields when its record is still there. False when
    // the write failed (`m_errore` says why); what was typed stays.
    bool salva(bool testo, bool aspetto, bool nascondi);
    // A failed store of the text: said once, then tried again by itself.
    void testoNonSalvato();

    std::weak_ptr<Recordset> m_note;
    int m_codice = 0;
    // Position and size as stored, kept while the window stays where they put it.
    QRect m_twips;
    bool m_testoCambiato = false;
    QColor m_colore;
    bool m_perProgramma = false;
    QString m_errore;
    // The operator was told that the text is not stored yet.
    bool m_avvisato = false;
    QTimer *m_riprova = nullptr;
};
