#pragma once
// A file's bytes as they are on disk, for the tests that compare archives
// before and after a start.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace shelltest {

// Empty when the file cannot be read.
inline QByteArray leggi(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace shelltest
