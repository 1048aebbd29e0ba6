/*
 * Turns the encoder's settings into an argument list for the Avid MXF writer, runs it within the
 * process and moves the result to the requested path. The profile is chosen first, so settings
 * that it rejects throw before any file is written or removed. An existing output is replaced only
 * after the writer has succeeded, and later failures remove the newly written file before they
 * throw.
 */
#include "module/video/write_mxf.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "avid_mxf/write_avid_mxf_main.h"
#include "module/video/video_rate_control.h"

namespace {

const char* const writer_program_name = "kalvo-write-avid-mxf";

struct essence_option {
    AvidEssenceType essence_type;
    const char* option;
};

// An essence type outside this table makes mxf_dnxhd_profile_option throw.
const essence_option essence_options[] = {
    {AVID_ESSENCE_DNXHD_1237, "--DNxHD1080p1237"}, {AVID_ESSENCE_DNXHD_1238, "--DNxHD1080p1238"},
    {AVID_ESSENCE_DNXHD_1251, "--DNxHD720p1251"},  {AVID_ESSENCE_DNXHD_1252, "--DNxHD720p1252"},
    {AVID_ESSENCE_DNXHD_1253, "--DNxHD1080p1253"},
};

struct bit_rate_option {
    int width, height;
    std::vector<int> mbits;
    const char* option;
};

// Rates must match a listed number exactly. No rate is listed twice for one size, so the row order
// does not matter, but the size does: 220 selects 1238 at 1080p and 1251 at 720p. Each rate that
// get_bit_rate_for_dnxhd_quality gives for these two sizes is listed.
const bit_rate_option bit_rate_options[] = {
    {1920, 1080, {36, 45, 75, 90}, "--DNxHD1080p1253"},
    {1920, 1080, {115, 120, 145, 240, 290}, "--DNxHD1080p1237"},
    {1920, 1080, {175, 185, 220, 365, 440}, "--DNxHD1080p1238"},
    {1280, 720, {60, 75, 120, 145}, "--DNxHD720p1252"},
    {1280, 720, {90, 110, 180, 220}, "--DNxHD720p1251"},
};

bool is_supported_size(int width, int height) {
    return (width == 1920 && height == 1080) || (width == 1280 && height == 720);
}

// Uses the overload that does not throw, so a failed clean-up cannot replace the error being
// reported.
void remove_quietly(const boost::filesystem::path& path) {
    boost::system::error_code ignored;
    boost::filesystem::remove(path, ignored);
}

}  // namespace

// 24000/1001 is 23.97602, within the tolerance of about 0.00025, and gives "23976"; 25/1 gives
// "25.000000".
std::string mxf_frame_rate_text(const boost::rational<int>& fps) {
    const double rate = static_cast<double>(fps.numerator()) / fps.denominator();
    const double tolerance = (std::fabs(rate) + 1) * 0.00001;
    if (std::fabs(23.976 - rate) <= tolerance) return "23976";
    if (std::fabs(29.97 - rate) <= tolerance) return "2997";
    if (std::fabs(59.94 - rate) <= tolerance) return "5994";
    char text[64];
    std::snprintf(text, sizeof(text), "%f", rate);
    return text;
}

std::string mxf_dnxhd_profile_option(int width, int height, const boost::rational<int>& fps,
                                     const boost::optional<int>& kbit_rate, const boost::optional<int>& quality,
                                     const boost::optional<AvidEssenceType>& essence_type) {
    // A given essence type settles the option alone: size, bit rate and quality are not looked at.
    if (essence_type) {
        for (const auto& entry : essence_options)
            if (entry.essence_type == *essence_type) return entry.option;
        throw std::runtime_error("Error creating mxf file: Kalvo does not support this essence type: " +
                                 std::to_string(static_cast<int>(*essence_type)));
    }
    if (!kbit_rate && !quality) throw std::runtime_error("Error creating mxf file: no bit rate, quality or essence type");
    // Whole Mbit/s, rounded down: 185500 kbit/s counts as 185. By quality, 75 at 1920 × 1080 and
    // 25 fps gives 120, which selects 1237.
    const int mbits = kbit_rate ? *kbit_rate / 1000
                                : static_cast<int>(get_bit_rate_for_dnxhd_quality(width, height, fps, *quality) / 1000000);
    if (!is_supported_size(width, height))
        throw std::runtime_error(
            "Error creating mxf file: Kalvo does not support this frame size. Kalvo only supports 1080p or 720p frame "
            "sizes.");
    for (const auto& entry : bit_rate_options) {
        if (entry.width != width || entry.height != height) continue;
        for (int listed : entry.mbits)
            if (listed == mbits) return entry.option;
    }
    // A rate that is not listed, such as 100 Mbit/s at 1080p, is no error here.
    return "";
}

void write_mxf(int width, int height, const boost::rational<int>& fps, const boost::optional<int>& kbit_rate,
               const boost::optional<int>& quality, const boost::optional<kalvo_timecode>& timecode,
               const boost::optional<AvidEssenceType>& essence_type, const std::string& input_file,
               const boost::filesystem::path& output_path) {
    namespace fs = boost::filesystem;
    const std::string profile = mxf_dnxhd_profile_option(width, height, fps, kbit_rate, quality, essence_type);
    // Written next to the output, so the rename never crosses file systems, under a name no
    // other writer uses; the clip keeps the output's stem as its name.
    const fs::path prefix = output_path.parent_path() / fs::unique_path("Kalvo-%%%%-%%%%-%%%%-%%%%");
    // Has to equal the name the writer forms from the prefix, or the rename below finds nothing.
    const fs::path written = prefix.string() + "_v1.mxf";
    std::vector<std::string> args = {writer_program_name, "--prefix", prefix.string(), "--clip",
                                     output_path.stem().string(), "--fps", mxf_frame_rate_text(fps), profile,
                                     input_file};
    if (timecode) {
        args.push_back("--start-tc");
        args.push_back(timecode->get_value_as_mxf_string());
    }
    // These pointers lead into the strings of args, so args must be complete by now and stay
    // unchanged until the writer returns.
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    if (write_avid_mxf(static_cast<int>(argv.size()), argv.data()) != 0) {
        remove_quietly(written);
        throw std::runtime_error("Error creating mxf file: " + output_path.string());
    }

    try {
        // A directory at the output path is never removed; the second check then reports it.
        if (fs::exists(output_path) && !fs::is_directory(output_path)) fs::remove(output_path);
        if (fs::exists(output_path))
            throw std::runtime_error("Error: Unable to remove existing output file: " + output_path.string());
    } catch (...) {
        remove_quietly(written);
        throw;
    }
    boost::system::error_code error;
    // The overload with an error code leaves room to delete the new file and name both paths in
    // the message.
    fs::rename(written, output_path, error);
    if (error) {
        remove_quietly(written);
        throw std::runtime_error("Unable to rename output file from: " + written.string() +
                                 " to: " + output_path.string() + "\n" + error.message());
    }
}
