#pragma once
// The names of the settings the model treats apart from the others (the parameter table's names).

#include <cstdint>
#include <string_view>

namespace ostrel::setting_names {

inline constexpr std::string_view kPort = "PORT1";
inline constexpr std::string_view kMode = "MODE";
inline constexpr std::string_view kWorkProfile = "PWRPF";
inline constexpr std::string_view kMainAutoTest = "ATEST1";
inline constexpr std::string_view kReserveAutoTest = "ATEST2";
inline constexpr std::string_view kSoundProof = "BPAL";
inline constexpr std::string_view kGprsAutotestTime = "PINGT";

// The sound-proof switch's two values.
inline constexpr std::uint32_t kSoundProofOff = 0;
inline constexpr std::uint32_t kSoundProofOn = 1;

}  // namespace ostrel::setting_names
