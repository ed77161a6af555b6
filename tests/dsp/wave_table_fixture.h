#pragma once

#include "dsp/signal_constants.h"
#include "dsp/wave_tables.h"

#include <gtest/gtest.h>

// Signal constants present (the noise tables read the stored white noise) and no wave table
// left over from another test: each test generates the tables it reads.
class WaveTableTest : public testing::Test {
protected:
    void SetUp() override {
        CreateSignalConstants();
        FreeWaveTables();
    }
    void TearDown() override {
        FreeWaveTables();
        FreeSignalConstants();
    }
};
