// A libFuzzer target around one property check (TSIFROMER_FUZZ_CHECK names it): an input that
// breaks a property stops the run with the description, and libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/Properties.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tsifromer::fuzz::StartLikeTheProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = tsifromer::fuzz::TSIFROMER_FUZZ_CHECK(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "\nproperty broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
