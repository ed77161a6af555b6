/*
 * Prepares the test environment, then starts GoogleTest and runs the tests.
 */
#include "support/test_env.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    sw::test::PrepareTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
