// Support for the clip writer tests: a temporary folder, a package model built as the writer's
// front end builds it, peers run as commands (ffmpeg, ffprobe, mediainfo) and a KLV walker.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avid_mxf/mxf/mxf_utils.h"
#include "avid_mxf/write_avid_mxf.h"

namespace avid_test {

// Owns one folder for its lifetime: made in the constructor, removed with its contents in the
// destructor. A failed mkdtemp leaves path empty, and the destructor then removes nothing.
struct temp_dir {
    std::string path;
    temp_dir()
    {
        // mkdtemp writes the chosen name over the trailing X characters, so this must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/kalvo-avid-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "";
    }
    ~temp_dir()
    {
        // With an error_code, remove_all reports a file system failure through it instead of
        // throwing, and an exception leaving a destructor would end the program.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// Runs a fixed command line; returns its standard output, the exit status in *status.
inline std::string run_command(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        // A pipe that could not be opened gives -1, so a caller comparing with 0 sees a failure
        // here too.
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) out.append(buf, n);
    // This is the wait status as pclose gives it, not the bare exit code: on Linux a command that
    // exits with 1 yields 256. Compare it with 0, or decode it with WEXITSTATUS.
    int rc = pclose(pipe);
    if (status) *status = rc;
    return out;
}

inline std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The parentheses around the first iterator keep the expression from being read as a function
    // type. A file that cannot be opened gives an empty vector.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)data.data(), (std::streamsize)data.size());
}

// Every field of ffprobe's flat output ("streams_stream_0_codec_name" and so on), quotes removed.
inline std::map<std::string, std::string> ffprobe_fields(const std::string& path)
{
    std::map<std::string, std::string> fields;
    // Standard error joins standard output, so the messages reach the parser below along with the
    // fields. The path stands in single quotes and must not contain one itself.
    std::string out = run_command("ffprobe -v error -count_frames -count_packets -show_format -show_streams -of flat=s=_ '" + path +
                                  "' 2>&1");
    size_t pos = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        // The last line may lack its newline; it then runs to the end of the output.
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(pos, end - pos);
        size_t eq = line.find('=');
        if (eq != std::string::npos) {
            std::string value = line.substr(eq + 1);
            // The size test matters for a value that is one lone quote, which is both front and
            // back: size - 2 would wrap around. A quoted "dnxhd" has 7 characters and becomes the
            // 5 from index 1.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            fields[line.substr(0, eq)] = value;
        } else if (!line.empty()) {
            // A line without '=' is no field but a message, so such lines are gathered under the
            // key "error", which stays absent when there are none.
            fields["error"] += line + "\n";
        }
        pos = end + 1;
    }
    return fields;
}

// Raw DNxHD frames from ffmpeg's test source.
struct dnxhd_profile {
    int type;
    const char* size;
    const char* bitrate;
    const char* pixfmt;
    bool interlaced;
    // Bytes of one coded frame; make_dnxhd_frames holds the size of ffmpeg's output against it.
    int frameSize;
    int profileID;
};

// Succeeds only if ffmpeg exits with 0 and the file is exactly the frames end to end. The rawvideo
// muxer adds no container bytes, so two frames of 606208 bytes must give 1212416.
inline bool make_dnxhd_frames(const std::string& path, const dnxhd_profile& p, const char* rate, int frames)
{
    std::string cmd = std::string("ffmpeg -v error -y -f lavfi -i testsrc=size=") + p.size + ":rate=" + rate +
                      " -frames:v " + std::to_string(frames) + " -c:v dnxhd -b:v " + p.bitrate + " -pix_fmt " +
                      p.pixfmt + (p.interlaced ? " -flags +ildct" : "") + " -f rawvideo '" + path + "' 2>&1";
    int status = 0;
    run_command(cmd, &status);
    return status == 0 && read_file(path).size() == (size_t)p.frameSize * frames;
}

// One input of a clip: its essence type and values, at the project rate or (PCM) 48000/1.
struct clip_input {
    int type;
    EssenceInfo info;
    // The unit in which this input's file and material tracks count: frames for pictures, samples
    // for PCM at 48000/1.
    mxfRational editRate;
};

inline clip_input picture_input(int type, mxfRational rate)
{
    clip_input in;
    in.type = type;
    init_essence_info(&in.info);
    in.info.imageAspectRatio = {16, 9};
    in.editRate = rate;
    return in;
}

// PCM may also be counted in picture frames by passing the project rate: at 25/1 an edit unit is
// 1920 samples, or 3840 bytes at 16 bits.
inline clip_input pcm_input(uint32_t bits, mxfRational rate = {48000, 1})
{
    clip_input in;
    in.type = PCM_AUDIO;
    init_essence_info(&in.info);
    in.info.pcmBitsPerSample = bits;
    in.editRate = rate;
    return in;
}

// Goes through picture_input, so the 16:9 aspect ratio applies here as well.
inline clip_input mjpeg_input(int resolution, mxfRational rate = {25, 1})
{
    clip_input in = picture_input(AVID_MJPEG, rate);
    in.info.mjpegResolution = resolution;
    return in;
}

inline mxfUMID generated_umid()
{
    mxfUMID umid;
    mxf_generate_aafsdk_umid(&umid);
    return umid;
}

// A model as the front end builds it: material and tape packages, then per input a file
// package with its tape, file and material tracks (ids i + 1); files "<prefix>_v<n>.mxf" and
// "<prefix>_a<n>.mxf".
struct clip_model {
    // Owned by this object and released in the destructor.
    PackageDefinitions* model = nullptr;
    // files and trackIDs run parallel to the inputs: entry i of each belongs to inputs[i].
    std::vector<std::string> files;
    std::vector<uint32_t> trackIDs;

    // Builds the reference chain from material track to file track to tape track for each input.
    // Failures are reported with EXPECT because the ASSERT macros return from the function and
    // cannot be used in a constructor.
    clip_model(const std::string& prefix, const std::vector<clip_input>& inputs, mxfRational projectRate,
               int64_t startTimecode = 0, const char* clipName = "clip", const char* tapeName = "tape")
    {
        // One timestamp serves all the packages of the model.
        mxfTimestamp now;
        mxf_get_timestamp_now(&now);
        mxfUMID materialUID = generated_umid(), tapeUID = generated_umid();
        EXPECT_EQ(create_package_definitions(&model, &projectRate), 1);
        EXPECT_EQ(create_material_package(model, &materialUID, clipName, &now), 1);
        EXPECT_EQ(create_tape_source_package(model, &tapeUID, tapeName, &now), 1);
        // Pictures and sound are numbered apart while track ids follow the input order: picture,
        // PCM, picture gives V1, A1, V2 with ids 1, 2, 3.
        int videoCount = 0, audioCount = 0;
        for (size_t i = 0; i < inputs.size(); ++i) {
            const clip_input& in = inputs[i];
            const bool picture = IS_PICTURE(in.type);
            const int trackNumber = picture ? ++videoCount : ++audioCount;
            const std::string trackName = (picture ? "V" : "A") + std::to_string(trackNumber);
            files.push_back(prefix + (picture ? "_v" : "_a") + std::to_string(trackNumber) + ".mxf");
            // The start timecode counts project frames. Pictures use it as it is; PCM needs it in
            // samples at 48000 a second, rounded to the nearest. Frame 30 at 30000/1001 becomes 30
            // * 1001 * 48000 / 30000 = 48048. The double keeps the division from truncating before
            // the rounding.
            int64_t start = picture ? startTimecode
                                    : (int64_t)(startTimecode * (double)projectRate.denominator * 48000 /
                                                    projectRate.numerator + 0.5);
            mxfUMID fileUID = generated_umid();
            Package* filePackage = nullptr;
            Track* tapeTrack = nullptr;
            Track* fileTrack = nullptr;
            Track* materialTrack = nullptr;
            EXPECT_EQ(create_file_source_package(model, &fileUID, "", &now, files.back().c_str(), in.type, &in.info,
                                                 &filePackage), 1);
            // The tape lasts 432000 seconds, or 120 hours, in project frames: 10800000 at 25/1
            // and, rounded, 12947053 at 30000/1001.
            int64_t tapeLength = (int64_t)(projectRate.numerator * 432000.0 / projectRate.denominator + 0.5);
            // The tape track comes first since the file track takes its id, and the material track
            // in turn takes the file track's. The null UMID as its source ends the chain.
            EXPECT_EQ(create_track(model->tapeSourcePackage, (uint32_t)i + 1, trackNumber, trackName.c_str(), picture,
                                   &projectRate, &g_Null_UMID, 0, 0, tapeLength, 0, &tapeTrack), 1);
            // The only track of its file package, hence id 1 for each input. It begins at start on
            // the tape track, which is how the start timecode enters the model.
            EXPECT_EQ(create_track(filePackage, 1, 0, trackName.c_str(), picture, &in.editRate, &tapeUID, tapeTrack->id,
                                   start, 0, 0, &fileTrack), 1);
            EXPECT_EQ(create_track(model->materialPackage, (uint32_t)i + 1, trackNumber, trackName.c_str(), picture,
                                   &in.editRate, &fileUID, fileTrack->id, 0, 0, 0, &materialTrack), 1);
            // The material track id is the handle that the writer's calls take to pick a track.
            trackIDs.push_back(materialTrack->id);
        }
    }
    ~clip_model() { free_package_definitions(&model); }
    // A copy would hold the same model pointer, and both destructors would free it.
    clip_model(const clip_model&) = delete;
    clip_model& operator=(const clip_model&) = delete;
};

// KLV triplets of a file, walked from offset 0.
struct klv {
    uint64_t offset;
    uint8_t key[16];
    // Bytes in the value alone, without the key and the length field.
    uint64_t length;
    uint64_t valueOffset;
};

// Lists the triplets in file order. A truncated key or length field ends the walk without an
// error, so a damaged file shows up as a short list and callers must check that what they need is
// there.
inline std::vector<klv> walk_klv(const std::vector<uint8_t>& data)
{
    std::vector<klv> all;
    uint64_t pos = 0;
    // The least a triplet can take: 16 key bytes and one length byte.
    while (pos + 17 <= data.size()) {
        klv k;
        k.offset = pos;
        memcpy(k.key, &data[pos], 16);
        uint8_t first = data[pos + 16];
        uint64_t len = 0, llen = 1;
        // BER length: below 0x80 the byte is the length itself, otherwise its low 7 bits tell how
        // many length bytes follow. 83 00 10 00 gives n = 3, a length of 4096 and llen = 4, so the
        // value starts 20 bytes after the key's first byte.
        if (first & 0x80) {
            uint8_t n = first & 0x7f;
            // n == 0 would be BER's indefinite form, which gives no length to step over, and more
            // than 8 bytes would not fit in len.
            if (n == 0 || n > 8 || pos + 17 + n > data.size()) break;
            for (uint8_t i = 0; i < n; ++i) len = (len << 8) | data[pos + 17 + i];
            llen += n;
        } else {
            len = first;
        }
        k.length = len;
        k.valueOffset = pos + 16 + llen;
        if (k.valueOffset + len > data.size()) break;
        all.push_back(k);
        pos = k.valueOffset + len;
    }
    return all;
}

// Compares only as many bytes as the prefix has, so a short prefix matches a whole family of keys.
// A prefix longer than the 16 key bytes never matches.
inline bool key_is(const klv& k, std::initializer_list<uint8_t> prefix)
{
    size_t i = 0;
    for (uint8_t b : prefix) {
        if (i >= 16 || k.key[i] != b) return false;
        ++i;
    }
    return true;
}

inline bool is_fill(const klv& k)
{
    // Byte 7, the registry version, is left out of the comparison, so fill keys match whichever
    // version they carry.
    return key_is(k, {0x06, 0x0e, 0x2b, 0x34, 0x01, 0x01, 0x01}) && k.key[8] == 0x03 && k.key[9] == 0x01 &&
           k.key[10] == 0x02 && k.key[11] == 0x10 && k.key[12] == 0x01;
}

// Reads a big-endian number of up to 8 bytes. The caller must keep offset + bytes within data, as
// the index is not checked.
inline uint64_t be(const std::vector<uint8_t>& data, uint64_t offset, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | data[offset + i];
    return v;
}

// The items of a local set: tag to value bytes.
inline std::map<uint16_t, std::vector<uint8_t>> local_set_items(const std::vector<uint8_t>& data, const klv& k)
{
    std::map<uint16_t, std::vector<uint8_t>> items;
    uint64_t pos = k.valueOffset, end = k.valueOffset + k.length;
    // Each item opens with a 2 byte tag and a 2 byte length, so fewer than 4 bytes left cannot
    // hold another.
    while (pos + 4 <= end) {
        uint16_t tag = (uint16_t)be(data, pos, 2);
        uint16_t len = (uint16_t)be(data, pos + 2, 2);
        if (pos + 4 + len > end) break;
        // If a tag occurs twice, the later item replaces the earlier one.
        items[tag] = std::vector<uint8_t>(data.begin() + (long)(pos + 4), data.begin() + (long)(pos + 4 + len));
        pos += 4 + len;
    }
    return items;
}

// An empty vector gives 0, so an item that is absent from the map, read through operator[], counts
// as 0. Beyond 8 bytes only the last 8 remain.
inline uint64_t be_value(const std::vector<uint8_t>& v)
{
    uint64_t x = 0;
    for (uint8_t b : v) x = (x << 8) | b;
    return x;
}

// Set keys: 06.0e.2b.34.02.53.01.01.0d.01.01.01.01.01.<b14>.00.
inline bool is_set(const klv& k, uint8_t b14)
{
    // The first 14 bytes are common to these sets and byte 14 selects the class; byte 15 is not
    // compared.
    return key_is(k, {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x53, 0x01, 0x01, 0x0d, 0x01, 0x01, 0x01, 0x01, 0x01}) &&
           k.key[14] == b14;
}

// What an OP-Atom file of one track must show in its KLV layout.
struct layout_expect {
    uint64_t essenceStart;       // 0x60000, 0x41000 for PCM
    uint64_t bodyKAG;            // 0x20000, 0x1000 for PCM
    std::vector<uint8_t> elementKey;
    uint64_t essenceLength;
    uint32_t editUnitByteCount;  // 0 for MJPEG
    // Counted in edit units of rate.
    int64_t duration;
    mxfRational rate;
};

// A partition pack's fixed fields.
struct partition_pack {
    uint32_t kag;
    uint64_t thisPartition, previousPartition, footerPartition, headerByteCount, indexByteCount;
    uint32_t indexSID;
    uint32_t bodySID;
    std::vector<uint8_t> op;
    // The number of labels in the essence container batch, not the labels themselves.
    uint32_t essenceContainers;
};

inline partition_pack read_partition_pack(const std::vector<uint8_t>& d, const klv& k)
{
    partition_pack p;
    // The offsets below count from the value's start. Bytes 0 to 3 hold the pack's version and
    // bytes 52 to 59 the body offset, and both are skipped. The value must be at least 84 bytes
    // long.
    uint64_t v = k.valueOffset;
    p.kag = (uint32_t)be(d, v + 4, 4);
    p.thisPartition = be(d, v + 8, 8);
    p.previousPartition = be(d, v + 16, 8);
    p.footerPartition = be(d, v + 24, 8);
    p.headerByteCount = be(d, v + 32, 8);
    p.indexByteCount = be(d, v + 40, 8);
    p.indexSID = (uint32_t)be(d, v + 48, 4);
    p.bodySID = (uint32_t)be(d, v + 60, 4);
    p.op.assign(d.begin() + (long)(v + 64), d.begin() + (long)(v + 80));
    p.essenceContainers = (uint32_t)be(d, v + 80, 4);
    return p;
}

// kind is 0x02 for a header, 0x03 for a body and 0x04 for a footer partition; status 0x04 means
// closed and complete.
inline bool is_partition(const klv& k, uint8_t kind, uint8_t status)
{
    return key_is(k, {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0d, 0x01, 0x02, 0x01, 0x01, kind, status});
}

const std::vector<uint8_t> g_op_atom = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x02,
                                        0x0d, 0x01, 0x02, 0x01, 0x10, 0x03, 0x00, 0x00};

// Finds a triplet that starts exactly at offset, or gives nullptr. The pointer leads into the
// caller's vector and is good only while that stays unchanged.
inline const klv* klv_at(const std::vector<klv>& all, uint64_t offset)
{
    for (const auto& k : all)
        if (k.offset == offset) return &k;
    return nullptr;
}

// Checks partitions, essence element, footer, index segment and random index pack; gives the
// footer position.
inline uint64_t check_op_atom_layout(const std::vector<uint8_t>& d, const layout_expect& e)
{
    std::vector<klv> all = walk_klv(d);
    EXPECT_GT(all.size(), 5u);
    // Each check here is an EXPECT, since ASSERT needs a function returning void. Where a later
    // step depends on a missing part, the function therefore returns 0 itself, which no found
    // footer can have as its offset.
    if (all.size() <= 5) return 0;

    // The header partition pack at 0, closed and complete.
    EXPECT_TRUE(is_partition(all[0], 0x02, 0x04));
    partition_pack header = read_partition_pack(d, all[0]);
    EXPECT_EQ(header.kag, 256u);
    EXPECT_EQ(header.thisPartition, 0u);
    EXPECT_EQ(header.op, g_op_atom);
    EXPECT_EQ(header.essenceContainers, 1u);
    EXPECT_EQ(header.bodySID, 0u);

    // Header metadata (primer pack first) runs up to the body partition pack at 0x40020.
    const klv* primer = nullptr;
    for (const auto& k : all)
        if (key_is(k, {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0d, 0x01, 0x02, 0x01, 0x01, 0x05, 0x01})) {
            primer = &k;
            break;
        }
    EXPECT_NE(primer, nullptr);
    if (primer != nullptr) {
        EXPECT_EQ(primer->offset % 256, 0u);
        // The header byte count covers everything from the primer's key to the body partition,
        // fill included. A primer at 0x200 would need 0x40020 - 0x200 = 0x3fe20.
        EXPECT_EQ(header.headerByteCount, 0x40020u - primer->offset);
    }

    const klv* body = klv_at(all, 0x40020);
    EXPECT_NE(body, nullptr);
    if (body == nullptr) return 0;
    EXPECT_TRUE(is_partition(*body, 0x03, 0x04));
    partition_pack bodyPack = read_partition_pack(d, *body);
    EXPECT_EQ(bodyPack.kag, e.bodyKAG);
    EXPECT_EQ(bodyPack.thisPartition, 0x40020u);
    EXPECT_EQ(bodyPack.previousPartition, 0u);
    EXPECT_EQ(bodyPack.bodySID, 1u);
    // Header metadata is kept in the header partition alone and not repeated in the body.
    EXPECT_EQ(bodyPack.headerByteCount, 0u);

    // One clip-wrapped essence element whose data start on the body KAG.
    const klv* essence = klv_at(all, e.essenceStart - 25);
    EXPECT_NE(essence, nullptr);
    if (essence == nullptr) return 0;
    EXPECT_EQ(std::vector<uint8_t>(essence->key, essence->key + 16), e.elementKey);
    // The key lies 25 bytes before the data: 16 for the key and 9 for the length field. For a
    // start of 0x60000 it sits at 0x5ffe7. A shorter length field would move the value off the
    // KAG, which this line catches.
    EXPECT_EQ(essence->valueOffset, e.essenceStart);
    EXPECT_EQ(essence->length, e.essenceLength);

    // Footer on the next body KAG boundary, index segment 199 bytes in, RIP last.
    const klv* footer = nullptr;
    for (const auto& k : all)
        if (k.offset > essence->offset && is_partition(k, 0x04, 0x04)) footer = &k;
    EXPECT_NE(footer, nullptr);
    if (footer == nullptr) return 0;
    EXPECT_EQ(footer->offset % e.bodyKAG, 0u);
    EXPECT_GE(footer->offset, e.essenceStart + e.essenceLength);
    // The 25 extra bytes allow for a gap too short to hold a key and a 9 byte length, where the
    // footer falls one KAG further on. Two DNxHD frames of 606208 bytes end at 1605632, so with a
    // KAG of 0x20000 the footer belongs at 1703936.
    EXPECT_LT(footer->offset, e.essenceStart + e.essenceLength + e.bodyKAG + 25);
    partition_pack footerPack = read_partition_pack(d, *footer);
    EXPECT_EQ(footerPack.thisPartition, footer->offset);
    EXPECT_EQ(footerPack.previousPartition, 0x40020u);
    EXPECT_EQ(footerPack.footerPartition, footer->offset);
    EXPECT_EQ(footerPack.indexSID, 2u);
    EXPECT_EQ(footerPack.kag, 256u);
    EXPECT_GT(footerPack.indexByteCount, 0u);
    // Header and body packs come before the footer in the file, yet both must name its final
    // position.
    EXPECT_EQ(header.footerPartition, footer->offset);
    EXPECT_EQ(bodyPack.footerPartition, footer->offset);

    const klv* index = klv_at(all, footer->offset + 199);
    EXPECT_NE(index, nullptr);
    if (index != nullptr) {
        EXPECT_TRUE(key_is(*index, {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x53, 0x01, 0x01, 0x0d, 0x01, 0x02, 0x01, 0x01,
                                    0x10, 0x01, 0x00}));
        auto items = local_set_items(d, *index);
        // A rational is two 32 bit numbers, read here as one of 64 bits: 25/1 is
        // 0x0000001900000001.
        EXPECT_EQ(be_value(items[0x3f0b]), ((uint64_t)(uint32_t)e.rate.numerator << 32) | (uint32_t)e.rate.denominator);
        EXPECT_EQ(be_value(items[0x3f0d]), (uint64_t)e.duration);
        EXPECT_EQ(be_value(items[0x3f05]), e.editUnitByteCount);
        // The stream ids must agree with the packs: 2 is the footer's indexSID and 1 the body's
        // bodySID.
        EXPECT_EQ(be_value(items[0x3f06]), 2u);
        EXPECT_EQ(be_value(items[0x3f07]), 1u);
        // The index byte count runs from the segment's key up to the random index pack, so fill
        // between them is included.
        EXPECT_EQ(footerPack.indexByteCount, all.back().offset - index->offset);
    }

    const klv& rip = all.back();
    EXPECT_TRUE(key_is(rip, {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0d, 0x01, 0x02, 0x01, 0x01, 0x11, 0x01, 0x00}));
    EXPECT_EQ(rip.valueOffset + rip.length, d.size());
    // One entry for each of the three partitions, 4 bytes of body SID and 8 of offset, then a 4
    // byte total: 40 bytes.
    EXPECT_EQ(rip.length, 3u * 12 + 4);
    if (rip.length == 40) {
        // Header and footer carry no essence and so have body SID 0.
        const uint64_t want[3][2] = {{0, 0}, {1, 0x40020}, {0, footer->offset}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(be(d, rip.valueOffset + 12 * i, 4), want[i][0]) << "RIP entry " << i;
            EXPECT_EQ(be(d, rip.valueOffset + 12 * i + 4, 8), want[i][1]) << "RIP entry " << i;
        }
        // The closing number counts the whole pack from its key. A reader takes the file's last 4
        // bytes and steps back that far to find the pack.
        EXPECT_EQ(be(d, rip.valueOffset + 36, 4), d.size() - rip.offset);
    }
    return footer->offset;
}

// The header metadata's sets with the primer's dynamic tags resolved: items by tag, and the
// tag of a private item label.
struct header_sets {
    // A copy of the file, kept because the entries in sets are only offsets into it.
    std::vector<uint8_t> data;
    std::vector<klv> sets;
    std::map<std::vector<uint8_t>, uint16_t> tags;  // item UL to local tag

    explicit header_sets(const std::vector<uint8_t>& file) : data(file)
    {
        for (const auto& k : walk_klv(data)) {
            // The body partition starts here, so header metadata ends before it.
            if (k.offset >= 0x40020) break;
            if (key_is(k, {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0d, 0x01, 0x02, 0x01, 0x01, 0x05, 0x01})) {
                uint32_t count = (uint32_t)be(data, k.valueOffset, 4);
                for (uint32_t i = 0; i < count; ++i) {
                    // The primer's batch opens with a 4 byte count and a 4 byte item size,
                    // followed by items of 18 bytes: a 2 byte local tag and a 16 byte UL. Item 2
                    // thus starts 8 + 36 = 44 bytes into the value.
                    uint64_t e = k.valueOffset + 8 + 18 * i;
                    tags[std::vector<uint8_t>(data.begin() + (long)(e + 2), data.begin() + (long)(e + 18))] =
                        (uint16_t)be(data, e, 2);
                }
            } else if (key_is(k, {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x53})) {
                // The short prefix takes in each local set with 2 byte tags and lengths, whatever
                // its class; of_class narrows them down later.
                sets.push_back(k);
            }
        }
    }
    // Items of every set of the class with key byte 14 (or 15 for private classes).
    std::vector<std::map<uint16_t, std::vector<uint8_t>>> of_class(uint8_t b14) const
    {
        std::vector<std::map<uint16_t, std::vector<uint8_t>>> found;
        for (const auto& k : sets)
            if (is_set(k, b14)) found.push_back(local_set_items(data, k));
        return found;
    }
    // Tag of the project's private item label number n (0 when the primer has none).
    uint16_t private_tag(uint8_t n) const
    {
        // The label differs between items in its last byte only, which is n.
        std::vector<uint8_t> ul = {0x06, 0x0e, 0x2b, 0x34, 0x01, 0x01, 0x01, 0x0e,
                                   0x0e, 0x7f, 0x4b, 0x41, 0x4c, 0x56, 0x01, n};
        auto it = tags.find(ul);
        return it == tags.end() ? 0 : it->second;
    }
};

// UTF-16BE item text as ASCII (tests use ASCII texts).
inline std::string utf16_text(const std::vector<uint8_t>& v)
{
    std::string s;
    // Takes the low byte of each pair and stops at a zero pair, so 00 56 00 31 00 00 reads "V1".
    // An odd byte at the end is ignored.
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        if (v[i] == 0 && v[i + 1] == 0) break;
        s += (char)v[i + 1];
    }
    return s;
}

}  // namespace avid_test
