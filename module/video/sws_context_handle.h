#pragma once

struct SwsContext;
struct SwsFilter;

// Owns one FFmpeg scaler context, freed on destruction; re-created only when a compared
// setting (sizes, pixel formats and their ranges, flags, parameters) changes.
class sws_context_handle {
public:
    sws_context_handle() = default;
    ~sws_context_handle();
    sws_context_handle(const sws_context_handle&) = delete;
    sws_context_handle& operator=(const sws_context_handle&) = delete;

    // Formats are AVPixelFormat values. Filters and parameters may be null (null parameters are
    // FFmpeg's defaults). `threads` is the scaler's own slice thread count for sws_scale_frame
    // (0 for one per processor; its results are the same for every count). Throws
    // std::runtime_error when no context can be made; the holder is then empty. True when a new
    // context was made, false when the held one stays.
    bool update_cached_context(int src_width, int src_height, int src_format, int dst_width, int dst_height,
                               int dst_format, int flags, SwsFilter* src_filter, SwsFilter* dst_filter,
                               const double* parameters, int threads = 1);

    SwsContext* get() const { return m_context; }

    // The settings a context was made for, as requested: the scaler itself may add flags of its
    // own at initialisation, so its options do not read back as they were set.
    struct settings {
        int src_width, src_height, src_format, src_range;
        int dst_width, dst_height, dst_format, dst_range;
        int flags;
        double parameters[2];
        int threads;
        bool operator==(const settings& other) const;
    };

private:
    SwsContext* m_context = nullptr;
    settings m_settings{};
};
