/*
 * Brackets x87 work, clearing flags before each load because a pending flag would trap once
 * unmasked.
 */
#include "tests/support/MaskedFpuScope.h"

#include "errors/Fpu.h"

namespace tsifromer {

MaskedFpuScope::MaskedFpuScope() : saved_(fpu::ReadControlWord()) {
    fpu::ClearFlags();
    fpu::LoadControlWord(fpu::kConversionControlWord);
}

MaskedFpuScope::~MaskedFpuScope() {
    fpu::ClearFlags();
    fpu::LoadControlWord(saved_);
}

}  // namespace tsifromer
