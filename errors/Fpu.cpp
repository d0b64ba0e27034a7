#include "errors/Fpu.h"

namespace tsifromer {

namespace {
std::uint16_t g_defaultControlWord = 0x1332;
}  // namespace

namespace fpu {

std::uint16_t ReadControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    // Bit 6 is reserved and reads as 1 whatever was loaded; report the word as loaded.
    return word & ~kReservedBit6;
}

std::uint16_t ReadStatusWord() {
    std::uint16_t word;
    asm volatile("fnstsw %0" : "=am"(word));
    return word;
}

void ClearFlags() {
    asm volatile("fnclex" ::: "memory");
}

void LoadControlWord(std::uint16_t word) {
    asm volatile("fldcw %0" ::"m"(word) : "memory");
}

}  // namespace fpu

std::uint16_t DefaultFpuControlWord() {
    return g_defaultControlWord;
}

void ResetFpu() {
    asm volatile("fninit\n\tfwait" ::: "memory");
    fpu::LoadControlWord(fpu::RunningWord(g_defaultControlWord));
}

void SetFpuControlWord(std::uint16_t word) {
    g_defaultControlWord = word;
    fpu::ClearFlags();
    fpu::LoadControlWord(fpu::RunningWord(word));
}

}  // namespace tsifromer
