/*
 * Moves typed arrays into and out of the raw char buffers that channel functions work on, and
 * compares such buffers. Values travel through memcpy, so no buffer needs the alignment of its
 * element type and exact bit patterns survive. Comparison is by bytes, with a fallback that
 * accepts two NaNs.
 */
#pragma once

#include <Imath/half.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/channel_data_types.h"
#include "tests/cpp/base/test_support.h"

namespace channel_test {

using base_test::error_of;

// Bytes of a packed array of T.
template <class T>
std::vector<char> bytes_of(const std::vector<T>& values) {
    std::vector<char> out(values.size() * sizeof(T));
    // An empty vector may return a null data(), which must not reach memcpy.
    if (!values.empty()) std::memcpy(out.data(), values.data(), out.size());
    return out;
}

template <class T>
std::vector<T> values_of(const std::vector<char>& bytes) {
    // A trailing partial element is dropped: 7 bytes read as int16_t give 3 values.
    std::vector<T> out(bytes.size() / sizeof(T));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
    return out;
}

template <class T>
uint64_t bits_of(T v) {
    // T may be at most 8 bytes, or the copy would overrun b; bytes not covered by T stay zero.
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof(T));
    return b;
}

// Reproducible random bytes: for the floating types these include NaNs, infinities and denormals.
inline std::vector<char> random_bytes(size_t n, unsigned seed) {
    std::mt19937 engine(seed);
    std::vector<char> out(n);
    for (char& c : out) c = static_cast<char>(engine());
    return out;
}

template <class F>
bool both_nan(const char* a, const char* b) {
    F x, y;
    std::memcpy(&x, a, sizeof(F));
    std::memcpy(&y, b, sizeof(F));
    // Only a NaN compares unequal to itself.
    return x != x && y != y;
}

// Index of the first element that differs, or -1; two NaNs count as equal whatever their payloads.
inline long first_difference(quelmar::channels::data_type_t type, const std::vector<char>& a,
                             const std::vector<char>& b, size_t size) {
    using namespace quelmar::channels;
    // The bound comes from a alone, so b must be at least as long, and size must be the nonzero
    // element size of type.
    for (size_t i = 0; i * size < a.size(); ++i) {
        const char* x = a.data() + i * size;
        const char* y = b.data() + i * size;
        // Bytes decide first, so +0.0 and -0.0 count as different although they compare equal as
        // numbers.
        if (std::memcmp(x, y, size) == 0) continue;
        const bool nan = (type == data_type_float16 && both_nan<half>(x, y)) ||
                         (type == data_type_float32 && both_nan<float>(x, y)) ||
                         (type == data_type_float64 && both_nan<double>(x, y));
        if (!nan) return static_cast<long>(i);
    }
    return -1;
}

}  // namespace channel_test
