#include "core/DocumentationSum.h"

#include <limits>

namespace DocumentationSum {

namespace {
// Adds with a check that every compiler understands: the sum of two 32-bit numbers always
// fits in 64 bits.
bool addChecked(std::int32_t a, std::int64_t b, std::int32_t* result) {
    const std::int64_t wide = static_cast<std::int64_t>(a) + b;
    if (wide < std::numeric_limits<std::int32_t>::min() ||
        wide > std::numeric_limits<std::int32_t>::max())
        return false;
    *result = static_cast<std::int32_t>(wide);
    return true;
}
} // namespace

bool compute(const unsigned char* data, std::size_t size, std::int32_t seed, std::int32_t modulus,
             std::int32_t* sum) {
    std::int32_t s = seed;
    for (std::size_t i = 1; i <= size; ++i) {
        const auto position = static_cast<std::int64_t>(i % static_cast<std::size_t>(modulus));
        if (!addChecked(s, data[i - 1], &s) || !addChecked(s, -position, &s))
            return false;
    }
    *sum = s;
    return true;
}

} // namespace DocumentationSum
