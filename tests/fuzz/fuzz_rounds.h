#pragma once

// What the fuzz programs share: random damage to a file's bytes, and the run of rounds.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <boost/filesystem.hpp>

namespace fuzz_rounds {

using bytes = std::vector<uint8_t>;

inline bytes read_bytes(const boost::filesystem::path& p) {
    std::ifstream in(p.native(), std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const boost::filesystem::path& p, const bytes& b) {
    std::ofstream out(p.native(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

// A 32-bit store in either byte order; one past the end is dropped.
inline void put32(bytes& b, size_t at, uint32_t v, bool big_endian) {
    if (at + 4 > b.size()) return;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(big_endian ? v >> (24 - 8 * i) : v >> (8 * i));
}

// Random damage drawn from one generator.
class damage {
public:
    explicit damage(std::mt19937& rng) : m_rng(rng) {}

    // 0 to n - 1.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }
    // How many damage steps one file takes: 1 to 3.
    int step_count() { return 1 + static_cast<int>(pick(3)); }

    // 1 to `most` bytes flipped, three times in four within the first `header` bytes.
    void flip_bytes(bytes& b, size_t most, size_t header) {
        for (size_t n = 1 + pick(most); n > 0 && !b.empty(); --n) {
            const auto mask = static_cast<uint8_t>(1 + pick(255));
            b[pick(std::min(b.size(), pick(4) == 0 ? b.size() : header))] ^= mask;
        }
    }
    void truncate(bytes& b) { b.resize(pick(b.size() + 1)); }
    void append_junk(bytes& b) {
        for (size_t n = pick(64); n > 0; --n) b.push_back(static_cast<uint8_t>(pick(256)));
    }

private:
    std::mt19937& m_rng;
};

// Runs `name [rounds] [seed]` (3000 rounds, seed 1 by default) in a fresh temporary folder.
// prepare(folder) gives the round: (round number, generator) -> how many reads refused the
// file. An exception out of either ends the run with status 1, naming the round and the seed.
template <class Prepare>
int run(int argc, char** argv, const std::string& name, const std::string& refusals, Prepare&& prepare) {
    namespace fs = boost::filesystem;
    const long rounds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3000;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("kalvo-" + name + "-%%%%-%%%%");
    fs::create_directories(dir);
    int status = 0;
    long refused = 0;
    long round = 0;
    try {
        auto play = prepare(dir);
        std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
        for (; round < rounds; ++round) refused += play(round, rng);
    } catch (const std::exception& e) {
        std::cerr << name << ": round " << round << " (seed " << seed << ") ended in " << typeid(e).name() << ": "
                  << e.what() << "\n";
        status = 1;
    }
    boost::system::error_code ignored;
    fs::remove_all(dir, ignored);
    if (status == 0)
        std::cout << name << ": " << rounds << " rounds, seed " << seed << ", " << refused << " " << refusals << "\n";
    return status;
}

}  // namespace fuzz_rounds
