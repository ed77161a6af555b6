#pragma once

#include <gtest/gtest.h>
#include <string>

#include "support/this_test_again.h"

namespace sw::test {

// Inside a run of the test in a child process that preloads the library of failing reads
// (tests/tools/failing_reads.c): only there can the reads of a file be made to fail.
bool ReadsCanFail();

// Runs the current test once more in such a child process.
TestRun RunThisTestWithFailingReads();

// Which reads fail: the one named alone (a read that a second one may make up for), or it and
// every read after it (a part of the disk that cannot be read any more).
enum class TReadsFailing { Once, FromThenOn };

// From now on the reads of the file are counted from 1, and read nth fails with EIO, as a failing
// disk fails it; 0 only counts them. Every call that reads the file's bytes counts, whatever name
// opened it. The files named before (up to four) stay watched. Answers the watch of the file.
int FailNthReadOf(const std::string& fileName, int nth, TReadsFailing failing = TReadsFailing::Once);
// The reads of the watch's file since it was named, whatever became of the file since.
int ReadsCounted(int watch);
// No file is watched any more.
void StopFailingReads();

} // namespace sw::test

// The first statement of a test that makes reads fail: outside the child it runs the test again
// there and expects it to pass; inside, the test goes on.
#define RUN_WITH_FAILING_READS()                                                                             \
    RUN_THIS_TEST_AGAIN_UNLESS(sw::test::ReadsCanFail(), sw::test::RunThisTestWithFailingReads(),            \
                               "with failing reads")
