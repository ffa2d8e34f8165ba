// The desktop every host here answers for: the game's window, process and thread, and another
// program's; and the handles the game gives the player's character and car at the start. Call
// logs and findings print these numbers, so they stay as they are.
#pragma once

#include <cstdint>

namespace desktop {
inline constexpr std::uint32_t kGameWindow = 0x30A46;
inline constexpr std::uint32_t kOtherWindow = 0x5044C;
inline constexpr std::uint32_t kGameProcess = 6700;
inline constexpr std::uint32_t kGameThread = 6704;
inline constexpr std::uint32_t kOtherProcess = 9312;
inline constexpr std::uint32_t kOtherThread = 9316;
inline constexpr std::uint32_t kPedHandle = 0x101;
inline constexpr std::uint32_t kVehicleHandle = 0x2A07;
}  // namespace desktop
