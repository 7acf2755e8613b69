#include <gtest/gtest.h>

#include "Applicazione.h"
#include "TestSupport.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own guard at the event boundary, as the windows run.
    Applicazione app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::initHeadless();
    return RUN_ALL_TESTS();
}
