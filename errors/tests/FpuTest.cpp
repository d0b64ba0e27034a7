/*
 * Checks that the word given to SetFpuControlWord is recorded unchanged while the unit runs with
 * its low six mask bits set, and that ResetFpu clears the flags.
 */
#include <gtest/gtest.h>

#include "errors/Fpu.h"

namespace tsifromer {
namespace {

class FpuTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetFpu(); }
    // The recorded word outlives a test, so the default goes back after 0x1232.
    void TearDown() override { SetFpuControlWord(0x1332); }
};

TEST_F(FpuTest, RecordsTheDefaultWordAndRunsItWithEveryConditionMasked) {
    EXPECT_EQ(DefaultFpuControlWord(), 0x1332);
    EXPECT_EQ(fpu::ReadControlWord(), 0x133F);
}

TEST_F(FpuTest, ResetClearsEveryFlag) {
    // Volatile keeps the compiler from folding the division away.
    volatile long double zero = 0.0L;
    volatile long double quotient = 1.0L / zero;  // sets the zero-divide flag, masked
    (void)quotient;
    ASSERT_NE(fpu::ReadStatusWord() & fpu::kZeroDivideFlag, 0);
    ResetFpu();
    EXPECT_EQ(fpu::ReadStatusWord() & fpu::kAllMasks, 0);
}

TEST_F(FpuTest, SetControlWordRecordsTheWordButNeverUnmasks) {
    SetFpuControlWord(0x1232);  // 53-bit significand
    EXPECT_EQ(DefaultFpuControlWord(), 0x1232);
    EXPECT_EQ(fpu::ReadControlWord(), 0x123F);
}

}  // namespace
}  // namespace tsifromer
