#pragma once
// Long work on an archive as it is opened (its indexes built, its structure
// brought up to date), told as it goes to whoever shows it: the start-up
// shows a window, so that minutes of work never pass with nothing on screen.
#include <QElapsedTimer>
#include <QString>
#include <functional>

struct sqlite3;

namespace avanzamento {

// `cosa`: what is being done, in Italian; `fatti` of `totale` steps done.
// Called when the work begins (0), at each step, again while a long step
// runs (a window keeps drawing), and when it ends (`fatti` == `totale`).
using Ricevente = std::function<void(const QString &cosa, int fatti, int totale)>;

// The one receiver of the process (none: nobody is told). Returns the one before.
Ricevente imposta(Ricevente r);

// One piece of long work on a connection, told from its construction to
// its end. The receiver is called on the connection's own thread, from
// inside its statements: it must not use that connection.
class Lavoro
{
public:
    Lavoro(sqlite3 *db, QString cosa, int totale);
    ~Lavoro();
    // `fatti` steps are done.
    void passo(int fatti);

    Lavoro(const Lavoro &) = delete;
    Lavoro &operator=(const Lavoro &) = delete;

private:
    static int mentre(void *self);
    sqlite3 *m_db;
    QString m_cosa;
    int m_totale;
    int m_fatti = 0;
    QElapsedTimer m_ultimo;
    bool m_attivo = false;
};

} // namespace avanzamento
