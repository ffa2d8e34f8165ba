// Calling a game native by hash: how arguments become slots and how a result is read back.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/script_hook.h"

// Unsigned 64-bit, spelled as the host functions spell them so that no conversion is needed.
using NativeHash = unsigned long long;
using NativeSlot = unsigned long long;
using Ped = std::int32_t;
using Vehicle = std::int32_t;

// Integers, booleans and handles travel in the low 32 bits with the upper half zero, even when
// negative: the game reads only the low half, and a sign-extended handle is not the same slot.
inline NativeSlot toSlot(std::int32_t value) {
    return static_cast<NativeSlot>(static_cast<std::uint32_t>(value));
}

// Floats travel as their single-precision bits in the low half.
inline NativeSlot toSlot(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Text travels as the address of a NUL-terminated string that outlives the call.
inline NativeSlot toSlot(const char* text) {
    return static_cast<NativeSlot>(reinterpret_cast<std::uintptr_t>(text));
}

// Anything else (a double, a 64-bit integer) has no agreed slot form: refuse it at compile time.
template <typename T>
NativeSlot toSlot(T) = delete;

// Only the low 32 bits of the first result slot carry the answer; the upper half may hold garbage.
struct NativeResult {
    std::uint32_t low;
};

inline std::int32_t asInt(NativeResult result) {
    return static_cast<std::int32_t>(result.low);
}
inline bool asBool(NativeResult result) {
    return result.low != 0;
}
inline float asFloat(NativeResult result) {
    float value;
    std::memcpy(&value, &result.low, sizeof value);
    return value;
}

// The one calling pattern: begin, push each argument in order, call, read the result at once.
template <typename... Args>
inline NativeResult invokeNative(NativeHash hash, Args... args) {
    nativeInit(hash);
    (nativePush64(toSlot(args)), ...);
    return NativeResult{static_cast<std::uint32_t>(*nativeCall())};
}
