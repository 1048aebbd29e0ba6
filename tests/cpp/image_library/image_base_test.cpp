/*
 * Exercises image<T>, a set of named planes that share one size, row stride and alignment, through
 * its public interface. The tests build images, often with patterned, whose values encode channel,
 * row and column, then change them and read them back, so a misplaced pixel shows up as a wrong
 * number. Refusals are compared as whole message texts through error_of, which catches
 * std::runtime_error and what derives from it; another exception type fails the test. Tables of
 * cases run through one loop, with the row's name in the failure message. No test relies on images
 * left by another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/cpp/image_library/error_text.h"
#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "QuelmarImageLibrary/src/image_base.h"

using quelmar_image::color_rgba_f;
using quelmar_image::image;
using quelmar_image::plane_row;

namespace {

// Channel 1, x 2, y 3 gives 1302. The values stay distinct while x is below 100 and y below 10, so
// larger images need another scheme.
float pattern(int channel, int x, int y) {
    return static_cast<float>(channel * 1000 + y * 100 + x);
}

// An image whose channels hold pattern(index of the name, x, y).
image<float> patterned(int width, int height, const std::vector<std::string>& names, int alignment = 16) {
    image<float> img(width, height, alignment);
    // The channel number is the position in names, not the sorted order: {"R", "A"} gives R the
    // values from 0 and A those from 1000.
    for (size_t c = 0; c < names.size(); ++c)
        for (int y = 0; y < height; ++y) {
            // The first call creates the plane and the later rows only look it up. With height 0
            // the loop never runs and no channel is made.
            float* row = img.get_buffer(names[c], y);
            for (int x = 0; x < width; ++x) row[x] = pattern(static_cast<int>(c), x, y);
        }
    return img;
}

// Passing false makes a missing channel throw; with true the accessor would return null and the
// index would go through it. The const reference also keeps a mistyped name from creating a plane.
float at(const image<float>& img, const std::string& name, int x, int y) {
    return img.get_buffer(name, y, false)[x];
}

std::vector<std::string> names_of(const image<float>& img) {
    std::vector<std::string> names;
    img.get_channel_names(&names);
    return names;
}

// The double space and the space before the newline are part of the text, because messages are
// compared exactly.
const std::string not_found_R = "Image: Failed to access R channel.  It does not exist. \n";

}  // namespace

// The stride is width times element size, rounded up to a multiple of the alignment: 10 floats
// take 40 bytes and become 48 at alignment 16, but stay 40 at alignment 1.
TEST(image_buffer, row_stride_rounds_rows_up_to_the_alignment) {
    struct row {
        const char* name;
        int stride;
        int want;
    };
    const row rows[] = {
        {"float width 10", image<float>(10, 2).row_stride, 48},
        {"float width 4", image<float>(4, 2).row_stride, 16},
        {"float width 0", image<float>(0, 2).row_stride, 0},
        {"float empty", image<float>().row_stride, 0},
        {"half width 10", image<half>(10, 2).row_stride, 32},
        {"unsigned width 5", image<unsigned int>(5, 1).row_stride, 32},
        {"colour width 3", image<color_rgba_f>(3, 1).row_stride, 48},
        {"byte width 17", image<unsigned char>(17, 1).row_stride, 32},
        {"float width 10 alignment 1", image<float>(10, 2, 1).row_stride, 40},
        {"float width 3 alignment 64", image<float>(3, 2, 64).row_stride, 64},
    };
    for (const auto& r : rows) EXPECT_EQ(r.stride, r.want) << r.name;
    EXPECT_EQ(image<half>().element_size, 2);
    EXPECT_EQ(image<float>().alignment, 16);
}

// posix_memalign needs a power of two that is a multiple of the pointer size, so requests for 2
// and 4 get blocks aligned to 8 on a 64-bit platform.
TEST(image_buffer, planes_and_rows_are_aligned) {
    struct row {
        const char* name;
        int alignment;
        uintptr_t want;  // the alignment that the block must have at least
    };
    const row rows[] = {{"16", 16, 16}, {"2 raised to 8", 2, 8}, {"4 raised to 8", 4, 8},
                        {"64", 64, 64}, {"1 (new[])", 1, 1}};
    for (const auto& r : rows) {
        image<float> img(7, 5, r.alignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(img.get_buffer("R", 0)) % r.want, 0u) << r.name;
        // The stride is held to the alignment asked for, not the raised one: 7 floats are 28
        // bytes, a multiple of 4 but not of 8.
        EXPECT_EQ(img.row_stride % r.alignment, 0) << r.name;
    }
}

// Planes of 32 MiB and more are offered huge pages: they keep the asked alignment, hold every
// element, and free through every release path.
TEST(image_buffer, large_planes_are_aligned_and_hold_every_element) {
    struct row {
        const char* name;
        int width, height, alignment;
        uintptr_t want;
    };
    // Rows of 1024 floats are 4096 bytes, so 8191 rows end one row short of 32 MiB and 8192 reach
    // it. In the last case the stride is padded to 4 MiB, so 9 rows make 36 MiB from only 9216
    // pixels.
    const row rows[] = {{"just below 32 MiB, 16", 1024, 8191, 16, 16},
                        {"32 MiB, 16", 1024, 8192, 16, 16},
                        {"32 MiB, 2 raised to 8", 1024, 8192, 2, 8},
                        {"odd rows above 32 MiB, 64", 1001, 8400, 64, 64},
                        {"rows of 4 MiB, 4 MiB", 1024, 9, 1 << 22, 1 << 22}};
    for (const auto& r : rows) {
        image<float> img(r.width, r.height, r.alignment);
        float* plane = img.get_buffer("R", 0);
        ASSERT_NE(plane, nullptr) << r.name;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(plane) % r.want, 0u) << r.name;
        for (int y = 0; y < r.height; ++y) {
            float* row = plane_row(plane, y, img.row_stride);
            // The largest index is below 2^24 (1001 x 8400 is 8408400), so each one is exact as a
            // float and no two elements share a value.
            for (int x = 0; x < r.width; ++x) row[x] = static_cast<float>(y * r.width + x);
        }
        const image<float> copy(img);
        // Mismatches are counted and reported once, as an expectation per element could print
        // millions of failures.
        int wrong = 0;
        for (int y = 0; y < r.height; ++y) {
            const float* row = copy.get_buffer("R", y, false);
            for (int x = 0; x < r.width; ++x) wrong += row[x] != static_cast<float>(y * r.width + x);
        }
        EXPECT_EQ(wrong, 0) << r.name;
        // The loaned block no longer belongs to img and must be released here, with the alignment
        // it was allocated for. The copy's block is freed by its destructor instead.
        image<float>::release_block(img.loan_buffer("R"), img.alignment);
    }
}

// Row 0 may be asked for even when the height is 0. The pointer must not be null, since null is
// how the const accessor reports a missing channel.
TEST(image_buffer, zero_sized_planes_exist_and_are_not_null) {
    const int sizes[][2] = {{0, 0}, {0, 3}, {3, 0}};
    for (const auto& s : sizes) {
        image<float> img(s[0], s[1]);
        EXPECT_NE(img.get_buffer("R", 0), nullptr) << s[0] << " x " << s[1];
        EXPECT_NE(img.get_buffer("R", 0, false), nullptr) << s[0] << " x " << s[1];
        img.clean_buffer("G", 1.0f);
        EXPECT_EQ(names_of(img), (std::vector<std::string>{"G", "R"}));
    }
}

// The limit applies to stride times height in bytes, and the messages give the true product, so
// the sum has to be done in a type wider than 32 bits: 600000000 floats in one row are already
// 2400000000 bytes.
TEST(image_buffer, geometry_refusals) {
    // Shared by the three set_size cases, so that one check after the loop shows that none of them
    // altered it.
    image<float> kept = patterned(3, 2, {"R"});
    struct row {
        const char* name;
        std::function<void()> f;
        std::string want;
    };
    const std::string huge = "Image: a plane of 50000 x 50000 elements of 4 bytes needs 10000000000 bytes, "
                             "more than 2147483647";
    const std::vector<row> rows = {
        {"negative width", [] { image<float>(-1, 5); },
         "Image: size -1 x 5 is negative, width and height must be at least 0"},
        {"negative height", [] { image<half>(4, -2); },
         "Image: size 4 x -2 is negative, width and height must be at least 0"},
        {"alignment 0", [] { image<float>(4, 4, 0); }, "Image: alignment 0, must be at least 1"},
        {"plane above 2^31 - 1 bytes", [] { image<float>(50000, 50000); }, huge},
        {"stride above 2^31 - 1 bytes", [] { image<float>(600000000, 1); },
         "Image: a plane of 600000000 x 1 elements of 4 bytes needs 2400000000 bytes, more than 2147483647"},
        {"set_size negative", [&] { kept.set_size(2, -1); },
         "Image: size 2 x -1 is negative, width and height must be at least 0"},
        {"set_size huge", [&] { kept.set_size(50000, 50000); }, huge},
        {"base set_size huge", [&] { kept.image_base::set_size(50000, 50000); }, huge},
    };
    for (const auto& r : rows) EXPECT_EQ(error_of(r.f), r.want) << r.name;
    // A refused size changes nothing.
    EXPECT_TRUE(kept == patterned(3, 2, {"R"}));
    EXPECT_EQ(kept.row_stride, 16);
    // 46340 squared lies 88047 below the limit, while 46341 squared would exceed it. No buffer is
    // requested, so no plane of that size is allocated.
    EXPECT_NO_THROW(image<unsigned char>(46340, 46340, 1).row_stride);  // 2147395600 bytes: still fits
}

// The constructor accepts alignment 12, since it only refuses values below 1; the failure comes
// with the first plane.
TEST(image_buffer, failed_allocation_keeps_the_channel_listed_without_a_block) {
    image<float> img(4, 4, 12);  // posix_memalign refuses an alignment that is not a power of two
    EXPECT_EQ(error_of([&] { img.get_buffer("R", 0); }), "Image: Failed to allocate memory for channel R\n");
    EXPECT_EQ(names_of(img), std::vector<std::string>{"R"});
    const std::string no_memory = "Image: Failed to access R channel.  Unable to allocate memory.\n";
    const image<float>& c = img;
    // The true argument only excuses a channel that is not listed. R is listed without a block, so
    // both forms throw.
    EXPECT_EQ(error_of([&] { c.get_buffer("R", 0, true); }), no_memory);
    EXPECT_EQ(error_of([&] { c.get_buffer("R", 0, false); }), no_memory);
    EXPECT_EQ(error_of([&] { img.get_buffer("R", 0); }), "Image: Failed to allocate memory for channel R\n");
    EXPECT_EQ(error_of([&] { img.clean_buffer("R"); }), "Image: Failed to allocate memory for channel R\n");
    // The copy takes over the alignment of 12 and fails on its own allocation. The assignment
    // below has a target of alignment 16 and reports the const accessor's error about the source
    // instead.
    EXPECT_EQ(error_of([&] { image<float> copy(img); }), "Image: Failed to allocate memory for channel R\n");
    EXPECT_EQ(error_of([&] { image<float>() = img; }), no_memory);

    img.enable_flag("R", 1);
    // Unlike a size refused up front, which changes nothing, a failed allocation here leaves an
    // empty 0 x 0 image without channels or flags.
    EXPECT_EQ(error_of([&] { img.set_size(5, 5); }), "Image set size failed: Unable to allocate memory.");
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.height, 0);
    EXPECT_TRUE(names_of(img).empty());
    EXPECT_TRUE(img.flags.empty());
}

TEST(image_buffer, accessors) {
    image<float> img(3, 2);
    const image<float>& c = img;
    // The third argument chooses between null (true) and an exception (false) for a missing
    // channel.
    EXPECT_EQ(c.get_buffer("R", 0, true), nullptr);
    EXPECT_TRUE(names_of(img).empty()) << "the constant accessor must not create";
    EXPECT_EQ(error_of([&] { c.get_buffer("R", 1, false); }), not_found_R);
    float* r0 = img.get_buffer("R", 0);
    EXPECT_EQ(names_of(img), std::vector<std::string>{"R"});
    EXPECT_EQ(img.get_buffer("R", 0), r0) << "an existing channel is only looked up";
    // The stride counts bytes, hence the casts to char*; subtracting float pointers would give a
    // quarter of it.
    EXPECT_EQ(reinterpret_cast<char*>(img.get_buffer("R", 1)) - reinterpret_cast<char*>(r0), img.row_stride);
    EXPECT_EQ(c.get_buffer("R", 1, true), img.get_buffer("R", 1));
    EXPECT_EQ(plane_row(r0, 1, img.row_stride), img.get_buffer("R", 1));

    for (const char* name : {"R", "A", "G", "B", "Z", "a"}) img.get_buffer(name, 0);
    // The old entry shows that the list is replaced, not appended to. Names come back in byte
    // order, so "Z" precedes "a".
    std::vector<std::string> names = {"old"};
    img.get_channel_names(&names);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "G", "R", "Z", "a"}));
}

TEST(image_buffer, set_size_and_purge) {
    image<float> img = patterned(4, 3, {"R", "G"});
    img.enable_flag("G", 2);
    float* before = img.get_buffer("R", 0);
    // Setting the present size must not reallocate: pointers already handed out stay valid and the
    // pixels remain.
    img.set_size(4, 3);
    EXPECT_EQ(img.get_buffer("R", 0), before);
    EXPECT_TRUE(img == patterned(4, 3, {"R", "G"})) << "the same size keeps every value";

    // A new size keeps the channel names and flags but gives the planes new dimensions. Nine
    // floats take 36 bytes, hence the stride of 48.
    img.set_size(9, 2);
    EXPECT_EQ(img.width, 9);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.row_stride, 48);
    EXPECT_EQ(names_of(img), (std::vector<std::string>{"G", "R"}));
    EXPECT_TRUE(img.is_flag_enabled("G", 2));
    img.get_buffer("R", 1)[8] = 5.0f;  // the new plane has the new size

    // purge drops channels and flags but not the size, so a plane created afterwards is again 9 x
    // 2 and has a pixel at (8, 1).
    img.purge();
    EXPECT_EQ(img.width, 9);
    EXPECT_EQ(img.height, 2);
    EXPECT_TRUE(names_of(img).empty());
    EXPECT_TRUE(img.flags.empty());
    img.clean_buffer("B", 2.0f);
    EXPECT_EQ(at(img, "B", 8, 1), 2.0f);

    img.enable_flag("B", 1);
    img.purge_buffer("B");
    // Purging an unknown name does nothing and does not throw.
    img.purge_buffer("never there");
    EXPECT_TRUE(names_of(img).empty());
    EXPECT_TRUE(img.flags.empty());
}

TEST(image_buffer, flags) {
    image<float> img;
    // Flags are bit masks and need no plane of that name: 5 sets bits 1 and 4, and clearing 4
    // leaves 1.
    img.enable_flag("R", 5);
    img.disable_flag("R", 4);
    // Disabling a flag of an unknown name adds an entry of 0, whereas the const query for "B" must
    // not add one.
    img.disable_flag("G", 1);
    const image<float>& c = img;
    EXPECT_TRUE(c.is_flag_enabled("R", 1));
    EXPECT_FALSE(c.is_flag_enabled("R", 4));
    EXPECT_FALSE(c.is_flag_enabled("B", 1));
    EXPECT_EQ(c.flags.count("B"), 0u);
    EXPECT_FALSE(img.is_flag_enabled("B", 1));
    EXPECT_EQ(img.flags.at("G"), 0);
}

TEST(image_buffer, clean_writes_pixels_only) {
    image<float> img(3, 2);  // stride 16: one padding float per row
    float* row0 = img.get_buffer("R", 0);
    float* row1 = img.get_buffer("R", 1);
    // Marks the padding float of each row, so a clean that fills whole strides instead of three
    // pixels is caught.
    row0[3] = row1[3] = -7.0f;
    img.clean_buffer("R", 0.25f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(img, "R", x, y), 0.25f) << x << "," << y;
    EXPECT_EQ(row0[3], -7.0f);
    EXPECT_EQ(row1[3], -7.0f);
    img.clean_buffer("R");
    EXPECT_EQ(at(img, "R", 2, 1), 0.0f);

    image<half> h(2, 2);
    h.clean_buffer("Y");
    // Comparing the bits also rules out a negative zero, which would compare equal to 0 as a
    // number.
    EXPECT_EQ(h.get_buffer("Y", 1, false)[1].bits(), 0);
    image<unsigned int> u(2, 2);
    u.clean_buffer("Y", 7u);
    EXPECT_EQ(u.get_buffer("Y", 1, false)[1], 7u);
}

TEST(image_buffer, colour_planes_of_alignment_1_start_as_zero_colours) {
    image<color_rgba_f> img(2, 2, 1);
    // Nothing writes the plane before this read, so the zeros must come from creating it.
    const color_rgba_f* p = img.get_buffer("RGBA", 1);
    EXPECT_EQ(p[1].get_r() + p[1].get_g() + p[1].get_b() + p[1].get_a(), 0.0f);
}

TEST(image_buffer, rename) {
    image<float> img = patterned(3, 2, {"R", "G"});
    img.enable_flag("R", 1);
    img.enable_flag("G", 2);
    img.rename_buffer("R", "G");
    EXPECT_EQ(names_of(img), std::vector<std::string>{"G"});
    // G now holds 102, the value from R; its own old value here was 1102.
    EXPECT_EQ(at(img, "G", 2, 1), pattern(0, 2, 1));
    EXPECT_TRUE(img.is_flag_enabled("R", 1)) << "the old name keeps its flags";
    EXPECT_FALSE(img.is_flag_enabled("G", 2)) << "the replaced channel's flags go";

    // Renaming a channel to itself must not release the plane as if it were being replaced.
    img.rename_buffer("G", "G");
    EXPECT_EQ(names_of(img), std::vector<std::string>{"G"});
    EXPECT_EQ(at(img, "G", 2, 1), pattern(0, 2, 1));

    img.rename_buffer("G", "Y");
    EXPECT_EQ(names_of(img), std::vector<std::string>{"Y"});
    EXPECT_EQ(at(img, "Y", 1, 0), pattern(0, 1, 0));
    // The source is looked up before equal names are accepted, so even this rename throws when the
    // channel is missing. The next one must also leave the target Y in place.
    EXPECT_EQ(error_of([&] { img.rename_buffer("R", "R"); }), not_found_R);
    EXPECT_EQ(error_of([&] { img.rename_buffer("R", "Y"); }), not_found_R);
    EXPECT_EQ(names_of(img), std::vector<std::string>{"Y"});
}

TEST(image_buffer, loan_hands_the_block_over) {
    image<float> img = patterned(3, 2, {"R", "G"});
    img.enable_flag("R", 1);
    float* block = img.loan_buffer("R");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(plane_row(block, 1, img.row_stride)[2], pattern(0, 2, 1));
    EXPECT_EQ(names_of(img), std::vector<std::string>{"G"});
    EXPECT_TRUE(img.flags.empty());
    // A second loan finds no channel and returns null instead of throwing.
    EXPECT_EQ(img.loan_buffer("R"), nullptr);
    image<float>::release_block(block, img.alignment);
}

TEST(image_buffer, crop) {
    const int W = 5, H = 4;
    struct row {
        const char* name;
        int x, y, w, h;
        std::string error;
    };
    const std::string offset = "Image: crop offset arguments must lie within image bounds.";
    const std::string positive = "Image: crop width/height must be positive.";
    const std::string past = "Image: crop width/height arguments as applied to offsets must lie within image bounds.";
    // The checks run in the order offset, positive size, far edge, so a negative y with zero width
    // reports the offset. In the last row x + width would wrap an int, so the edge test must not
    // rely on that sum.
    const std::vector<row> rows = {
        {"whole image", 0, 0, W, H, ""},
        {"inner block", 1, 2, 3, 2, ""},
        {"top right pixel", W - 1, H - 1, 1, 1, ""},
        {"x at width", W, 0, 1, 1, offset},
        {"negative x", -1, 0, 1, 1, offset},
        {"y at height", 0, H, 1, 1, offset},
        {"negative y with zero width", 0, -1, 0, 1, offset},
        {"zero width", 0, 0, 0, 1, positive},
        {"negative height", 0, 0, 1, -3, positive},
        {"width past the edge", 1, 0, W, 1, past},
        {"height past the edge", 0, 1, 1, H, past},
        {"width that overflows x + width", 2, 0, 2147483647, 1, past},
    };
    for (const auto& r : rows) {
        image<float> img = patterned(W, H, {"R", "A"});
        img.enable_flag("R", 1);
        EXPECT_EQ(error_of([&] { img.crop(r.x, r.y, r.w, r.h); }), r.error) << r.name;
        if (!r.error.empty()) {
            EXPECT_TRUE(img == patterned(W, H, {"R", "A"})) << r.name << ": a failed crop changes nothing";
            EXPECT_TRUE(img.is_flag_enabled("R", 1)) << r.name;
            continue;
        }
        EXPECT_EQ(img.width, r.w) << r.name;
        EXPECT_EQ(img.height, r.h) << r.name;
        EXPECT_TRUE(img.flags.empty()) << r.name;
        EXPECT_EQ(names_of(img), (std::vector<std::string>{"A", "R"})) << r.name;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                // For the inner block, pixel (0, 0) comes from source (1, 2): 201 in R and 1201 in
                // A.
                EXPECT_EQ(at(img, "R", x, y), pattern(0, r.x + x, r.y + y)) << r.name << " " << x << "," << y;
                EXPECT_EQ(at(img, "A", x, y), pattern(1, r.x + x, r.y + y)) << r.name << " " << x << "," << y;
            }
    }
}

TEST(image_buffer, copies_are_deep_and_independent) {
    image<float> source = patterned(5, 3, {"R", "G", "B"});
    source.enable_flag("G", 4);

    image<float> constructed(source);
    EXPECT_TRUE(constructed == source);
    EXPECT_TRUE(constructed.is_flag_enabled("G", 4)) << "copy construction copies the flags";

    // Differs from the source in size, alignment, channels and flags, so the checks show what
    // assignment replaces and what it leaves. Only the alignment stays: 5 floats give a stride of
    // 20 here against 32 in the source.
    image<float> assigned(2, 9, 1);
    assigned.enable_flag("Z", 1);
    assigned.clean_buffer("Z", 3.0f);
    assigned = source;
    EXPECT_TRUE(assigned == source);
    EXPECT_EQ(names_of(assigned), (std::vector<std::string>{"B", "G", "R"}));
    EXPECT_TRUE(assigned.flags.empty()) << "assignment does not copy the flags";
    EXPECT_EQ(assigned.alignment, 1);
    EXPECT_EQ(assigned.row_stride, 20) << "the target keeps its own alignment";

    // Changes the source after both copies were made; a shared plane would carry the change into
    // them.
    source.get_buffer("R", 1)[2] = -1.0f;
    source.purge_buffer("B");
    EXPECT_EQ(at(constructed, "R", 2, 1), pattern(0, 2, 1));
    EXPECT_EQ(at(assigned, "R", 2, 1), pattern(0, 2, 1));
    EXPECT_EQ(names_of(constructed).size(), 3u);

    image<half> h(3, 2);
    h.clean_buffer("Y", half(0.5f));
    image<half> h_copy(h);
    h.clean_buffer("Y", half(1.0f));
    EXPECT_EQ(float(h_copy.get_buffer("Y", 1, false)[2]), 0.5f);
}

TEST(image_buffer, self_assignment_keeps_everything) {
    image<float> img = patterned(4, 2, {"R", "G"});
    img.enable_flag("R", 1);
    image<float>& same = img;
    // Ordinary assignment leaves the target without flags, so flags that survive show that
    // self-assignment returns before touching anything.
    img = same;
    EXPECT_TRUE(img == patterned(4, 2, {"R", "G"}));
    EXPECT_TRUE(img.is_flag_enabled("R", 1));
}

TEST(image_buffer, equality) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct row {
        const char* name;
        std::function<void(image<float>&, image<float>&)> change;
        bool equal;
    };
    // Pixels compare as floats, not bytes: NaN differs from itself, and +0 equals -0 although
    // their bits differ.
    const std::vector<row> rows = {
        {"identical", [](image<float>&, image<float>&) {}, true},
        {"one value differs", [](image<float>&, image<float>& b) { b.get_buffer("G", 2)[3] += 1.0f; }, false},
        {"NaN at the same place",
         [&](image<float>& a, image<float>& b) { a.get_buffer("R", 0)[0] = b.get_buffer("R", 0)[0] = nan; }, false},
        {"+0 and -0",
         [](image<float>& a, image<float>& b) {
             a.get_buffer("R", 1)[1] = 0.0f;
             b.get_buffer("R", 1)[1] = -0.0f;
         },
         true},
        {"padding and flags differ",
         [](image<float>& a, image<float>& b) {
             a.get_buffer("R", 1)[5] = 1.0f;  // past the width of 5: padding
             b.get_buffer("R", 1)[5] = 2.0f;
             b.enable_flag("R", 1);
         },
         true},
        {"extra channel in one", [](image<float>&, image<float>& b) { b.clean_buffer("A"); }, false},
        {"extra channel in the other", [](image<float>& a, image<float>&) { a.clean_buffer("A"); }, false},
        {"same count, other names",
         [](image<float>& a, image<float>& b) {
             a.clean_buffer("A");
             b.clean_buffer("Z");
         },
         false},
        {"other size", [](image<float>&, image<float>& b) { b.set_size(5, 2); }, false},
    };
    for (const auto& r : rows) {
        // The unequal strides mean that planes can't be compared as single blocks; only the first
        // five floats of each row count.
        image<float> a = patterned(5, 3, {"R", "G"});      // stride 32 bytes
        image<float> b = patterned(5, 3, {"R", "G"}, 64);  // stride 64 bytes
        r.change(a, b);
        EXPECT_EQ(a == b, r.equal) << r.name;
        // Checked both ways round, because a comparison that walks only the left image's channels
        // would miss an extra one on the right.
        EXPECT_EQ(b == a, r.equal) << r.name;
    }
}

TEST(image_buffer, type_identity_and_memory_size) {
    struct row {
        const char* name;
        std::string got;
        std::string want;
    };
    // These are the names typeid gives under the Itanium C++ ABI, as with GCC and Clang on Linux.
    // In "4half" the 4 is the length of the name, and the type is in the global namespace.
    const row rows[] = {
        {"float", image<float>().get_data_name(), "f"},
        {"half", image<half>().get_data_name(), "4half"},
        {"unsigned int", image<unsigned int>().get_data_name(), "j"},
        {"unsigned char", image<unsigned char>().get_data_name(), "h"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
    EXPECT_TRUE(image<half>().is_data_type(typeid(half)));
    EXPECT_FALSE(image<half>().is_data_type(typeid(float)));
    EXPECT_TRUE(image<color_rgba_f>().is_data_type(typeid(color_rgba_f)));

    image<float> img(100, 50);
    for (const char* c : {"R", "G", "B", "A"}) img.get_buffer(c, 0);
    // Each plane is 400 bytes x 50 rows, 20000 bytes; four make 80000, plus the 128 that an image
    // without planes also reports.
    EXPECT_EQ(img.get_memory_size(), 80128u);
    EXPECT_EQ(image<half>(10, 10).get_memory_size(), 128u);
}
