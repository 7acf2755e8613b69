#pragma once
// The program's own settings (not business data, which lives in the
// databases): one typed class over the settings file
// ~/.config/ruk/ruk.conf (INI), each key read again at its every use.
#include <QString>
#include <QVariant>
#include <memory>

class Settings
{
public:
    static Settings &instance();

    // Data folder: the one set for this run (--data DIR), else the
    // environment variable RUK_DATA, else "dataFolder" of the settings file,
    // else ~/.local/share/ruk. The folder set for this run is not stored.
    QString dataFolder() const;
    void setDataFolder(const QString &dir);

    // Password file (default: Utpw.pd in the data folder).
    QString passwordFile() const;
    void setPasswordFile(const QString &path);
    // Password written into a new password file, as the log-in window states it.
    QString defaultPassword() const;

    // Printer name for printouts: a queue of the print service; "PDF" for a
    // PDF per job in <data>/Stampe; empty for the service's default queue
    // (a PDF when there is none).
    QString printerName() const;
    void setPrinterName(const QString &name);
    // When set (the default), PDFs are opened with the desktop's viewer.
    bool openPdfAfterPrint() const;
    void setOpenPdfAfterPrint(bool open);

    // SANE device for scanning; empty = the first device found.
    QString scannerDevice() const;
    void setScannerDevice(const QString &device);

    // The folder of the settings file (and of the password file of the
    // older versions, carried into the data folder at the first start).
    static QString configFolder();

    // Tests: keep every setting in memory, nothing read or written on disk.
    // Starts from the defaults.
    void useMemoryOnly();
    bool memoryOnly() const;
    // Tests: read and write the settings in this file instead of ruk.conf.
    void useFile(const QString &path);

private:
    Settings();
    ~Settings();
    QVariant get(const QString &key, const QVariant &fallback) const;
    void set(const QString &key, const QVariant &value);

    struct Impl;
    std::unique_ptr<Impl> d;
};
