#pragma once
// The application object, and the one guard at the event boundary: no
// exception leaves an event handler, a close, a timer or a queued call.
// What reaches the guard is told to the operator and the program goes on;
// a window whose archive cannot be read closes after saying so, and the
// other windows keep what was typed. It also gives every control the
// program makes the behaviour all of them share (ControlliComuni).
#include <QApplication>

class Applicazione : public QApplication
{
public:
    Applicazione(int &argc, char **argv);

    // Delivers the event; an exception thrown while it was handled is
    // reported and the event counts as not handled. A close event whose
    // handler failed keeps the window open, except when the window's own
    // archive cannot be read.
    bool notify(QObject *receiver, QEvent *event) override;

    // How many exceptions the guard caught since the start (tests).
    static int erroriIntercettati();
};

// A window whose archive `file` was found unreadable while it read its
// records: it closes once the handler that met it has unwound, without
// writing into that archive, so no empty list stands as if the archive
// were empty. Until then it is not shown (Form::mostraDavanti).
void chiudiPerArchivioIlleggibile(QWidget *window, const QString &file);
bool inChiusuraPerArchivioIlleggibile(QWidget *window);
