#pragma once

#include <string>
#include <utility>

struct AVStream;

// The stream's frame rate as a reduced fraction (numerator, denominator): the average rate when
// both its parts are non-zero, else the base rate under the same condition. Throws
// std::runtime_error with `message` when neither is usable, "Stream is NULL" for no stream.
std::pair<int, int> get_valid_fps(const AVStream* stream, const std::string& message);
