/*
 * Overflows a product inside the scope, then checks that the caller's control word is back and no
 * exception flag survives.
 */
#include <gtest/gtest.h>

#include "errors/Fpu.h"
#include "tests/support/MaskedFpuScope.h"

namespace tsifromer {
namespace {

TEST(MaskedFpuScope, RestoresTheWordAndLeavesNoFlag) {
    ResetFpu();
    fpu::LoadControlWord(0x1332);  // as a foreign caller might have it
    {
        MaskedFpuScope scope;
        EXPECT_EQ(fpu::ReadControlWord(), fpu::kConversionControlWord);
        // Volatile keeps the multiplication at run time; 1e8000 exceeds the extended range, about
        // 1.2e4932.
        volatile long double big = 1e4000L;
        volatile long double product = big * big;  // overflows, masked
        (void)product;
    }
    EXPECT_EQ(fpu::ReadControlWord(), 0x1332);
    EXPECT_EQ(fpu::ReadStatusWord() & fpu::kAllMasks, 0);
    ResetFpu();
}

}  // namespace
}  // namespace tsifromer
