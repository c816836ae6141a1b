#pragma once

// The documentation file's check, kept free of Qt so that the build's own tool computes the
// expected values with the very code the program runs.
#include <cstddef>
#include <cstdint>

namespace DocumentationSum {

constexpr std::int32_t Seed = 1440;
constexpr std::int32_t Modulus = 97;

// Adds each byte and subtracts its 1-based position modulo the modulus, in checked 32-bit
// arithmetic. False when the running sum leaves the signed 32-bit range.
bool compute(const unsigned char* data, std::size_t size, std::int32_t seed, std::int32_t modulus,
             std::int32_t* sum);

} // namespace DocumentationSum
