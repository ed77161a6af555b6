#include "support/test_env.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// For tests that draw text or measure fonts without any widget: fonts need a GUI application.
int main(int argc, char** argv) {
    sw::test::PrepareTestEnvironment();
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
