#pragma once
// The small window that says what a printout waits for from the print
// service. While it is up the windows keep drawing, and the operator's clicks
// and keys are dropped as they come: none waits to run once the wait is over,
// so a print button pressed again never prints a second time. A window marked
// with rispondeDuranteLaStampa (a printout's "Annulla") takes its input at
// once.
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QObject;
class QWidget;

class PrintWait
{
public:
    // The window shows once the wait has lasted showAfterMs (0: at once), so
    // that a service that answers at once shows nothing.
    PrintWait(const QString &text, int showAfterMs);
    ~PrintWait();
    PrintWait(const PrintWait &) = delete;
    PrintWait &operator=(const PrintWait &) = delete;

    // Called while the service is awaited: draws the windows, drops the
    // operator's input, and shows the window when it is due. Nothing without
    // a widget application.
    void tick();
    // tick() as a call for the print service; empty without a widget application.
    std::function<void()> callback();

    // The window (and what it holds) answers its input during a wait.
    static void rispondeDuranteLaStampa(QWidget *window);

private:
    QString m_text;
    int m_showAfterMs;
    QElapsedTimer m_since;
    std::unique_ptr<QLabel> m_label;
    std::unique_ptr<QObject> m_filtro;
    bool m_cursor = false;
    bool m_ticked = false;
};

// One print request at a time, on every printer (a queue, the PDF printer, a
// test's recorder): the clicks and keys aimed at the windows that were open
// when a job began are dropped while it is open, and those the system queued
// meanwhile are dropped when it ends, never run as a second request. For a
// double click's time after the end the second press of a double click and
// a Return, Enter or Space on a button are dropped too: a print button
// pressed twice, or clicked then Return, prints once. Windows opened during
// the job (a question, a message) and those marked rispondeDuranteLaStampa
// take their input. The printer calls these; nothing without a widget
// application.
namespace unarichiesta {
void lavoroIniziato();
void lavoroFinito();

// A request that is no print job (a document filled for the word
// processor) held as one while it lives.
class Richiesta
{
public:
    Richiesta() { lavoroIniziato(); }
    ~Richiesta() { lavoroFinito(); }
    Richiesta(const Richiesta &) = delete;
    Richiesta &operator=(const Richiesta &) = delete;
};
} // namespace unarichiesta
