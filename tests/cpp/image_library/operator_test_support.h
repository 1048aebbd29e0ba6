#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuelmarImageLibrary/src/image_base.h"

namespace operator_test {

using quelmar_image::image;

// An image with one plane per entry, values listed row by row from row 0 (the bottom row).
inline image<float> filled(int width, int height, const std::map<std::string, std::vector<float>>& planes) {
    image<float> img(width, height, 16);
    for (const auto& p : planes)
        for (int y = 0; y < height; ++y) {
            float* row = img.get_buffer(p.first, y);
            for (int x = 0; x < width; ++x) row[x] = p.second.at(static_cast<std::size_t>(y * width + x));
        }
    return img;
}

// An image whose named planes all hold one value.
inline image<float> constant(int width, int height, const std::vector<std::string>& names, float value) {
    image<float> img(width, height, 16);
    for (const auto& n : names) img.clean_buffer(n, value);
    return img;
}

// A plane's values row by row from the bottom.
inline std::vector<float> values(const image<float>& img, const std::string& name) {
    std::vector<float> v;
    for (int y = 0; y < img.height; ++y) {
        const float* row = img.get_buffer(name, y, false);
        v.insert(v.end(), row, row + img.width);
    }
    return v;
}

inline std::vector<std::string> channels(const image<float>& img) {
    std::vector<std::string> names;
    img.get_channel_names(&names);
    return names;
}

// Fails the test unless f throws std::runtime_error with exactly this message.
inline void expect_error(const std::string& name, const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << name << ": no exception, expected \"" << message << "\"";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message) << name;
    }
}

}  // namespace operator_test
