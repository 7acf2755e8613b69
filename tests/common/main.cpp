#include <gtest/gtest.h>

#include "Applicazione.h"
#include "TestSupport.h"

int main(int argc, char **argv)
{
    // Headless, but for the tests run under a window manager (RUK_TEST_QPA=xcb).
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariableIsEmpty("RUK_TEST_QPA") ? QByteArray("offscreen") : qgetenv("RUK_TEST_QPA"));
    // The program's own guard at the event boundary, as the windows run.
    Applicazione app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::initHeadless();
    return RUN_ALL_TESTS();
}
