// Repeatable randomness from a seed: SplitMix64, which gives the same
// sequence on every platform, unlike the standard library's distributions.
#pragma once

#include <cmath>
#include <cstdint>

namespace soak {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : state_(seed) {}

    double uniform()   // [0, 1)
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) * 0x1.0p-53;
    }
    double between(double low, double high) { return low + uniform() * (high - low); }
    // Spread evenly over the orders of magnitude from low to high.
    double log_uniform(double low, double high) { return low * std::exp(uniform() * std::log(high / low)); }

private:
    std::uint64_t state_;
};

} // namespace soak
