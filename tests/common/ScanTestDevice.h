#pragma once
// SANE's own "test" device for the scanning tests. SANE reads the folder
// SANE_CONFIG_DIR once per process, so one folder serves every test; each
// test rewrites dll.conf (which backends load) and test.conf (what the test
// device delivers) before it scans.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "Settings.h"

namespace scantest {

class SaneConfig
{
public:
    static SaneConfig &instance()
    {
        static SaneConfig c;
        return c;
    }
    // A small page (20 × 10 mm at 50 dpi) in the given mode; no test device
    // at all when withDevice is false.
    void write(const QByteArray &options, bool withDevice = true)
    {
        put("dll.conf", withDevice ? "test\n" : "# no backend\n");
        // Small reads: the device's reader thread is done long before the last
        // byte is taken, so the device never cancels it in the middle of its
        // own clean-up (which can hang that backend).
        put("test.conf", "number_of_devices 2\nresolution 50.0\ntl_x 0.0\ntl_y 0.0\nbr_x 20.0\nbr_y 10.0\n"
                         "read-limit true\nread-limit-size 16\n" +
                             options + "\n");
        Settings::instance().setScannerDevice({});
    }

private:
    SaneConfig() { qputenv("SANE_CONFIG_DIR", m_dir.path().toLocal8Bit()); }
    void put(const char *name, const QByteArray &text)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
    }
    QTemporaryDir m_dir;
};

} // namespace scantest
