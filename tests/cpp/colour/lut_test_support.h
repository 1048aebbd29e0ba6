#pragma once

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"
#include "tests/cpp/image/image_test_support.h"

namespace lut_test {

using float_image = quelmar_image::image<float>;

// A loaded image of one row: `values` in "R", half of them in "G", a quarter in "B", and the
// further channels filled with `extra` (each the same length as `values`).
inline kalvo_image row_image(const std::vector<float>& values, const std::vector<std::string>& extra_channels = {},
                             const std::vector<float>& extra = {}) {
    const int width = static_cast<int>(values.size());
    auto pixels = boost::make_shared<float_image>(width, 1);
    const float scales[] = {1.0f, 0.5f, 0.25f};
    const char* names[] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        float* row = pixels->get_buffer(names[c], 0);
        for (int x = 0; x < width; ++x) row[x] = values[x] * scales[c];
    }
    for (const auto& name : extra_channels) {
        float* row = pixels->get_buffer(name, 0);
        for (int x = 0; x < width; ++x) row[x] = extra[x];
    }
    std::vector<std::string> channels;
    pixels->get_channel_names(&channels);
    kalvo_file_channel_map map;
    synchronize_file_channel_map(channels, map);
    const auto window = kalvo_window::make(0, 0, width - 1, 0);
    return kalvo_image(boost::make_shared<kalvo_in_memory_source>(pixels, window, window, map));
}

// A loaded image with the given channels, all 0.25, and a non-empty data window.
inline kalvo_image image_with_channels(const std::vector<std::string>& channels) {
    auto pixels = boost::make_shared<float_image>(3, 2);
    for (const auto& name : channels) pixels->clean_buffer(name, 0.25f);
    kalvo_file_channel_map map;
    synchronize_file_channel_map(channels, map);
    const auto window = kalvo_window::make(0, 0, 2, 1);
    return kalvo_image(boost::make_shared<kalvo_in_memory_source>(pixels, window, window, map));
}

inline std::vector<float> channel_values(const kalvo_image& image, const std::string& name) {
    const float_image& pixels = image.get_image();
    const float* row = pixels.get_buffer(name, 0, false);
    return std::vector<float>(row, row + pixels.width);
}

using core_test::error_of;

}  // namespace lut_test
