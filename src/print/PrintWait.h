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
