#pragma once
// Where a rule's own text stands in the program's sources: a test that
// holds a rule to one home fails when a copy of it comes back elsewhere.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace testsupport {

// The files under src/ (relative to the tree, sorted) whose text matches
// `testo`, each as many times as it matches.
inline QStringList sorgentiCon(const QRegularExpression &testo)
{
    const QDir radice(QStringLiteral(RUK_SOURCE_DIR));
    QStringList trovati;
    QDirIterator it(radice.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString testoFile = QString::fromUtf8(f.readAll());
        for (auto m = testo.globalMatch(testoFile); m.hasNext(); m.next())
            trovati << radice.relativeFilePath(percorso);
    }
    trovati.sort();
    return trovati;
}

} // namespace testsupport
