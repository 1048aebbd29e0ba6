/*
 * Joins video files without re-encoding by writing their paths to a temporary list, reading that
 * through FFmpeg's concat demuxer and copying the packets to the output. Inputs are checked first
 * for extension, identity with the output and a codec common to all streams. For MXF, the packets
 * go to a temporary raw DNxHD file, which is wrapped into the final MXF after its trailer is
 * written. Scope holders close the contexts and delete the temporary files on success and on
 * exceptions alike.
 */
#include "module/video/concatenate_videos.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "avid_mxf/avid_essence_from_file.h"
#include "base/paths.h"
#include "module/video/concat_list_file.h"
#include "module/video/delete_file_on_scope_exit.h"
#include "module/video/ffmpeg_error.h"
#include "module/video/ffmpeg_headers.h"
#include "module/video/ffmpeg_holders.h"
#include "module/video/scoped_av_dictionary.h"
#include "module/video/temporary_file_name.h"
#include "module/video/valid_fps.h"
#include "module/video/write_mxf.h"

namespace {

// The inputs as the message of a read error names them: the demuxer does not tell which of its
// files failed.
std::string joined_names(const std::vector<boost::optional<std::string>>& inputs) {
    // Dereferences each input unchecked, so it may be called only after the loop in
    // concatenate_videos has refused the empty ones.
    std::string names;
    for (const auto& input : inputs) names += (names.empty() ? "" : ", ") + *input;
    return names;
}

// Closes the demuxer on scope exit; a context that was never opened stays null, which
// avformat_close_input accepts.
struct input_holder {
    AVFormatContext* context = nullptr;
    ~input_holder() { avformat_close_input(&context); }
};

// Frees the muxer on scope exit. The file is closed first because its handle is reached through
// the context, and only when avio_open succeeded, as file_opened records.
struct output_holder {
    AVFormatContext* context = nullptr;
    bool file_opened = false;
    ~output_holder() {
        if (file_opened) avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// Adds an output stream with the input's codec parameters, passed through a temporary codec
// context that is freed on return. No encoder is involved.
void add_output_stream(AVFormatContext* output, const AVStream* input) {
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream) throw std::runtime_error("Could not allocate output stream");
    const av_codec_context_holder codec(avcodec_alloc_context3(nullptr));
    if (!codec) throw std::runtime_error("Failed to allocate codec context.");
    if (avcodec_parameters_to_context(codec.get(), input->codecpar) < 0)
        throw std::runtime_error("Failed to copy input stream codec parameters to codec context");
    if (avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        throw std::runtime_error("Failed to copy input stream codec context to output stream codec context");
    // A codec tag belongs to the input's container and may be invalid in the output's; 0 lets the
    // muxer choose its own.
    stream->codecpar->codec_tag = 0;
    stream->time_base = input->time_base;
}

// Shared by the three places that can discover a mismatch: the check of each input, the setup of
// the output streams and the packet loop.
const char* const streams_differ =
    "Only files containing only video streams, with one codec in common, can be concatenated";

// The demuxer takes its streams from the first input and passes the packets of later inputs on
// as they come, so each input's streams are checked on their own. An input that cannot be opened
// is left to the copy, which fails on it.
void check_input_streams(const std::string& path, AVCodecID common_codec) {
    input_holder in;
    scoped_av_dictionary options;
    options.set("protocol_whitelist", "file");
    if (avformat_open_input(&in.context, path.c_str(), nullptr, options.address()) < 0) return;
    if (avformat_find_stream_info(in.context, nullptr) < 0) return;
    // Every stream counts, not just video, so one audio track is enough to refuse an input.
    for (unsigned i = 0; i < in.context->nb_streams; ++i) {
        if (in.context->streams[i]->codecpar->codec_id != common_codec)
            throw std::runtime_error(streams_differ);
    }
}

}  // namespace

void concatenate_videos(const std::vector<boost::optional<std::string>>& inputs, const std::string& output) {
    const std::string extension = quelmar::files::extension_from_path(output);
    // Only this test ignores case. The comparison of extensions below is exact, so an output
    // ending in ".MXF" does not accept inputs ending in ".mxf".
    const bool mxf_mode = boost::algorithm::to_lower_copy(extension) == ".mxf";

    const std::string list_name = make_temporary_file_name(".txt");
    // Declared before the stream and the demuxer that use the list, so it is destroyed after them
    // and the file is deleted once both have let go of it.
    delete_file_on_scope_exit list_file(list_name);
    std::ofstream list(list_name);
    if (!list) throw std::runtime_error("Failed to create temporary concatenation file ");
    AvidEssenceType common_essence = AVID_ESSENCE_UNKNOWN;
    if (inputs.size() < 2) throw std::runtime_error("The inputFiles list must contain at least two paths");
    for (const auto& input : inputs) {
        if (!input) throw std::runtime_error("Each path in the inputFiles list must be a string");
        if (quelmar::files::extension_from_path(*input) != extension)
            throw std::runtime_error("Input files must all share the same file extension with the output file: /'" +
                                     extension + "/'");
        // Writing the output would destroy that input while it is read.
        boost::system::error_code no_such_file;
        // With the error code, an output that does not exist yet gives false instead of an
        // exception.
        if (boost::filesystem::equivalent(*input, output, no_such_file))
            throw std::runtime_error("The output file cannot be one of the input files: " + *input);
        write_video_concat_info(list, *input, list_name);
        if (mxf_mode) {
            const AvidEssenceType essence = get_avid_essence_from_file(*input);
            // The first input is recognised by its address, not its text, so the same path listed
            // twice causes no confusion. It sets the essence type that the later inputs have to
            // match.
            if (&input == &inputs.front()) common_essence = essence;
            if (essence != common_essence)
                throw std::runtime_error(
                    "Failed to find the same Avid essence type as in other input file(s) in file: " + *input);
        }
    }
    // Flushes the list to disk; the demuxer opens it by name next and would otherwise find it
    // empty or cut short.
    list.close();

    input_holder in;
    // Listed paths may be absolute ("safe" 0), but only files are opened, never other protocols.
    scoped_av_dictionary options;
    options.set("safe", "0");
    options.set("protocol_whitelist", "file");
    // The format is named explicitly, so the demuxer does not depend on FFmpeg recognising a .txt
    // file.
    if (avformat_open_input(&in.context, list_name.c_str(), av_find_input_format("concat"), options.address()) < 0)
        throw std::runtime_error("Failed while attempting to process concatenation file and its contents: " +
                                 list_name);
    if (avformat_find_stream_info(in.context, nullptr) < 0)
        throw std::runtime_error("Failed to find stream information in file: " + list_name);
    av_dump_format(in.context, 0, list_name.c_str(), 0);

    const AVStream* video = nullptr;
    for (unsigned i = 0; i < in.context->nb_streams && !video; ++i)
        if (in.context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) video = in.context->streams[i];
    if (!video) throw std::runtime_error("Failed to find a video stream in concatenated videos");
    // The first video stream sets the codec that all streams of all inputs have to share.
    const AVCodecID common_codec = video->codecpar->codec_id;

    // MXF: the DNxHD packets go to a raw file first, which the MXF writer wraps.
    std::string output_path = output;
    // Holds no name outside MXF mode and then deletes nothing. It is declared before the output
    // holder, so the raw file is closed before it is deleted.
    delete_file_on_scope_exit dnxhd_file;
    int width = 0, height = 0;
    std::pair<int, int> fps;
    if (mxf_mode) {
        const AVStream* dnxhd = nullptr;
        for (unsigned i = 0; i < in.context->nb_streams && !dnxhd; ++i)
            if (in.context->streams[i]->codecpar->codec_id == AV_CODEC_ID_DNXHD) dnxhd = in.context->streams[i];
        if (!dnxhd) throw std::runtime_error("Kalvo only supports concatenating MXF files with valid DNxHD streams");
        dnxhd_file.set(make_temporary_file_name(".dnxhd"));
        output_path = dnxhd_file.get();
        // Size and frame rate are kept for write_mxf, which receives them as arguments along with
        // the raw file.
        width = dnxhd->codecpar->width;
        height = dnxhd->codecpar->height;
        fps = get_valid_fps(dnxhd, "Unable to estimate fps of the concatenated video");
    }

    output_holder out;
    // FFmpeg picks the container from the path's extension: the user's own, or raw DNxHD for the
    // temporary file in MXF mode.
    avformat_alloc_output_context2(&out.context, nullptr, nullptr, output_path.c_str());
    if (!out.context) throw std::runtime_error("Could not allocate output format context.");
    // Output streams are created in input order, one for each, so a stream index means the same on
    // both sides. The packet loop relies on this.
    for (unsigned i = 0; i < in.context->nb_streams; ++i) {
        const AVStream* stream = in.context->streams[i];
        if (!stream) throw std::runtime_error("No input stream found");
        if (stream->codecpar->codec_id != common_codec)
            throw std::runtime_error(streams_differ);
        add_output_stream(out.context, stream);
    }
    // Done before avio_open, which truncates an existing file, so mismatched inputs leave an
    // earlier output as it was.
    for (const auto& input : inputs) check_input_streams(*input, common_codec);
    // Some muxers do their own file handling and set this flag; no file is opened for them here.
    if (!(out.context->oformat->flags & AVFMT_NOFILE)) {
        if (avio_open(&out.context->pb, output_path.c_str(), AVIO_FLAG_WRITE) < 0)
            throw std::runtime_error("Could not open remuxing output file: " + output_path);
        out.file_opened = true;
    }
    // Has to precede the packets and settles the output time bases. If an input counts in 1/25 and
    // the muxer picks 1/12800, a time stamp of 3 is written as 1536.
    if (avformat_write_header(out.context, nullptr) < 0)
        throw std::runtime_error("Error writing header to output file: " + output_path);

    const av_packet_holder packet(av_packet_alloc());
    if (!packet) throw std::runtime_error("Could not allocate a packet.");
    for (;;) {
        const int result = av_read_frame(in.context, packet.get());
        // End of file is the one normal way out. A temporary lack of data is retried, and any
        // other error ends the join with an exception.
        if (result == AVERROR_EOF) break;
        if (result == AVERROR(EAGAIN)) continue;
        if (result < 0)
            throw std::runtime_error("Error reading packet from the input files (" + ffmpeg_error_text(result) +
                                     "): " + joined_names(inputs));
        // The demuxer shows the streams of the first input only; a later input may bring a stream
        // of its own or another codec, which the output cannot take.
        const int index = packet.get()->stream_index;
        // The index is checked before it is used on either stream array; the order of the
        // conditions matters.
        if (index < 0 || static_cast<unsigned>(index) >= out.context->nb_streams ||
            in.context->streams[index]->codecpar->codec_id != common_codec)
            throw std::runtime_error(streams_differ);
        // The muxer may have chosen its own time base at the header.
        av_packet_rescale_ts(packet.get(), in.context->streams[index]->time_base,
                             out.context->streams[index]->time_base);
        // The muxer takes over the packet's reference, even on failure, and leaves the packet
        // blank for the next read.
        const int written = av_interleaved_write_frame(out.context, packet.get());
        av_packet_unref(packet.get());
        if (written < 0) throw std::runtime_error("Error writing packet to output file: " + output_path);
    }
    if (av_write_trailer(out.context) < 0)
        throw std::runtime_error("Error writing trailer to output file: " + output_path);
    // Runs only after the trailer, when the raw file is complete. The frame rate goes in as a
    // fraction, so a rate such as 30000/1001 stays exact.
    if (mxf_mode)
        write_mxf(width, height, boost::rational<int>(fps.first, fps.second), boost::none, boost::none, boost::none,
                  common_essence, output_path, output);
}
