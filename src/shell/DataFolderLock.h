#pragma once
// One program per data folder. Two programs on one folder would hand out
// the same numbers and overwrite each other's edits, so the first takes an
// exclusive lock on the file "Ruk.lock" in the folder and holds it until it
// ends. The kernel releases the lock when the process ends in any way, a
// crash included: a lock left behind never blocks the next start. The file
// itself stays in the folder, empty.
#include <QString>

namespace programma {

class DataFolderLock
{
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    // Locks the existing folder `dir` for this process. False when another
    // program holds it or the lock file cannot be made, with an Italian
    // message naming the folder in *error.
    bool acquire(const QString &dir, QString *error);
    void release();
    bool held() const { return m_fd >= 0; }

    static QString fileName() { return QStringLiteral("Ruk.lock"); }

private:
    int m_fd = -1;
};

} // namespace programma
