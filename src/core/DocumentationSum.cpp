#include "core/DocumentationSum.h"

namespace DocumentationSum {

bool compute(const unsigned char* data, std::size_t size, std::int32_t seed, std::int32_t modulus,
             std::int32_t* sum) {
    std::int32_t s = seed;
    for (std::size_t i = 1; i <= size; ++i) {
        const auto position = static_cast<std::int64_t>(i % static_cast<std::size_t>(modulus));
        if (__builtin_add_overflow(s, static_cast<std::int32_t>(data[i - 1]), &s) ||
            __builtin_sub_overflow(s, static_cast<std::int32_t>(position), &s))
            return false;
    }
    *sum = s;
    return true;
}

} // namespace DocumentationSum
