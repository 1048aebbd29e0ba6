/*
 * Runs the OCIO tables on small images against a profile written to a temporary folder, and checks
 * how external commands are run. The fixture writes the curve and the config and then makes that
 * config current, after which tests create tables by colour space name or straight from the curve
 * file. Pixel tests build an image, let apply_lut change it in place and compare channels with
 * values worked out by hand from the five-point curve. Further tests cover inverses, a clone,
 * refused input and the output of read_command_output.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>

#include "module/colour/kalvo_ocio_file_lut.h"
#include "module/colour/kalvo_ocio_lut.h"
#include "module/colour/repository_root.h"
#include "tests/cpp/colour/lut_test_support.h"

namespace {

using namespace lut_test;
namespace fs = boost::filesystem;

// A temporary folder with a small profile: "linear" and "Cineon", Cineon made by curve.spi1d
// (0, 0.5, 0.7, 0.85, 1 at 0, 0.25, 0.5, 0.75, 1). Removed with the fixture.
class ocio_folder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / fs::unique_path("kalvo-ocio-%%%%-%%%%");
        fs::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the config that names it is loaded.
        std::ofstream(lut_path().string()) << "Version 1\nFrom 0.0 1.0\nLength 5\nComponents 1\n{\n"
                                              "0.0\n0.5\n0.7\n0.85\n1.0\n}\n";
        // "linear" has no transform and so equals the reference space. Going from it to Cineon
        // runs the curve forward, and the way back needs the curve inverted. The role
        // compositing_log is a second name for Cineon.
        std::ofstream((folder / "config.ocio").string())
            << "ocio_profile_version: 1\nsearch_path: .\nstrictparsing: true\n"
               "roles:\n  default: linear\n  compositing_log: Cineon\n"
               "colorspaces:\n"
               "  - !<ColorSpace>\n    name: linear\n    bitdepth: 32f\n"
               "  - !<ColorSpace>\n    name: Cineon\n    bitdepth: 32f\n"
               "    from_reference: !<FileTransform> {src: curve.spi1d, interpolation: linear}\n";
        // Must come after both files are written. The setter is static, so the tables that tests
        // create by name later take no config argument.
        kalvo_base_ocio_lut::set_ocio_config((folder / "config.ocio").wstring());
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path lut_path() const { return folder / "curve.spi1d"; }

    fs::path folder;
};

const std::vector<float> inputs = {0.0f, 0.125f, 0.5f, 0.875f, 1.0f};
// `inputs` sent through the curve with linear interpolation: 0.125 is halfway between the points
// at 0 and 0.25, giving 0.25, and 0.875 is halfway between 0.85 and 1, giving 0.925.
const std::vector<float> forward = {0.0f, 0.25f, 0.7f, 0.925f, 1.0f};

void expect_values(const std::vector<float>& got, const std::vector<float>& want, float tolerance,
                   const std::string& name) {
    // A failed ASSERT leaves this helper but not the calling test. It must come first, as the loop
    // indexes `want` by the size of `got`.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << name << " at " << i;
}

TEST_F(ocio_folder, colour_space_table_transforms_rgb_with_and_without_alpha) {
    std::unique_ptr<kalvo_ocio_lut> lut(kalvo_ocio_lut::create_ocio_lut("linear", "compositing_log"));
    EXPECT_EQ(lut->get_color_space_in(), "linear");
    // The table reports the role name it was given, not the colour space the role stands for.
    EXPECT_EQ(lut->get_color_space_out(), "compositing_log");
    for (bool alpha : {false, true}) {
        // The extra channels hold values outside 0 to 1, so clamping them or sending them through
        // the curve would show in the exact comparison below.
        kalvo_image image = alpha ? row_image(inputs, {"A", "Z"}, {2.0f, -1.0f, 0.5f, 0.0f, 9.0f}) : row_image(inputs);
        lut->apply_lut(&image);
        expect_values(channel_values(image, "R"), forward, 1e-6f, "R");
        // row_image halves the inputs for G. For example 0.875 becomes 0.4375, three quarters of
        // the way from 0.25 to 0.5, which gives 0.5 + 0.75 * 0.2 = 0.65.
        expect_values(channel_values(image, "G"), {0.0f, 0.125f, 0.5f, 0.65f, 0.7f}, 1e-6f, "G");
        if (alpha) {
            EXPECT_EQ(channel_values(image, "A"), (std::vector<float>{2.0f, -1.0f, 0.5f, 0.0f, 9.0f}));
            EXPECT_EQ(channel_values(image, "Z"), (std::vector<float>{2.0f, -1.0f, 0.5f, 0.0f, 9.0f}));
        }
    }
    std::unique_ptr<kalvo_base_lut> inverse(lut->create_inverse());
    const auto& names = dynamic_cast<const kalvo_ocio_lut&>(*inverse);
    EXPECT_EQ(names.get_color_space_in(), "compositing_log");
    EXPECT_EQ(names.get_color_space_out(), "linear");
    kalvo_image image = row_image(forward);
    inverse->apply_lut(&image);
    // The inverse is held to 1e-4, where the forward direction is held to 1e-6.
    expect_values(channel_values(image, "R"), inputs, 1e-4f, "inverse");

    std::unique_ptr<kalvo_base_lut> copy(lut->clone());
    kalvo_image a = row_image(inputs), b = row_image(inputs);
    lut->apply_lut(&a);
    copy->apply_lut(&b);
    EXPECT_TRUE(a == b);
}

// Rows run in blocks on the worker pool: every row of a tall image is transformed.
TEST_F(ocio_folder, every_row_of_a_tall_image_is_transformed) {
    auto pixels = boost::make_shared<float_image>(7, 301);
    for (const char* name : {"R", "G", "B"}) pixels->clean_buffer(name, 0.125f);
    kalvo_file_channel_map map;
    synchronize_file_channel_map({"B", "G", "R"}, map);
    // Window bounds are inclusive, so 0 to 6 and 0 to 300 cover the 7 by 301 pixels.
    const auto window = kalvo_window::make(0, 0, 6, 300);
    kalvo_image image(boost::make_shared<kalvo_in_memory_source>(pixels, window, window, map));
    std::unique_ptr<kalvo_ocio_lut> lut(kalvo_ocio_lut::create_ocio_lut("linear", "Cineon"));
    lut->apply_lut(&image);
    for (int y = 0; y < 301; ++y) {
        for (int x = 0; x < 7; ++x) ASSERT_NEAR(image.get_image().get_buffer("B", y, false)[x], 0.25f, 1e-6f) << y;
    }
}

TEST_F(ocio_folder, file_table_directions) {
    struct case_t {
        const char* name;
        kalvo_lut_direction direction;
        std::vector<float> in, want;
        kalvo_lut_direction inverse_direction;
    };
    // `unknown` behaves as forward and its inverse is `inverse`, yet get_direction() must still
    // report `unknown`. Inverting therefore does not always lead back to the starting direction
    // value.
    const case_t cases[] = {
        {"unknown applies forward", kalvo_lut_direction::unknown, inputs, forward, kalvo_lut_direction::inverse},
        {"forward", kalvo_lut_direction::forward, inputs, forward, kalvo_lut_direction::inverse},
        {"inverse", kalvo_lut_direction::inverse, forward, inputs, kalvo_lut_direction::forward},
    };
    for (const auto& c : cases) {
        std::unique_ptr<kalvo_ocio_file_lut> lut(
            kalvo_ocio_file_lut::create_ocio_lut_from_file(lut_path().string(), c.direction));
        EXPECT_EQ(lut->get_direction(), c.direction) << c.name;
        kalvo_image image = row_image(c.in);
        lut->apply_lut(&image);
        expect_values(channel_values(image, "R"), c.want, 1e-4f, c.name);

        std::unique_ptr<kalvo_base_lut> inverse(lut->create_inverse());
        const auto& file_inverse = dynamic_cast<const kalvo_ocio_file_lut&>(*inverse);
        EXPECT_EQ(file_inverse.get_direction(), c.inverse_direction) << c.name;
        EXPECT_EQ(file_inverse.get_filename(), lut_path().string()) << c.name;
        // Starts from the wanted output, so the inverse table must bring back the original input:
        // for the forward case, 0.7 returns to 0.5.
        kalvo_image back = row_image(c.want);
        inverse->apply_lut(&back);
        expect_values(channel_values(back, "R"), c.in, 1e-4f, std::string(c.name) + " inverse");
    }
}

TEST_F(ocio_folder, refusals) {
    std::unique_ptr<kalvo_ocio_lut> lut(kalvo_ocio_lut::create_ocio_lut("linear", "Cineon"));
    // Channel names are case-sensitive, so "r", "g", "b" do not count. The second set lacks just
    // G.
    for (const std::vector<std::string>& channels : {std::vector<std::string>{"r", "g", "b"}, {"R", "B", "A"}}) {
        kalvo_image image = image_with_channels(channels);
        EXPECT_EQ(error_of([&] { lut->apply_lut(&image); }), "Missing one or more of R, G, B channels.");
    }
    // An image without pixels is accepted although it was given no R, G or B. An exception here
    // would fail the test.
    kalvo_image empty(0, 0);
    lut->apply_lut(&empty);
    EXPECT_THROW(lut->apply_lut(nullptr), std::invalid_argument);
    // The `delete` frees the table if creation succeeds against expectation. The message must name
    // the colour space that was not found.
    EXPECT_NE(error_of([] { delete kalvo_ocio_lut::create_ocio_lut("linear", "nowhere"); }).find("nowhere"),
              std::string::npos);
    const std::string missing = (folder / "missing.spi1d").string();
    EXPECT_NE(error_of([&] {
                  delete kalvo_ocio_file_lut::create_ocio_lut_from_file(missing, kalvo_lut_direction::unknown);
              }).find("missing.spi1d"),
              std::string::npos);
    const std::wstring missing_config = (folder / "nothing" / "config.ocio").wstring();
    EXPECT_NE(error_of([&] { kalvo_base_ocio_lut::set_ocio_config(missing_config); }), "");
    kalvo_base_ocio_lut::clear_all_caches();
}

TEST(command_output, runs_without_a_shell_and_without_standard_input) {
    struct case_t {
        const char* name;
        const char* program;
        const char* argument;
        std::string want;
    };
    // A shell would strip the blanks, split at the semicolon and expand $(...). The argument must
    // arrive whole, and echo adds its own newline after the one already there. `cat -` copies
    // standard input, so it ends at once with nothing to read.
    const case_t cases[] = {
        {"output kept whole", "echo", "  a root; $(no shell) \n", "  a root; $(no shell) \n\n"},
        {"standard input is /dev/null", "cat", "-", ""},
        {"missing program", "kalvo-no-such-program", "-getrepositoryroot", ""},
        {"failing program", "false", "x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(read_command_output(c.program, c.argument), c.want) << c.name;
    // The output is 5001 characters with echo's newline and must come back complete.
    std::string long_text(5000, 'x');
    EXPECT_EQ(read_command_output("echo", long_text), long_text + "\n");
}

}  // namespace
