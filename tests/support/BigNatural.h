// A nonnegative integer as 32-bit limbs, least significant first: just enough exact arithmetic
// to form powers of two and ten, compare products of them, and round them to a 64-bit
// significand.
#pragma once

#include <cstdint>
#include <vector>

#include "numtext/Float80.h"

namespace tsifromer {

// Holds an exact integer in a vector that grows as needed, so nothing is lost until
// RoundedToExtended. The arithmetic changes the object in place and returns it for chaining. Every
// operation leaves at least one limb and no zero limb above it, and both the comparison and
// BitLength rely on that to read magnitude from the limb count.
class BigNatural {
  public:
    explicit BigNatural(std::uint64_t value = 0)
        : limbs_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)} {
        Trim();
    }

    BigNatural& MultiplyBy(std::uint64_t factor) {
        // A wide factor is split into high × 2^32 + low. The copy must be taken first, because the
        // low product overwrites these limbs. Both inner factors are below 2^32, so the recursion
        // goes one level deep.
        if (factor >> 32 != 0) {
            BigNatural high = *this;
            high.MultiplyBy(factor >> 32).ShiftLeft(32);
            return MultiplyBy(factor & 0xFFFFFFFF).Add(high);
        }
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // Cannot overflow: (2^32 − 1)^2 + (2^32 − 1) is below 2^64.
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        Trim();
        return *this;
    }

    BigNatural& ShiftLeft(int bits) {
        const int limbs = bits / 32;
        const int rest = bits % 32;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(limbs), 0);
        // Skipped for whole-limb shifts, where the carry would shift a 32-bit limb by 32, which is
        // undefined.
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (std::size_t i = static_cast<std::size_t>(limbs); i < limbs_.size(); ++i) {
                const std::uint32_t limb = limbs_[i];
                limbs_[i] = limb << rest | carry;
                carry = limb >> (32 - rest);
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        // A zero shifted by whole limbs has become several zero limbs.
        Trim();
        return *this;
    }

    BigNatural& Add(const BigNatural& other) {
        if (other.limbs_.size() > limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint64_t sum =
                std::uint64_t{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
            limbs_[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        // No Trim is needed: the sum is no smaller than either operand, so its top limb is zero
        // only when both are zero.
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        return *this;
    }

    friend bool operator<(const BigNatural& a, const BigNatural& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
        return false;
    }

    int BitLength() const {
        const std::uint32_t top = limbs_.back();
        if (top == 0) return 0;  // the value 0, the only one whose top limb is 0
        return 32 * static_cast<int>(limbs_.size() - 1) + (32 - __builtin_clz(top));
    }

    // The index must be at least 0 and below 32 times the limb count.
    bool Bit(int index) const { return (limbs_[index / 32] >> (index % 32) & 1) != 0; }

    bool AnyBitBelow(int index) const {
        for (int i = 0; i < index; ++i)
            if (Bit(i)) return true;
        return false;
    }

    // The nearest value with a 64-bit significand, ties to even, as an 80-bit pattern.
    Float80Bits RoundedToExtended() const {
        const int length = BitLength();
        int exponent = length - 1;
        std::uint64_t significand = 0;
        for (int i = 0; i < 64; ++i) {
            const int index = length - 1 - i;
            // Positions below bit 0 count as zeros, so 5 becomes 101 followed by 61 zeros, with
            // exponent 2.
            significand = significand << 1 | (index >= 0 && Bit(index) ? 1 : 0);
        }
        const int roundIndex = length - 65;
        // On a tie only an odd significand goes up: 2^64 + 1 becomes 2^64, but 2^64 + 3 becomes
        // 2^64 + 4.
        if (roundIndex >= 0 && Bit(roundIndex) &&
            (AnyBitBelow(roundIndex) || (significand & 1) != 0)) {
            // All ones wrap to 0: 2^65 − 1 rounds to 2^65, the integer bit alone with exponent 65.
            if (++significand == 0) {
                significand = Float80Bits::kIntegerBit;
                ++exponent;
            }
        }
        return Float80Bits{static_cast<std::uint16_t>(exponent + Float80Bits::kExponentBias),
                           significand};
    }

  private:
    // No zero limbs on top, but always one limb.
    void Trim() {
        while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

}  // namespace tsifromer
