#pragma once
// The small window that says what a printout waits for from the print
// service. While it is up the windows keep drawing; the operator's clicks and
// keys wait until it is over, so that none is lost and none runs twice.
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QLabel;

class PrintWait
{
public:
    // The window shows once the wait has lasted showAfterMs (0: at once), so
    // that a service that answers at once shows nothing.
    PrintWait(const QString &text, int showAfterMs);
    ~PrintWait();
    PrintWait(const PrintWait &) = delete;
    PrintWait &operator=(const PrintWait &) = delete;

    // Called while the service is awaited: draws the windows, and shows the
    // window when it is due. Nothing without a widget application.
    void tick();
    // tick() as a call for the print service; empty without a widget application.
    std::function<void()> callback();

private:
    QString m_text;
    int m_showAfterMs;
    QElapsedTimer m_since;
    std::unique_ptr<QLabel> m_label;
    bool m_cursor = false;
};
