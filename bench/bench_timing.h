#pragma once
// Timing helpers shared by the benchmark programs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Median wall time of `repeats` runs after one warm-up; prepare() runs before each, untimed.
inline double median_seconds(int repeats, const std::function<void()>& prepare, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i <= repeats; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i > 0) times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs a Python script with the given arguments and reads its "name seconds" lines.
inline std::map<std::string, double> script_times(const std::string& script, const std::vector<std::string>& args) {
    std::map<std::string, double> times;
    std::string command = "/usr/bin/python3 '" + script + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return times;
    char name[64];
    double seconds;
    while (std::fscanf(pipe, "%63s %lf", name, &seconds) == 2) times[name] = seconds;
    pclose(pipe);
    return times;
}

// A file of the benchmark folder, by its absolute path (a compiler cache may make __FILE__ relative).
inline std::string beside_source(const std::string& name) { return std::string(KALVO_BENCH_DIR "/") + name; }
