/*
 * Supplies the program's title and version texts and the default, replaceable way to end it.
 */
#include "ShellCommon.h"

#include <QCoreApplication>
#include <QVersionNumber>
#include <cstdlib>

namespace programma {

namespace {

void endProgram(int exitCode)
{
    // With an application object this only tells the event loop to stop, and the caller goes on
    // running; without one the process ends here.
    if (QCoreApplication::instance())
        QCoreApplication::exit(exitCode);
    else
        std::exit(exitCode);
}

const char *const defaultVersion = "1.0.0";

} // namespace

EndProgramFn g_endProgram = endProgram;

QString programTitle()
{
    return QStringLiteral("Ruk");
}

QString programVersion()
{
    QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    // Text that does not start with a number falls back to 1.0.0. A missing part counts as 0:
    // "2.5" gives "2.5.0".
    if (v.isNull())
        v = QVersionNumber::fromString(QLatin1String(defaultVersion));
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

} // namespace programma
