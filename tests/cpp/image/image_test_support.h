#pragma once

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"

namespace quelmar {
namespace graphics2d {
// Lets test failures show windows as {xmin, ymin, xmax, ymax}.
inline void PrintTo(const boundrect2& r, std::ostream* os) {
    *os << "{" << r.minimum.x << ", " << r.minimum.y << ", " << r.maximum.x << ", " << r.maximum.y << "}";
}
}  // namespace graphics2d
}  // namespace quelmar

namespace core_test {

using float_image = quelmar_image::image<float>;
using quelmar::graphics2d::boundrect2;

// Sample of a pattern at column c and buffer row r (row 0 at the bottom): every position differs.
inline float pattern_value(int c, int r) { return static_cast<float>(c + 1000 * r); }

// A w × h buffer whose channels hold pattern_value, plus 0.5 in "G" so channels differ.
inline boost::shared_ptr<float_image> pattern(int w, int h, const std::vector<std::string>& channels = {"G", "R"}) {
    auto pixels = boost::make_shared<float_image>(w, h);
    for (const auto& name : channels) {
        const float extra = name == "G" ? 0.5f : 0.0f;
        for (int r = 0; r < h; ++r) {
            float* row = pixels->get_buffer(name, r);
            for (int c = 0; c < w; ++c) row[c] = pattern_value(c, r) + extra;
        }
    }
    return pixels;
}

// A loaded image over a pattern of the data window's size.
inline kalvo_image pattern_image(const boundrect2& data, const boundrect2& display) {
    auto pixels = pattern(kalvo_window::width(data), kalvo_window::height(data));
    kalvo_file_channel_map map;
    synchronize_file_channel_map({"G", "R"}, map);
    return kalvo_image(boost::make_shared<kalvo_in_memory_source>(pixels, data, display, map));
}

inline float sample(const kalvo_image& image, const std::string& channel, int c, int r) {
    return image.get_image().get_buffer(channel, r, false)[c];
}

// The image has these windows and holds the pattern from (first_column, first_row) of the
// uncropped buffer onwards, in every pixel and both channels.
inline void expect_pattern_window(const kalvo_image& image, const boundrect2& display, const boundrect2& data,
                                  int first_column, int first_row, const std::string& name) {
    EXPECT_EQ(image.get_display_window(), display) << name;
    EXPECT_EQ(image.get_data_window(), data) << name;
    const float_image& pixels = image.get_image();
    ASSERT_EQ(pixels.width, kalvo_window::width(data)) << name;
    ASSERT_EQ(pixels.height, kalvo_window::height(data)) << name;
    for (int r = 0; r < pixels.height; ++r) {
        for (int c = 0; c < pixels.width; ++c) {
            const float want = pattern_value(first_column + c, first_row + r);
            ASSERT_EQ(sample(image, "R", c, r), want) << name << " at " << c << "," << r;
            ASSERT_EQ(sample(image, "G", c, r), want + 0.5f) << name << " at " << c << "," << r;
        }
    }
}

// A reader that hands out a copy of fixed pixels and can be told to fail.
class fixed_reader : public kalvo_image_reader {
public:
    fixed_reader(boost::shared_ptr<float_image> pixels, int* failures) : m_pixels(pixels), m_failures(failures) {}
    boost::shared_ptr<float_image> read_image() override {
        if (*m_failures > 0) {
            --*m_failures;
            throw std::runtime_error("fixed_reader: read failed");
        }
        return boost::make_shared<float_image>(*m_pixels);
    }
    boost::shared_ptr<kalvo_image> read_region(int, int, int, int) override {
        throw std::logic_error("fixed_reader: no regions");
    }
    void clean() override {}

private:
    boost::shared_ptr<float_image> m_pixels;
    int* m_failures;
};

// A file source whose file pixels are a pattern over the original data window.
class pattern_file_source : public kalvo_file_source {
public:
    pattern_file_source(const boundrect2& data, const boundrect2& display, int failures = 0)
        : kalvo_file_source("pattern.exr", {"R", "G"}, data, display, map()),
          m_pixels(pattern(kalvo_window::width(data), kalvo_window::height(data))),
          m_failures(failures) {}
    boost::shared_ptr<kalvo_image_reader> create_reader() const override {
        return boost::make_shared<fixed_reader>(m_pixels, &m_failures);
    }

private:
    static kalvo_file_channel_map map() {
        kalvo_file_channel_map m;
        m["R"] = kalvo_data_type("16f");
        m["G"] = kalvo_data_type("32f");
        return m;
    }
    boost::shared_ptr<float_image> m_pixels;
    mutable int m_failures;
};

inline kalvo_image file_image(const boundrect2& data, const boundrect2& display, int failures = 0) {
    return kalvo_image(boost::make_shared<pattern_file_source>(data, display, failures));
}

template <class F>
std::string error_of(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace core_test
