// An x87 set-up for the tests' own arithmetic on extended values.
#pragma once

#include <cstdint>

namespace tsifromer {

// Saves the control word, clears the flags and masks every condition; on leaving the scope,
// clears the flags again and restores the saved word, on success and on failure alike.
class MaskedFpuScope {
  public:
    MaskedFpuScope();
    ~MaskedFpuScope();
    MaskedFpuScope(const MaskedFpuScope&) = delete;
    MaskedFpuScope& operator=(const MaskedFpuScope&) = delete;

  private:
    std::uint16_t saved_;
};

}  // namespace tsifromer
