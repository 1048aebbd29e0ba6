/*
 * Checks the text built for the MXF writer: the frame rate, and the DNxHD profile option chosen
 * from an essence type, a bit rate or a quality. Choices that work are compared by the returned
 * option, and refused ones by the exception text together with what was printed before the throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "module/video/write_mxf.h"

TEST(mxf_frame_rate_text, formats_the_rate_for_the_writer) {
    // Whole rates are written with six decimals, while fractional ones lose their decimal point:
    // 24000/1001 becomes 23976 and 30000/1001 becomes 2997. 2997/100 must give the same text as
    // 30000/1001.
    const struct {
        int numerator, denominator;
        const char* want;
    } rows[] = {{25, 1, "25.000000"},   {24, 1, "24.000000"},      {50, 1, "50.000000"},
                {30, 1, "30.000000"},   {24000, 1001, "23976"},    {30000, 1001, "2997"},
                {60000, 1001, "5994"},  {2997, 100, "2997"},       {12, 1, "12.000000"}};
    for (const auto& r : rows)
        EXPECT_EQ(mxf_frame_rate_text(boost::rational<int>(r.numerator, r.denominator)), r.want)
            << r.numerator << "/" << r.denominator;
}

TEST(mxf_dnxhd_profile_option, by_essence_type_bit_rate_and_quality) {
    const boost::optional<int> none;
    const struct {
        const char* name;
        int width, height, numerator, denominator;
        // The rows set one of bit rate, quality and essence type, except the last, which sets all
        // three. There the essence type decides alone, giving a 1080p option even for a 1280 x 720
        // frame. Bit rates are cut to whole megabits, so 185999 counts as 185, and a rate without
        // a profile gives an empty string, not an error.
        boost::optional<int> kbit, quality;
        boost::optional<AvidEssenceType> essence;
        const char* want;
    } rows[] = {
        {"23.976 quality 85", 1920, 1080, 24000, 1001, none, 85, boost::none, "--DNxHD1080p1238"},
        {"23.976 quality 75", 1920, 1080, 24000, 1001, none, 75, boost::none, "--DNxHD1080p1237"},
        {"23.976 quality 50", 1920, 1080, 24000, 1001, none, 50, boost::none, "--DNxHD1080p1253"},
        {"720p 50 quality 90", 1280, 720, 50, 1, none, 90, boost::none, "--DNxHD720p1251"},
        {"720p 50 quality 60", 1280, 720, 50, 1, none, 60, boost::none, "--DNxHD720p1252"},
        {"185 Mbit/s", 1920, 1080, 25, 1, 185000, none, boost::none, "--DNxHD1080p1238"},
        {"185 Mbit/s truncated", 1920, 1080, 25, 1, 185999, none, boost::none, "--DNxHD1080p1238"},
        {"100 Mbit/s is no profile", 1920, 1080, 25, 1, 100000, none, boost::none, ""},
        {"essence type wins", 1280, 720, 25, 1, 36000, 90, AVID_ESSENCE_DNXHD_1253, "--DNxHD1080p1253"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(mxf_dnxhd_profile_option(r.width, r.height, boost::rational<int>(r.numerator, r.denominator), r.kbit,
                                           r.quality, r.essence),
                  r.want)
            << r.name;
}

TEST(mxf_dnxhd_profile_option, refuses_other_essence_types_and_frame_sizes) {
    const char* const size_message =
        "Error creating mxf file: Kalvo does not support this frame size. Kalvo only supports 1080p or 720p frame sizes.";
    const struct {
        const char* name;
        int width, height;
        boost::optional<int> kbit, quality;
        boost::optional<AvidEssenceType> essence;
        // With a quality, the bit rate table is consulted before the size is refused, so its
        // warning is printed first; with a given bit rate nothing is printed. The essence type
        // appears in the message as its enum number, so renumbering the enum would change the
        // expected text.
        std::string message, printed;
    } rows[] = {
        {"DNxHD 1235", 1920, 1080, boost::none, boost::none, AVID_ESSENCE_DNXHD_1235,
         "Error creating mxf file: Kalvo does not support this essence type: 26", ""},
        {"size by quality", 1024, 576, boost::none, 90, boost::none, size_message,
         "Warning: No bit rate table for encoder parameters (width=1024, height=576, fps=25/1).\n"},
        {"size by bit rate", 1024, 576, 120000, boost::none, boost::none, size_message, ""},
    };
    for (const auto& r : rows) {
        // googletest allows one capture of standard output at a time, so each row must fetch its
        // text at the end of the loop before the next one starts.
        testing::internal::CaptureStdout();
        try {
            mxf_dnxhd_profile_option(r.width, r.height, boost::rational<int>(25, 1), r.kbit, r.quality, r.essence);
            // Reached only if nothing was thrown; the failure is recorded and the remaining rows
            // still run.
            ADD_FAILURE() << r.name << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), r.message) << r.name;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.printed) << r.name;
    }
}
