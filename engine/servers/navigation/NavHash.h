#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// FNV-1a over bytes: cheap, and stable across runs, so hashes can be kept in files.
inline constexpr uint64_t kFnvStart = 14695981039346656037ull;

inline uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace engine
