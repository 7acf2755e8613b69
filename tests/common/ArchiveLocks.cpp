#include "ArchiveLocks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Where SQLite marks a file in use (its unix locking): the shared-lock range
// of a database, which another connection's close must lock for writing
// before it checkpoints and removes the -wal; and the byte of a -shm that
// tells a new connection the shared index is live.
constexpr off_t kSharedFirst = 0x40000002;
constexpr off_t kSharedSize = 510;
constexpr off_t kShmInUse = 128;

// Whether this process holds a lock that keeps another process from
// write-locking `length` bytes at `start`. An open file description lock
// conflicts even with the process's own POSIX locks, so the kernel answers
// with the holder; nothing is opened or closed (a close would drop them).
bool heldByUs(int fd, off_t start, off_t length)
{
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid == ::getpid();
}

} // namespace

QStringList lockedFilesIn(const QString &folder)
{
    QHash<QPair<quint64, quint64>, QString> names; // by device and inode
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files) {
        struct stat st = {};
        if (::stat(QFile::encodeName(f.filePath()).constData(), &st) == 0)
            names.insert({st.st_dev, st.st_ino}, f.fileName());
    }
    // Locks live only while the process has a descriptor of the file: its
    // own descriptors are the ones to ask.
    QSet<QString> locked;
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return {QStringLiteral("/proc/self/fd illeggibile")};
    while (const dirent *entry = ::readdir(fds)) {
        bool isNumber = false;
        const int fd = QByteArray(entry->d_name).toInt(&isNumber);
        struct stat st = {};
        if (!isNumber || fd == ::dirfd(fds) || ::fstat(fd, &st) != 0)
            continue;
        const auto name = names.constFind({st.st_dev, st.st_ino});
        if (name != names.constEnd() &&
            (heldByUs(fd, kSharedFirst, kSharedSize) || heldByUs(fd, kShmInUse, 1)))
            locked.insert(*name);
    }
    ::closedir(fds);
    QStringList sorted(locked.begin(), locked.end());
    sorted.sort();
    return sorted;
}

void cancelNextFileDialog(const QString &folder, DialogSeen *seen)
{
    QTimer::singleShot(0, [folder, seen] {
        QElapsedTimer waited;
        waited.start();
        QFileDialog *dialog = nullptr;
        while (!dialog && waited.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        }
        // The folder is read in a thread; icons and types are asked for as
        // its entries arrive, then drawn.
        auto *model = dialog ? dialog->findChild<QFileSystemModel *>() : nullptr;
        const auto shown = [&] { return model ? model->rowCount(model->index(folder)) : -1; };
        waited.restart();
        while (model && shown() <= 0 && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 25);
        waited.restart();
        while (waited.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 25);
        seen->listed = shown();
        seen->lockedWhileOpen = lockedFilesIn(folder);
        if (dialog)
            dialog->reject();
    });
}

QStringList readFromOtherProcess(const QString &dbFile, const QString &sql)
{
    QProcess reader;
    reader.start(QStringLiteral(RUK_LETTORE_ESTERNO), {dbFile, sql});
    const bool finished = reader.waitForFinished(30000);
    EXPECT_TRUE(finished && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0)
        << reader.readAllStandardError().toStdString();
    QStringList rows = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n');
    if (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
    return rows;
}

ProgrammaAperto::ProgrammaAperto(const QString &dbFile) : m_processo(std::make_unique<QProcess>())
{
    m_processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_processo->start(QStringLiteral(RUK_LETTORE_ESTERNO), {dbFile});
    EXPECT_TRUE(m_processo->waitForStarted(30000)) << m_processo->errorString().toStdString();
}

ProgrammaAperto::~ProgrammaAperto()
{
    if (m_processo->state() != QProcess::NotRunning)
        chiudi();
}

QStringList ProgrammaAperto::esegui(const QString &sql)
{
    m_processo->write(sql.toUtf8().replace('\n', ' ') + '\n');
    QStringList rows;
    QByteArray line;
    while (m_processo->state() == QProcess::Running) {
        if (!m_processo->canReadLine() && !m_processo->waitForReadyRead(30000))
            break;
        while (m_processo->canReadLine()) {
            line = m_processo->readLine().chopped(1);
            if (line == ".")
                return rows;
            if (line.startsWith('!')) {
                ADD_FAILURE() << sql.toStdString() << ": " << line.mid(1).toStdString();
                return rows;
            }
            rows.append(QString::fromUtf8(line));
        }
    }
    ADD_FAILURE() << "l'altro programma non ha risposto a " << sql.toStdString();
    return rows;
}

void ProgrammaAperto::chiudi()
{
    m_processo->closeWriteChannel();
    const bool finished = m_processo->waitForFinished(30000);
    EXPECT_TRUE(finished && m_processo->exitStatus() == QProcess::NormalExit && m_processo->exitCode() == 0);
}

void ProgrammaAperto::uccidi()
{
    m_processo->kill();
    m_processo->waitForFinished(30000);
}

} // namespace testsupport
