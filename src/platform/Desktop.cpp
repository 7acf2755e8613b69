/*
 * Hands a file to the installed opener or else to the desktop, and checks file names by their
 * characters and their encoded length.
 */
#include "Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<bool(const QString &)> g_opener;
}

bool openWithDefaultProgram(const QString &path)
{
    // The opener's answer is final: when it returns false, the desktop is not tried.
    if (g_opener)
        return g_opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setFileOpener(std::function<bool(const QString &)> opener)
{
    g_opener = std::move(opener);
}

int lunghezzaNomeFile(const QString &nome)
{
    return int(nome.toUtf8().size());
}

bool nomeFileSicuro(const QString &nome)
{
    if (nome.contains(u'/') || nome.contains(u'\\') || nome == QLatin1String(".") ||
        nome == QLatin1String(".."))
        return false;
    for (const QChar c : nome) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}
