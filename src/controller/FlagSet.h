/*
 * A set of flag values of one enumeration, kept as bits of a 32-bit word where each value's
 * underlying number selects one bit; add and remove return the set so calls can be chained.
 */
#pragma once
// A small set of enumeration members, for the controller's device and channel states.

#include <cstdint>
#include <initializer_list>

namespace ostrel {

template <typename Flag>
class FlagSet {
public:
    constexpr FlagSet() = default;
    constexpr FlagSet(std::initializer_list<Flag> flags) {
        for (Flag flag : flags) add(flag);
    }

    constexpr bool has(Flag flag) const { return (bits_ & bit(flag)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr FlagSet& add(Flag flag) {
        bits_ |= bit(flag);
        return *this;
    }
    constexpr FlagSet& remove(Flag flag) {
        bits_ &= ~bit(flag);
        return *this;
    }
    constexpr std::uint32_t bits() const { return bits_; }

    // Two sets are equal exactly when their bit words are equal, so the order flags were added in
    // does not matter.
    friend constexpr bool operator==(FlagSet, FlagSet) = default;

private:
    // The flag's number is the shift count, so it must be below 32; a flag numbered 3 sets bit
    // 0x8.
    static constexpr std::uint32_t bit(Flag flag) { return std::uint32_t{1} << static_cast<unsigned>(flag); }
    std::uint32_t bits_ = 0;
};

}  // namespace ostrel
