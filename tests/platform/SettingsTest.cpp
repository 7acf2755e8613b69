// The settings file as the operator edits it while the program runs.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Settings.h"

namespace {

class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("ruk.conf"));
        Settings::instance().useFile(path);
    }
    void TearDown() override { Settings::instance().useMemoryOnly(); }

    // Written as a text editor would, not through the program's settings.
    void scriviAMano(const QByteArray &testo)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(testo), testo.size());
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(SettingsFile, AHandEditWhileRunningCountsFromTheNextPrintout)
{
    Settings &s = Settings::instance();
    s.setPrinterName(QStringLiteral("Ufficio"));
    ASSERT_EQ(s.printerName(), QStringLiteral("Ufficio"));
    ASSERT_TRUE(s.openPdfAfterPrint());

    scriviAMano("[General]\nprinterName=PDF\nopenPdfAfterPrint=false\n");
    EXPECT_EQ(s.printerName(), QStringLiteral("PDF"));
    EXPECT_FALSE(s.openPdfAfterPrint());

    // Lines removed by hand fall back to the defaults.
    scriviAMano("[General]\n");
    EXPECT_EQ(s.printerName(), QString());
    EXPECT_TRUE(s.openPdfAfterPrint());
}

TEST_F(SettingsFile, AChoiceMadeInTheProgramKeepsTheOtherHandEditedLines)
{
    scriviAMano("[General]\nopenPdfAfterPrint=false\nscannerDevice=test:0\n");
    Settings &s = Settings::instance();
    s.setPrinterName(QStringLiteral("PDF"));

    Settings::instance().useFile(path); // as at the next start
    EXPECT_EQ(s.printerName(), QStringLiteral("PDF"));
    EXPECT_FALSE(s.openPdfAfterPrint());
    EXPECT_EQ(s.scannerDevice(), QStringLiteral("test:0"));
}

} // namespace
