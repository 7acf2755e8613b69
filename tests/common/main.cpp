#include <gtest/gtest.h>

#include "Applicazione.h"
#include "TestSupport.h"

// The exit of a run whose every case was skipped and none failed: ctest
// counts it as skipped (SKIP_RETURN_CODE), not as passed.
constexpr int kTuttiSaltati = 77;

int main(int argc, char **argv)
{
    // Headless, but for the tests run under a window manager (RUK_TEST_QPA=xcb).
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariableIsEmpty("RUK_TEST_QPA") ? QByteArray("offscreen") : qgetenv("RUK_TEST_QPA"));
    // The program's own guard at the event boundary, as the windows run.
    Applicazione app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::initHeadless();
    const int esito = RUN_ALL_TESTS();
    const ::testing::UnitTest &run = *::testing::UnitTest::GetInstance();
    if (esito == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 &&
        run.failed_test_count() == 0 && !run.ad_hoc_test_result().Failed())
        return kTuttiSaltati;
    return esito;
}
