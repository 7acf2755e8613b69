/*
 * Installs Qt's Italian translator into the application at most once: after a success later calls
 * return true at once, while a failed load leaves nothing behind and may be tried again.
 */
#include "Lingua.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installaTraduzioniQt()
{
    static QTranslator *installato = nullptr;
    if (installato)
        return true;
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    auto *traduttore = new QTranslator(QCoreApplication::instance());
    if (!traduttore->load(italiano, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduttore;
        return false;
    }
    QCoreApplication::installTranslator(traduttore);
    installato = traduttore;
    return true;
}
