#include "ui/guarded_application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests happens at build time, where no display is set up; it needs no Qt.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // The window's own application, whose guard the tests see.
    vexilon::GuardedApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
