// The program's start maps only what the log-in needs: the libraries of a
// later window (the print service, the scanner, the spreadsheet writer, the
// JPEG and XML libraries, and what they bring along) and the password
// hashing are loaded when first used.
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(LibrerieAvvio, TheStartMapsNoLibraryOnlyALaterWindowNeeds)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(RUK_PROGRAMMA)});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QString mappate = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(mappate.contains(QStringLiteral("libsqlite3.so"))) << mappate.toStdString();
    for (const char *tardiva :
         {"libcups.so", "libsane.so", "libxlsxwriter.so", "libgnutls.so", "libkrb5.so", "libavahi-client.so",
          "libusb-1.0.so", "libcrypto.so", "libjpeg.so", "libxml2.so", "libsodium.so"})
        EXPECT_FALSE(mappate.contains(QString::fromLatin1(tardiva))) << tardiva;
}

} // namespace
