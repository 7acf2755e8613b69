#pragma once
// After the log-in every archive of the data folder is read whole (SQLite's
// quick check), the largest first, on a thread of its own while the program
// is used. An archive found damaged is named with what to do, and takes no
// more writes for the rest of the run. After a start that put a log aside or told an older archive,
// the links across the archives are read too, and what disagrees named.
#include <QObject>
#include <QStringList>
#include <atomic>
#include <thread>

namespace programma {

class ControlloArchivi : public QObject
{
public:
    explicit ControlloArchivi(QStringList archivi, QObject *parent = nullptr);
    // Stops the check where it is and waits for its thread.
    ~ControlloArchivi() override;
    ControlloArchivi(const ControlloArchivi &) = delete;
    ControlloArchivi &operator=(const ControlloArchivi &) = delete;

    void avvia();
    // Every archive checked and what was found said.
    bool finito() const { return m_finiti.load() && m_detti == m_trovati.load(); }
    QStringList danneggiati() const { return m_danneggiati; }
    // Then the links the link table declares across the archives, and
    // what disagrees named (after a start that put a log aside or told an older archive).
    void verificaAncheILegami(bool si) { m_legami = si; }
    QStringList rotture() const { return m_rotture; }

private:
    void segnala(const QString &archivio, const QString &messaggio);
    void verificaILegami();

    QStringList m_archivi;
    QStringList m_danneggiati;
    QStringList m_rotture;
    bool m_legami = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finiti{false};
    std::atomic<int> m_trovati{0};
    int m_detti = 0;
    std::thread m_thread;
};

// The check of the archives of the data folder `dir` (those the program
// declares), started now and kept until the program ends.
ControlloArchivi *avviaControlloArchivi(const QString &dir);

} // namespace programma
