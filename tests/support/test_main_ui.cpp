/*
 * Runs tests under a QApplication, or under one from a registered maker, created after the
 * environment is prepared.
 */
#include "support/test_application.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {
// Initialised at compile time, so it cannot overwrite a maker registered by another file's
// constant.
sw::test::ApplicationMaker gMakeApplication = nullptr;
} // namespace

bool sw::test::UseApplication(ApplicationMaker make) {
    gMakeApplication = make;
    return true;
}

int main(int argc, char** argv) {
    sw::test::PrepareTestEnvironment();
    const std::unique_ptr<QApplication> app =
        gMakeApplication ? gMakeApplication(argc, argv) : std::make_unique<QApplication>(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
