#include <QApplication>
#include <gtest/gtest.h>

#include "TestSupport.h"

int main(int argc, char **argv)
{
    // Headless, but for the tests run under a window manager (RUK_TEST_QPA=xcb).
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariableIsEmpty("RUK_TEST_QPA") ? QByteArray("offscreen") : qgetenv("RUK_TEST_QPA"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::initHeadless();
    return RUN_ALL_TESTS();
}
