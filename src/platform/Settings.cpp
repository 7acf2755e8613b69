/*
 * Keeps key/value settings either in an INI file or, for tests, in a map in memory. The typed
 * getters and setters go through get() and set(), which pick the store by one flag, so a switch of
 * store reaches them all at once. The file is opened at the first access that needs it, hence
 * useFile() and useMemoryOnly() drop the open one and the next access starts from the new state.
 * The data folder for this run stands apart from both stores and is never written.
 */
#include "Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QVariantMap>
#include <memory>

struct Settings::Impl {
    bool memoryOnly = false;
    QVariantMap memory;
    std::unique_ptr<QSettings> file;
    QString filePath;      // empty: ruk.conf of the configuration folder
    QString runDataFolder; // --data, for this run only

    QSettings *settingsFile()
    {
        // Opened once and kept, so a changed filePath counts only after `file` was reset.
        if (!file)
            file = std::make_unique<QSettings>(
                filePath.isEmpty() ? Settings::configFolder() + QStringLiteral("/ruk.conf") : filePath,
                QSettings::IniFormat);
        return file.get();
    }
};

Settings::Settings() : d(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete: unique_ptr needs the full type to delete it.
Settings::~Settings() = default;

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

QString Settings::configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ruk");
}

QVariant Settings::get(const QString &key, const QVariant &fallback) const
{
    if (d->memoryOnly)
        return d->memory.value(key, fallback);
    // The file may have been edited by hand while the program runs: read it
    // again when it changed, so that a setting takes effect at its next use.
    QSettings *file = d->settingsFile();
    // Also writes out what is still pending.
    file->sync();
    return file->value(key, fallback);
}

void Settings::set(const QString &key, const QVariant &value)
{
    if (d->memoryOnly) {
        d->memory.insert(key, value);
        return;
    }
    QSettings *file = d->settingsFile();
    file->setValue(key, value);
    // Written at once instead of at Qt's next event loop pass, so a crash right after loses
    // nothing.
    file->sync();
}

QString Settings::dataFolder() const
{
    if (!d->runDataFolder.isEmpty())
        return d->runDataFolder;
    // Looked up before the store, so RUK_DATA holds in memory-only mode too.
    const QString env = qEnvironmentVariable("RUK_DATA");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    const QString stored = get(QStringLiteral("dataFolder"), QString()).toString();
    if (!stored.isEmpty())
        return QDir::cleanPath(stored);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ruk");
}

void Settings::setDataFolder(const QString &dir)
{
    // An empty `dir` lifts the override; "/srv/ruk/../dati/" is kept as "/srv/dati".
    d->runDataFolder = dir.isEmpty() ? QString() : QDir::cleanPath(dir);
}

QString Settings::passwordFile() const
{
    // In the data folder: a folder copied to another machine keeps its password.
    return get(QStringLiteral("passwordFile"), QDir(dataFolder()).filePath(QStringLiteral("Utpw.pd")))
        .toString();
}

void Settings::setPasswordFile(const QString &path)
{
    set(QStringLiteral("passwordFile"), path);
}

QString Settings::defaultPassword() const
{
    return get(QStringLiteral("defaultPassword"), QStringLiteral("ruk")).toString();
}

QString Settings::printerName() const
{
    return get(QStringLiteral("printerName"), QString()).toString();
}

void Settings::setPrinterName(const QString &name)
{
    set(QStringLiteral("printerName"), name);
}

bool Settings::openPdfAfterPrint() const
{
    // An INI file gives the value back as text: toBool() takes "false", "0" and an empty text as
    // false, other text as true.
    return get(QStringLiteral("openPdfAfterPrint"), true).toBool();
}

void Settings::setOpenPdfAfterPrint(bool open)
{
    set(QStringLiteral("openPdfAfterPrint"), open);
}

QString Settings::scannerDevice() const
{
    return get(QStringLiteral("scannerDevice"), QString()).toString();
}

void Settings::setScannerDevice(const QString &device)
{
    set(QStringLiteral("scannerDevice"), device);
}

void Settings::useMemoryOnly()
{
    d->memoryOnly = true;
    d->memory.clear();
    d->file.reset();
    d->filePath.clear();
    d->runDataFolder.clear();
}

void Settings::useFile(const QString &path)
{
    d->memoryOnly = false;
    d->memory.clear();
    // Without this, settingsFile() would go on returning the file opened before.
    d->file.reset();
    d->filePath = path;
    d->runDataFolder.clear();
}

bool Settings::memoryOnly() const
{
    return d->memoryOnly;
}
