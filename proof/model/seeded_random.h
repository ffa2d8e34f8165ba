// The one seeded random source of every tool here: splitmix64, a few lines of integer arithmetic,
// so that a seed draws the same on every machine and with any standard library.
#pragma once

#include <cstddef>
#include <cstdint>

// The splitmix64 step's output for a state: a good scramble of 64 bits, also for hashing a value.
inline std::uint64_t mixBits(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        const std::uint64_t out = mixBits(state_);
        state_ += 0x9E3779B97F4A7C15ull;
        return out;
    }
    // From 0 to bound - 1.
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
    // From `low` to `high`, both included.
    std::uint64_t between(std::uint64_t low, std::uint64_t high) {
        return low + next() % (high - low + 1);
    }
    bool chance(unsigned percent) { return next() % 100 < percent; }
    bool oneIn(std::uint64_t n) { return below(n) == 0; }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[next() % N];
    }

private:
    std::uint64_t state_;
};
