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
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

QStringList lockedFilesIn(const QString &folder)
{
    // /proc/locks names a file by device and inode: "MAJ:MIN:INODE".
    QHash<QByteArray, QString> names;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files) {
        struct stat st = {};
        if (::stat(QFile::encodeName(f.filePath()).constData(), &st) == 0)
            names.insert(QByteArray::number(qulonglong(st.st_ino)), f.fileName());
    }
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/locks illeggibile")};
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    QSet<QString> locked;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // "1: POSIX ADVISORY READ 1234 08:01:5678 128 128"; blocked waiters carry "->".
        if (f.size() < 6 || f.at(1) != "POSIX" || f.at(4) != pid)
            continue;
        const auto name = names.constFind(f.at(5).mid(f.at(5).lastIndexOf(':') + 1));
        if (name != names.constEnd())
            locked.insert(*name);
    }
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

} // namespace testsupport
