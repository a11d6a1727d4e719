#pragma once
// Reads a fuzzer's input as a little script: single bytes (choices) and length-prefixed chunks
// (what a peer sends). Running out of input yields zeros and empty chunks, so every input is a
// valid script and the fuzzer spends its time on the code under test, not on the script's format.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return pos_ >= data_.size(); }
    std::uint8_t byte() { return empty() ? 0 : static_cast<std::uint8_t>(data_[pos_++]); }
    // A chunk of up to 255 bytes, its length in the byte before it.
    std::string chunk() { return take(byte()); }
    // Everything not read yet.
    std::string rest() { return take(data_.size() - pos_); }

private:
    std::string take(std::size_t n) {
        n = std::min(n, data_.size() - pos_);
        std::string out(data_.substr(pos_, n));
        pos_ += n;
        return out;
    }
    std::string_view data_;
    std::size_t pos_ = 0;
};

}  // namespace ostrel::fuzz
