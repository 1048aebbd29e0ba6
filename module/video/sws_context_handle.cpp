/*
 * Keeps one scaler context and rebuilds it when the requested sizes, formats, ranges, flags,
 * parameters or thread count change. update_cached_context first maps the formats to a plain
 * format plus range, then compares the result with the settings of the context it holds. On a
 * difference it frees the old context, sets the options on a new one and initializes it.
 */
#include "module/video/sws_context_handle.h"

#include <stdexcept>

#include "module/video/ffmpeg_headers.h"

namespace {

struct mapped_format {
    int format;
    int range;  // 1 for full range
};

// The JPEG (full range) formats become their plain counterparts with the range flag set, as the
// scaler wants them; grey formats are full range too.
mapped_format map_format(int format) {
    switch (format) {
        case AV_PIX_FMT_YUVJ420P: return {AV_PIX_FMT_YUV420P, 1};
        case AV_PIX_FMT_YUVJ422P: return {AV_PIX_FMT_YUV422P, 1};
        case AV_PIX_FMT_YUVJ444P: return {AV_PIX_FMT_YUV444P, 1};
        case AV_PIX_FMT_YUVJ440P: return {AV_PIX_FMT_YUV440P, 1};
        case AV_PIX_FMT_YUVJ411P: return {AV_PIX_FMT_YUV411P, 1};
        case AV_PIX_FMT_GRAY8:
        case AV_PIX_FMT_GRAY16BE:
        case AV_PIX_FMT_GRAY16LE: return {format, 1};
        default: return {format, 0};
    }
}

// Sets every option of the request; false when the scaler refuses one (a size out of range).
bool set_options(SwsContext* context, const sws_context_handle::settings& s) {
    // The options have to be set between sws_alloc_context and sws_init_context, which reads them;
    // the chain stops at the first one refused.
    return av_opt_set_int(context, "srcw", s.src_width, 0) >= 0 &&
           av_opt_set_int(context, "srch", s.src_height, 0) >= 0 &&
           av_opt_set_int(context, "src_format", s.src_format, 0) >= 0 &&
           av_opt_set_int(context, "src_range", s.src_range, 0) >= 0 &&
           av_opt_set_int(context, "dstw", s.dst_width, 0) >= 0 &&
           av_opt_set_int(context, "dsth", s.dst_height, 0) >= 0 &&
           av_opt_set_int(context, "dst_format", s.dst_format, 0) >= 0 &&
           av_opt_set_int(context, "dst_range", s.dst_range, 0) >= 0 &&
           av_opt_set_int(context, "sws_flags", s.flags, 0) >= 0 &&
           av_opt_set_double(context, "param0", s.parameters[0], 0) >= 0 &&
           av_opt_set_double(context, "param1", s.parameters[1], 0) >= 0 &&
           av_opt_set_int(context, "threads", s.threads, 0) >= 0;
}

}  // namespace

// Has to cover each value that set_options passes on; a field left out would let a context with an
// outdated value be reused.
bool sws_context_handle::settings::operator==(const settings& o) const {
    return src_width == o.src_width && src_height == o.src_height && src_format == o.src_format &&
           src_range == o.src_range && dst_width == o.dst_width && dst_height == o.dst_height &&
           dst_format == o.dst_format && dst_range == o.dst_range && flags == o.flags &&
           parameters[0] == o.parameters[0] && parameters[1] == o.parameters[1] && threads == o.threads;
}

sws_context_handle::~sws_context_handle() { sws_freeContext(m_context); }

bool sws_context_handle::update_cached_context(int src_width, int src_height, int src_format, int dst_width,
                                               int dst_height, int dst_format, int flags, SwsFilter* src_filter,
                                               SwsFilter* dst_filter, const double* parameters, int threads) {
    // Mapping comes before the comparison, so YUVJ420P and YUV420P differ in their range alone,
    // which is still enough for a new context.
    const mapped_format src = map_format(src_format);
    const mapped_format dst = map_format(dst_format);
    const settings wanted{
        src_width,  src_height,
        src.format, src.range,
        dst_width,  dst_height,
        dst.format, dst.range,
        flags,      {parameters ? parameters[0] : SWS_PARAM_DEFAULT, parameters ? parameters[1] : SWS_PARAM_DEFAULT},
        threads};
    if (m_context) {
        // False tells the caller that the context is unchanged; true, at the end, that it is a new
        // one.
        if (m_settings == wanted) return false;
        sws_freeContext(m_context);
        // Cleared at once, so that an exception below leaves the handle empty and the destructor
        // does not free the old context again.
        m_context = nullptr;
    }

    SwsContext* context = sws_alloc_context();
    if (!context) throw std::runtime_error("Cannot allocate the conversion context");
    if (!set_options(context, wanted) || sws_init_context(context, src_filter, dst_filter) < 0) {
        // The new context does not belong to the handle yet, so it must be freed here before the
        // throw.
        sws_freeContext(context);
        throw std::runtime_error("Cannot initialize the conversion context");
    }
    // Stored together after initialization has succeeded, so m_settings describes the held context
    // whenever there is one.
    m_context = context;
    m_settings = wanted;
    return true;
}
