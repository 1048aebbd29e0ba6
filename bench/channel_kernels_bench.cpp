// float32 and uint16 add and weighted-sum kernels over 64 MiB arrays, one thread; prints each one's
// throughput (bytes read + written per second) as a fraction of memcpy's over 64 MiB in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "base/named_channel_data.h"

using namespace quelmar::channels;

namespace {

const size_t array_bytes = size_t(64) << 20;
const int rounds = 5;

// Best of a few rounds after a warm-up that touches every page, in seconds.
double best_seconds(const std::function<void()>& f) {
    f();
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

void report(const char* name, size_t bytes_moved, double seconds, double memcpy_rate) {
    const double rate = bytes_moved / seconds;
    std::printf("%-30s %8.2f ms  %6.2f GB/s  %5.2f x memcpy\n", name, seconds * 1e3, rate / 1e9, rate / memcpy_rate);
}

}  // namespace

int main() {
    const int inputs = 4;
    // Each array starts at its own offset within a page, as separately allocated rows would; arrays at
    // one page offset would measure 4 KiB store-to-load aliasing instead of the kernels.
    std::vector<std::vector<char>> storage(inputs + 1, std::vector<char>(array_bytes + 4096 * 2));
    std::vector<char*> arrays;
    for (size_t a = 0; a < storage.size(); ++a) {
        char* p = storage[a].data() + 64 + a * 832;
        for (size_t i = 0; i < array_bytes; i += 2) p[i] = static_cast<char>(i * 7 + a);
        for (size_t i = 3; i < array_bytes; i += 4) p[i] = 0x3f;  // keeps the floats finite
        arrays.push_back(p);
    }
    char* out = arrays[inputs];
    const char* in[inputs] = {arrays[0], arrays[1], arrays[2], arrays[3]};
    const float weights[inputs] = {0.1f, 0.2f, 0.3f, 0.4f};

    const double copy = best_seconds([&] { std::memcpy(out, in[0], array_bytes); });
    const double memcpy_rate = 2.0 * array_bytes / copy;
    std::printf("64 MiB arrays, %d weighted-sum inputs\n", inputs);
    report("memcpy", 2 * array_bytes, copy, memcpy_rate);

    for (data_type_t type : {data_type_float32, data_type_uint16}) {
        const uint64_t count = array_bytes / sizeof_channel_data_type(type);
        const std::string name = channel_data_type_str(type);
        const auto add = channel_addition_function(type);
        report((name + " add").c_str(), 3 * array_bytes,
               best_seconds([&] { add(in[0], in[1], count, out); }), memcpy_rate);
        const auto sum = channel_weighted_sum_combine_function(type);
        // Integer sums copy the heaviest input: one array read, one written.
        const size_t sum_bytes = (type == data_type_uint16 ? 2 : inputs + 1) * array_bytes;
        report((name + " weighted sum").c_str(), sum_bytes,
               best_seconds([&] { sum(weights, in, inputs, count, out); }), memcpy_rate);
    }
    return 0;
}
