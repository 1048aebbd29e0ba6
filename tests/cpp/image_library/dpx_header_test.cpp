/*
 * Exercises reading, byte-order conversion, defaults, resizing and printing of the dpx_file_io
 * header record. header_bytes builds a header in memory in either byte order, read_header_of
 * writes it to a temporary file and lets read_header load it, and the tests compare the fields, or
 * damage the bytes first to provoke a failure. The values expected after reading repeat those that
 * header_bytes writes, so the two must change together. print lists the fields once the record
 * holds pixel words, which is why tests of the full listing call resize_data first.
 */
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "QuelmarImageLibrary/src/file_io/dpx_file_io.h"
#include "tests/cpp/image_library/dpx_test_support.h"

namespace {

using quelmar_image::file_io::dpx_file_io;
using namespace dpx_test;

// Start of the messages expected from read_header; the tests append the rest and compare the whole
// string, so the digits after the @ count as well.
const std::string location = "../QuelmarImageLibrary/src/file_io/dpx_file_io@";

// Gives a float as an integer with the same bits, so that it can go through the byte-order writers
// for integers. memcpy does this without breaking the aliasing rules.
uint32_t float_bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// Writes no terminating zero: in the zero-filled header the byte after the text ends the string.
// The text must fit behind at, since b is not enlarged.
void put_text(std::vector<uint8_t>& b, size_t at, const char* text) { std::memcpy(&b[at], text, std::strlen(text)); }

// A whole header written byte by byte at the standard offsets, in either byte order, with
// distinctive values in fields of every kind.
std::vector<uint8_t> header_bytes(bool big_endian, uint32_t user_data_size = 0, size_t user_bytes = 0) {
    // 2048 bytes of fixed headers, then the 32-byte user id, then the user data from 2080 on.
    std::vector<uint8_t> b(2080 + user_bytes, 0);
    const auto u32 = [&](size_t at, uint32_t v) { big_endian ? put_be32(b, at, v) : put_le32(b, at, v); };
    const auto u16 = [&](size_t at, uint16_t v) { big_endian ? put_be16(b, at, v) : put_le16(b, at, v); };
    put_text(b, 0, big_endian ? "SDPX" : "XPDS");
    // The sizes and offsets are just values to recognise: offset 8192 lies beyond the end of this
    // file, and reading the header must succeed all the same.
    u32(4, 8192);
    put_text(b, 8, "V2.0");
    u32(16, 123456);
    u32(24, 1664);
    u32(28, 384);
    u32(32, user_data_size);
    put_text(b, 36, "frame.0001.dpx");
    put_text(b, 460, "(c) nobody");
    u32(660, 0xdeadbeef);
    u16(768, 3);
    u16(770, 2);
    u32(772, 1920);
    u32(776, 1080);
    // The image elements begin at 780 and take 72 bytes each, so the second one starts at 852.
    u32(780 + 12, 1023);
    u32(780 + 16, float_bits(2.047f));
    b[780 + 20] = 50;
    b[780 + 23] = 10;
    u16(780 + 24, 1);
    u32(780 + 28, 8192);
    b[852 + 20] = 51;
    b[852 + 23] = 16;
    u16(852 + 24, 2);
    u32(852 + 36, 77);
    put_text(b, 852 + 40, "alpha element");
    u32(1408, 7);
    u32(1416, float_bits(960.5f));
    put_text(b, 1556, "scanner");
    // Second entries of two arrays: border starts at 1620 with 2 bytes per entry, pixel_aspect at
    // 1628 with 4. The first entries stay 0, so reading one place too early would show.
    u16(1622, 5);
    u32(1632, 9);
    put_text(b, 1664, "KK");
    u32(1712, 86400);
    u32(1724, float_bits(24.0f));
    put_text(b, 1764, "slate");
    u32(1920, 0x01020304);
    u32(1924, 0xa0b0c0d0);
    b[1928] = 1;
    b[1930] = 2;
    u32(1940, float_bits(25.0f));
    u32(1968, float_bits(0.5f));
    put_text(b, 2048, "kalvo-user");
    for (size_t i = 0; i < user_bytes; ++i) b[2080 + i] = static_cast<uint8_t>('a' + i);
    return b;
}

// `dpx` reads its header from a file holding `bytes`.
void read_header_of(dpx_file_io& dpx, const std::vector<uint8_t>& bytes) {
    // The directory object ends with this function, so later checks rest on what dpx itself holds.
    temp_dir dir;
    write_bytes(dir / "h.dpx", bytes);
    dpx.read_header(dir / "h.dpx");
}

TEST(DpxHeader, ReadsBothByteOrdersIntoTheSameValues) {
    for (bool big_endian : {true, false}) {
        SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
        const auto bytes = header_bytes(big_endian);
        dpx_file_io dpx;
        read_header_of(dpx, bytes);

        // magic_num keeps its bytes as they stood in the file, unlike the other numbers, so it
        // still tells which order the file had. It is therefore compared with the raw first four
        // bytes.
        uint32_t magic_as_read;
        std::memcpy(&magic_as_read, bytes.data(), 4);
        const auto& fi = dpx.file_information;
        EXPECT_EQ(fi.magic_num, magic_as_read);
        EXPECT_EQ(fi.offset, 8192u);
        EXPECT_STREQ(fi.vers, "V2.0");
        EXPECT_EQ(fi.file_size, 123456u);
        EXPECT_EQ(fi.gen_hdr_size, 1664u);
        EXPECT_EQ(fi.ind_hdr_size, 384u);
        EXPECT_STREQ(fi.file_name, "frame.0001.dpx");
        EXPECT_STREQ(fi.copyright, "(c) nobody");
        EXPECT_EQ(fi.key, 0xdeadbeefu);
        const auto& ii = dpx.image_information;
        EXPECT_EQ(ii.orientation, 3);
        EXPECT_EQ(ii.element_number, 2);
        EXPECT_EQ(ii.pixels_per_line, 1920u);
        EXPECT_EQ(ii.lines_per_image_ele, 1080u);
        EXPECT_EQ(ii.image_element[0].ref_high_data, 1023u);
        EXPECT_EQ(ii.image_element[0].ref_high_quantity, 2.047f);
        EXPECT_EQ(ii.image_element[0].descriptor, 50);
        EXPECT_EQ(ii.image_element[0].bit_size, 10);
        EXPECT_EQ(ii.image_element[0].packing, 1);
        EXPECT_EQ(ii.image_element[0].data_offset, 8192u);
        EXPECT_EQ(ii.image_element[1].descriptor, 51);
        EXPECT_EQ(ii.image_element[1].bit_size, 16);
        EXPECT_EQ(ii.image_element[1].packing, 2);
        EXPECT_EQ(ii.image_element[1].eo_image_padding, 77u);
        EXPECT_STREQ(ii.image_element[1].description, "alpha element");
        const auto& io = dpx.image_orientation;
        EXPECT_EQ(io.x_offset, 7u);
        EXPECT_EQ(io.x_center, 960.5f);
        EXPECT_STREQ(io.input_dev, "scanner");
        EXPECT_EQ(io.border[1], 5);
        EXPECT_EQ(io.pixel_aspect[1], 9u);
        const auto& film = dpx.motion_picture_film_header;
        EXPECT_EQ(std::string(film.film_mfg_id, 2), "KK");
        EXPECT_EQ(film.frame_position, 86400u);
        EXPECT_EQ(film.frame_rate, 24.0f);
        EXPECT_STREQ(film.slate_info, "slate");
        const auto& tv = dpx.television_header;
        EXPECT_EQ(tv.tim_code, 0x01020304u);
        EXPECT_EQ(tv.userBits, 0xa0b0c0d0u);
        EXPECT_EQ(tv.interlace, 1);
        EXPECT_EQ(tv.video_signal, 2);
        EXPECT_EQ(tv.frame_rate, 25.0f);
        EXPECT_EQ(tv.integration_times, 0.5f);
        EXPECT_STREQ(dpx.user_defined_data.userId, "kalvo-user");
        // A user data size of 0 allocates nothing, and reading the header does not load pixels, so
        // both pointers stay null.
        EXPECT_EQ(dpx.user_defined_data.data, nullptr);
        EXPECT_EQ(dpx.image_data_element.data, nullptr);
    }
}

TEST(DpxHeader, ReadsUserDataOnlyWhenItsSizeIsAbove32) {
    struct user_case {
        const char* name;
        uint32_t user_data_size;
        size_t bytes_in_file;
        size_t want;
    };
    // user_data_size includes the 32-byte id, so 40 means 40 - 32 = 8 bytes of data, even when 20
    // follow in the file. 0xfffffff0 is -16 as a signed number and must count as no data, not as a
    // huge length.
    const user_case cases[] = {
        {"size 0", 0, 16, 0},
        {"size 32, the id alone", 32, 16, 0},
        {"size negative as signed", 0xfffffff0u, 16, 0},
        {"size 40", 40, 8, 8},
        {"size 40 with more bytes in the file", 40, 20, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dpx_file_io dpx;
        read_header_of(dpx, header_bytes(true, c.user_data_size, c.bytes_in_file));
        EXPECT_EQ(dpx.user_defined_data.data_size, c.want);
        EXPECT_EQ(dpx.user_defined_data.data != nullptr, c.want > 0);
        if (c.want > 0) {
            // The string is built with an explicit length, so the data needs no terminating zero.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(dpx.user_defined_data.data), c.want), "abcdefgh");
        }
    }
}

TEST(DpxHeader, ReadFailuresNameTheStepAndTheQuotedPathAndCloseTheFile) {
    struct failure_case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string want;  // location and text; the quoted path follows
    };
    // The blocks begin at 0, 768, 1408, 1664, 1920 and 2048, and the cut decides which read fails:
    // 1000 bytes end within the image information, and 2048 leave nothing of the user id. With a
    // user data size of 40, 2084 bytes hold 4 of the 8 wanted. Size 0x7fffffff must end in the
    // same read error and not in a failed allocation.
    const failure_case cases[] = {
        {"shorter than the file information", [](auto& b) { b.resize(700); },
         "803.read_file_information - Failed to read file information from "},
        {"empty file", [](auto& b) { b.clear(); }, "803.read_file_information - Failed to read file information from "},
        {"bad magic", [](auto& b) { put_text(b, 0, "SDPY"); }, "816.read_file_information - Dpx magic number failed for "},
        {"ends in the image information", [](auto& b) { b.resize(1000); },
         "824.read_file_information - Failed to read image information from "},
        {"ends in the orientation", [](auto& b) { b.resize(1500); },
         "834.read_file_information - Failed to read image orientation from "},
        {"ends in the film header", [](auto& b) { b.resize(1800); },
         "844.read_file_information - Failed to read motion picture info from "},
        {"ends in the television header", [](auto& b) { b.resize(2000); },
         "854.read_file_information - Failed to read television info from "},
        {"ends after the television header", [](auto& b) { b.resize(2048); },
         "864.read_file_information - Failed to read user defined data header from "},
        {"user data shorter than its size", [](auto& b) { put_be32(b, 32, 40); b.resize(2084); },
         "876.read_file_information - Failed to read user defined data from "},
        {"user data size far beyond the file", [](auto& b) { put_be32(b, 32, 0x7fffffff); },
         "876.read_file_information - Failed to read user defined data from "},
    };
    temp_dir dir;
    const auto path = dir / "a\"b&c.dpx";
    // In the message an ampersand goes before each quote and each ampersand of the file name:
    // a"b&c becomes a&"b&&c. The directory part is expected as it is, so it must contain neither
    // character.
    const std::string quoted_path = "\"" + dir.path().native() + "/a&\"b&&c.dpx\"";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = header_bytes(true);
        c.damage(bytes);
        write_bytes(path, bytes);
        dpx_file_io dpx;
        // Counted right before the call, so a file left open by a failed read raises the second
        // count.
        const int descriptors = open_descriptor_count();
        EXPECT_EQ(error_of([&] { dpx.read_header(path); }), location + c.want + quoted_path);
        EXPECT_EQ(open_descriptor_count(), descriptors);
    }

    dpx_file_io dpx;
    EXPECT_EQ(error_of([&] { dpx.read_header(dir / "missing.dpx"); }),
              location + "658.read_header - Failed to open dpx file \"" + dir.path().native() + "/missing.dpx\"");
}

TEST(DpxHeader, ConversionsSwapWithTheOppositeMagicOnlyAndUndoEachOther) {
    dpx_file_io dpx;
    // Views the header blocks as one run of bytes. The assertion below ties 2048 to the end of
    // television_header, so a change of that layout stops the build.
    auto* bytes = reinterpret_cast<uint8_t*>(&dpx.file_information);
    const size_t header_size = 2048;
    static_assert(offsetof(dpx_file_io, television_header) + sizeof(dpx_file_io::television_header_t) == 2048);
    // Neighbouring bytes differ by 7, so no 2-byte or 4-byte number reads the same backwards and a
    // swap shows.
    for (size_t i = 0; i < header_size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    // Set before the snapshot is taken. Five elements end at 780 + 5 * 72 = 1140, inside the image
    // information. The count is itself swapped on the way to the file, 5 becoming 0x0500 = 1280,
    // so on the way back it is the true number of elements only after its own swap.
    dpx.image_information.element_number = 5;
    const std::vector<uint8_t> before(bytes, bytes + header_size);
    const auto convert = [&](uint32_t magic, bool to_file) {
        if (to_file) {
            dpx.file_information.convert_to_file_endian(magic);
            dpx.image_information.convert_to_file_endian(magic);
            dpx.image_orientation.convert_to_file_endian(magic);
            dpx.motion_picture_film_header.convert_to_file_endian(magic);
            dpx.television_header.convert_to_file_endian(magic);
        } else {
            dpx.file_information.convert_to_local_endian(magic);
            dpx.image_information.convert_to_local_endian(magic);
            dpx.image_orientation.convert_to_local_endian(magic);
            dpx.motion_picture_film_header.convert_to_local_endian(magic);
            dpx.television_header.convert_to_local_endian(magic);
        }
    };
    convert(dpx_file_io::magic_host_order, false);
    convert(dpx_file_io::magic_host_order, true);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + header_size), before) << "host-order magic changed bytes";

    convert(dpx_file_io::magic_swapped_order, true);
    EXPECT_NE(std::vector<uint8_t>(bytes, bytes + header_size), before);
    // The swap must pass over magic_num and over text, although numbers around them have turned.
    EXPECT_EQ(dpx.file_information.magic_num, reinterpret_cast<const uint32_t*>(before.data())[0]);
    EXPECT_EQ(dpx.file_information.vers[0], static_cast<char>(before[8])) << "text swapped";
    convert(dpx_file_io::magic_swapped_order, false);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + header_size), before) << "two swaps are not the identity";
}

// The record owns its two arrays: a copy would free them twice.
static_assert(!std::is_copy_constructible_v<dpx_file_io> && !std::is_copy_assignable_v<dpx_file_io>);

TEST(DpxHeader, AFreshRecordHoldsNothingOverWhateverItsMemoryHeld) {
    // Storage full of 0xab bytes exposes a pointer or magic number that the constructor leaves
    // unset; plain stack memory might be zero by chance. alignas is needed because a char array
    // alone does not promise the record's alignment.
    alignas(dpx_file_io) unsigned char storage[sizeof(dpx_file_io)];
    std::memset(storage, 0xab, sizeof storage);
    auto* dpx = new (storage) dpx_file_io;
    EXPECT_EQ(dpx->user_defined_data.data, nullptr);
    EXPECT_EQ(dpx->image_data_element.data, nullptr);
    EXPECT_EQ(dpx->file_information.magic_num, 0u);
    // clean must cope with a record that holds no arrays. The destructor is called by hand because
    // the object was made by placement new in local storage.
    dpx->clean();
    dpx->~dpx_file_io();
}

TEST(DpxHeader, FillDefaultReplacesWhatTheRecordHeld) {
    dpx_file_io dpx;
    // Gives the record 8 bytes of user data, and resize_data adds pixel words, so fill_default has
    // two arrays to drop and read values to replace: the second element's descriptor was 51 and
    // must be 0 again.
    read_header_of(dpx, header_bytes(true, 40, 8));
    dpx.resize_data(3, 2);
    dpx.fill_default();
    EXPECT_EQ(dpx.user_defined_data.data, nullptr);
    EXPECT_EQ(dpx.image_data_element.data, nullptr);
    EXPECT_EQ(dpx.file_information.magic_num, dpx_file_io::magic_host_order);
    EXPECT_EQ(dpx.file_information.file_size, 8192u);
    EXPECT_EQ(dpx.file_information.offset, 8192u);
    EXPECT_EQ(dpx.file_information.user_data_size, 0u);
    EXPECT_STREQ(dpx.file_information.file_name, "");
    EXPECT_EQ(dpx.image_information.element_number, 1);
    EXPECT_EQ(dpx.image_information.image_element[1].descriptor, 0);
    EXPECT_EQ(dpx.television_header.tim_code, 0u);
    EXPECT_STREQ(dpx.user_defined_data.userId, "");

    dpx.resize_data(3, 2);
    EXPECT_EQ(dpx.image_information.pixels_per_line, 3u);
    EXPECT_EQ(dpx.image_information.lines_per_image_ele, 2u);
    // One count per pixel: 3 * 2 = 6.
    EXPECT_EQ(dpx.image_data_element.count, 6u);
    EXPECT_EQ(error_of([&] { dpx.resize_data(-1, 2); }), "dpx_file_io.resize_data: size -1 x 2, must not be negative");
}

std::string printed(const dpx_file_io& dpx) {
    testing::internal::CaptureStdout();
    dpx.print();
    return testing::internal::GetCapturedStdout();
}

TEST(DpxHeader, PrintWithoutPixelWordsWritesOneLine) {
    // The record that was read has its fields filled and still prints the one line, because it
    // holds no pixel words either.
    dpx_file_io fresh, read;
    read_header_of(read, header_bytes(false));
    for (const dpx_file_io* dpx : {&fresh, &read})
        EXPECT_EQ(printed(*dpx), "../QuelmarImageLibrary/src/file_io/dpx_file_io:795 - Dpx image contains no information.\n");
}

TEST(DpxHeader, PrintOfTheDefaultsListsEveryFieldWithItsLabel) {
    dpx_file_io dpx;
    dpx.fill_default();
    dpx.resize_data(2, 1);
    // magic_num is printed in hexadecimal, the letters S, D, P, X being 53 44 50 58. With
    // element_number 1 there is one image_element block, and the text ends after "data:" because
    // no user data is held. The padding is compared too, so a changed label width fails.
    const std::string want =
        "file_information\n"
        "\tmagic_num:           53445058\n"
        "\toffset:              8192\n"
        "\tvers:                V1.0\n"
        "\tfile_size:           8192\n"
        "\tditto_key:           0\n"
        "\tgen_hdr_size:        1664\n"
        "\tind_hdr_size:        384\n"
        "\tuser_data_size:      0\n"
        "\tfile_name:           \n"
        "\tcreate_time:         \n"
        "\tcreator:             \n"
        "\tproject:             \n"
        "\tcopyright:           \n"
        "\tkey:                 0\n"
        "image_information\n"
        "\torientation:         0\n"
        "\telement_number:      1\n"
        "\tpixels_per_line:     2\n"
        "\tlines_per_image_ele: 1\n"
        "\timage_element\n"
        "\t\tdata_sign:           0\n"
        "\t\tref_low_data:        0\n"
        "\t\tref_low_quantity:    0\n"
        "\t\tref_high_data:       1023\n"
        "\t\tref_high_quantity:   0\n"
        "\t\tdescriptor:          50\n"
        "\t\ttransfer:            0\n"
        "\t\tcolorimetric:        0\n"
        "\t\tbit_size:            10\n"
        "\t\tpacking:             1\n"
        "\t\tencoding:            0\n"
        "\t\tdata_offset:         8192\n"
        "\t\teol_padding:         0\n"
        "\t\teo_image_padding:    0\n"
        "\t\tdescription:         \n"
        "image_orientation\n"
        "\tx_offset:            0\n"
        "\ty_offset:            0\n"
        "\tx_center:            0\n"
        "\ty_center:            0\n"
        "\tx_orig_size:         0\n"
        "\ty_orig_size:         0\n"
        "\tfile_name:           \n"
        "\tcreation_time:       \n"
        "\tinput_dev:           \n"
        "\tinput_serial:        \n"
        "\tborder 0:            0\n"
        "\tborder 1:            0\n"
        "\tborder 2:            0\n"
        "\tborder 3:            0\n"
        "\tpixel_aspect 0:      0\n"
        "\tpixel_aspect 1:      0\n"
        "motion_picture_film_header\n"
        "\tfilm_mfg_id:         ( 0 0 )\n"
        "\tfilm_type:           ( 0 0 )\n"
        "\toffset:              ( 0 0 )\n"
        "\tprefix:              ( 0 0 )\n"
        "\tcount:               ( 0 0 )\n"
        "\tformat:              \n"
        "\tframe_position:      0\n"
        "\tsequence_len:        0\n"
        "\theld_count:          0\n"
        "\tframe_rate:          0\n"
        "\tshutter_angle:       0\n"
        "\tframe_id:            \n"
        "\tslate_info:          \n"
        "television_header\n"
        "\ttim_code:            0\n"
        "\tuserBits:            0\n"
        "\tinterlace:           0\n"
        "\tfield_num:           0\n"
        "\tvideo_signal:        0\n"
        "\thor_sample_rate:     0\n"
        "\tver_sample_rate:     0\n"
        "\tframe_rate:          0\n"
        "\ttime_offset:         0\n"
        "\tgamma:               0\n"
        "\tblack_level:         0\n"
        "\tblack_gain:          0\n"
        "\tbreak_point:         0\n"
        "\twhite_level:         0\n"
        "\tintegration_times:   0\n"
        "user_defined_data\n"
        "\tuserId:              \n"
        "\tdata:\n";
    EXPECT_EQ(printed(dpx), want);
}

TEST(DpxHeader, PrintShowsReadValuesAndUserDataBytes) {
    dpx_file_io dpx;
    read_header_of(dpx, header_bytes(true, 34, 2));
    dpx.resize_data(1, 1);
    const std::string out = printed(dpx);
    // The file's magic comes out as 58504453, its letters in reverse, because a little-endian host
    // reads the big-endian file without swapping that field. key is printed in hexadecimal but
    // tim_code in decimal, 0x01020304 being 16909060. The description belongs to the second
    // element, so print must go past the first.
    for (const char* want : {"\tmagic_num:           58504453\n", "\tkey:                 deadbeef\n",
                             "\toffset:              8192\n", "\tfile_name:           frame.0001.dpx\n",
                             "\t\tref_high_quantity:   2.047\n", "\t\tdescription:         alpha element\n",
                             "\tx_center:            960.5\n", "\tborder 1:            5\n",
                             "\tfilm_mfg_id:         ( 75 75 )\n", "\ttim_code:            16909060\n"})
        EXPECT_NE(out.find(want), std::string::npos) << want;
    // The size 34 leaves 34 - 32 = 2 user bytes. Each has a row with its index, character,
    // hexadecimal and decimal value: a is 61 and 97.
    const std::string tail =
        "user_defined_data\n"
        "\tuserId:              kalvo-user\n"
        "\tdata:\n"
        "\t\t0\ta\t61\t97\n"
        "\t\t1\tb\t62\t98\n";
    // If out were shorter, the unsigned subtraction below would wrap round and substr would throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(DpxHeader, ReadsTheHeaderImageMagickWrites) {
    temp_dir dir;
    const auto path = dir / "im.dpx";
    // Needs ImageMagick's convert on the machine; an exit status other than 0 ends the test before
    // a file is read.
    ASSERT_EQ(run("convert -size 5x3 xc:'#ff8000' -depth 10 -define dpx:television.time.code=01:02:03:04 " +
                  quoted(path)),
              0);
    dpx_file_io dpx;
    dpx.read_header(path);
    const auto bytes = read_bytes(path);
    // The test leaves open which byte order convert writes: the raw magic is compared as it
    // stands, and the other fields must come out the same either way.
    uint32_t magic_as_read;
    std::memcpy(&magic_as_read, bytes.data(), 4);
    EXPECT_EQ(dpx.file_information.magic_num, magic_as_read);
    EXPECT_EQ(dpx.file_information.offset, 8192u);
    EXPECT_EQ(dpx.image_information.element_number, 1);
    EXPECT_EQ(dpx.image_information.pixels_per_line, 5u);
    EXPECT_EQ(dpx.image_information.lines_per_image_ele, 3u);
    EXPECT_EQ(dpx.image_information.image_element[0].descriptor, 50);
    EXPECT_EQ(dpx.image_information.image_element[0].bit_size, 10);
    EXPECT_EQ(dpx.image_information.image_element[0].packing, 1);
    // Each two-digit group of 01:02:03:04 becomes one byte of the number.
    EXPECT_EQ(dpx.television_header.tim_code, 0x01020304u);
}

}  // namespace
