#include "Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<bool(const QString &)> g_opener;
}

bool openWithDefaultProgram(const QString &path)
{
    if (g_opener)
        return g_opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setFileOpener(std::function<bool(const QString &)> opener)
{
    g_opener = std::move(opener);
}
