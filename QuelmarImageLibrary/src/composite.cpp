/*
 * Places one image on another at an offset, either blending the overlap through an operator object
 * or copying raw channel values. Both paths clip the overlay's rectangle to the destination,
 * return without changing a pixel when nothing overlaps, and then walk the rows by stride.
 * Blending measures y from the top row and copying from the bottom row, so an offset cannot be
 * passed from one to the other unchanged.
 */
#include "QuelmarImageLibrary/src/composite.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "QuelmarImageLibrary/src/parallel_rows.h"

namespace quelmar_image {
namespace operators {
namespace {

// The null tests come before the channel lookups that dereference the pointers. An alpha name
// among the colours is refused because that row would be blended twice. A missing alpha channel is
// not an error here.
void check_composite_arguments(const image<float>* dest, const image<float>* overlay,
                               const std::vector<std::string>& colours, const std::string& alpha) {
    if (!dest) throw std::runtime_error("composite Error: the destination image is NULL");
    if (!overlay) throw std::runtime_error("composite Error: the overlay image is NULL");
    if (dest == overlay) throw std::runtime_error("composite Error: cannot composite an image with itself");
    if (std::find(colours.begin(), colours.end(), alpha) != colours.end())
        throw std::runtime_error("The specified alpha channel \"" + alpha + "\" cannot also be a color channel");
    for (const auto& name : colours) {
        if (!dest->buffers.count(name))
            throw std::runtime_error("composite Error: the destination image is missing channel \"" + name + "\"");
        if (!overlay->buffers.count(name))
            throw std::runtime_error("composite Error: the overlay image is missing channel \"" + name + "\"");
    }
}

}  // namespace

void composite(image<float>* dest, const image<float>* overlay, int x, int y, MagickCore::CompositeOperator op,
               const std::vector<std::string>& color_channel_names, const std::string& alpha_channel_name) {
    check_composite_arguments(dest, overlay, color_channel_names, alpha_channel_name);
    // Made before the overlap test, so an unsupported operator throws even when the overlay lies
    // wholly outside.
    const auto operation = get_composite_op<float>(op, color_channel_names, alpha_channel_name);

    // 64-bit so that extreme offsets cannot overflow. Overlay row k lands on dest row k + v.
    const long long dest_h = dest->height, ov_h = overlay->height;
    const long long v = dest_h - ov_h - y;
    // Rows m to e - 1 of dest are covered. With heights 10 and 4 and y = 8, v is -2, m is 0 and e
    // is 2: dest rows 0 and 1 take overlay rows 2 and 3.
    const long long m = std::max(0LL, v);
    const long long e = std::min(dest_h, dest_h - y);
    if (e <= m) return;
    const long long dest_column = x > 0 ? x : 0;
    // x = -3 starts at overlay column 3 and destination column 0. Widening before the negation
    // keeps the smallest int from overflowing.
    const long long overlay_column = x < 0 ? -static_cast<long long>(x) : 0;
    if (dest_column >= dest->width || overlay_column >= overlay->width) return;
    const int rows = static_cast<int>(e - m);
    // Both differences are positive after the return above, so the cast cannot wrap.
    const std::size_t width =
        static_cast<std::size_t>(std::min(dest->width - dest_column, overlay->width - overlay_column));

    // Row pointers of the first overlapped row, fetched once; each block steps from them.
    const std::size_t colours = color_channel_names.size();
    // The extra last slot is the alpha row; null there tells the operator that the image has no
    // alpha.
    std::vector<float*> dest_first(colours + 1, nullptr);
    std::vector<const float*> overlay_first(colours + 1, nullptr);
    const int dest_row = static_cast<int>(m);
    const int overlay_row = static_cast<int>(m - v);
    for (std::size_t c = 0; c < colours; ++c) {
        dest_first[c] = dest->get_buffer(color_channel_names[c], dest_row) + dest_column;
        overlay_first[c] = overlay->get_buffer(color_channel_names[c], overlay_row, false) + overlay_column;
    }
    // Looked up first because fetching a missing buffer from dest would create it.
    if (dest->buffers.count(alpha_channel_name))
        dest_first[colours] = dest->get_buffer(alpha_channel_name, dest_row) + dest_column;
    if (const float* a = overlay->get_buffer(alpha_channel_name, overlay_row, true))
        overlay_first[colours] = a + overlay_column;

    for_row_blocks(0, rows, [&](int r0, int r1) {
        // Local to the block, so threads do not overwrite each other's row pointers.
        std::vector<float*> d(colours + 1);
        std::vector<const float*> s(colours + 1);
        for (int r = r0; r < r1; ++r) {
            for (std::size_t c = 0; c <= colours; ++c) {
                // Null must stay null: stepping it by a stride would give a pointer that the
                // operator takes for a real alpha row.
                d[c] = dest_first[c] ? plane_row(dest_first[c], r, dest->row_stride) : nullptr;
                s[c] = overlay_first[c] ? plane_row(overlay_first[c], r, overlay->row_stride) : nullptr;
            }
            operation->apply(d.data(), s.data(), colours + 1, width);
        }
    });
}

void composite(image<float>* dest, const image<float>* overlay, int x, int y, MagickCore::CompositeOperator op) {
    static const std::vector<std::string> rgb = {"R", "G", "B"};
    static const std::string alpha = "A";
    composite(dest, overlay, x, y, op, rgb, alpha);
}

template <class T>
void composite_copy(image<T>& dest, const image<T>& source, int x, int y, const std::string& channel) {
    if (&dest == &source)
        throw std::runtime_error("composite_copy Error: the source and destination cannot be the same image");
    const long long x_start = std::max(0, x), y_start = std::max(0, y);
    // With x = 8, source width 4 and dest width 10, the end is min(12, 10) = 10 and two columns
    // are copied.
    const long long x_end = std::min<long long>(static_cast<long long>(x) + source.width, dest.width);
    const long long y_end = std::min<long long>(static_cast<long long>(y) + source.height, dest.height);
    // Returns before the channel lookups, so a missing channel goes unreported when nothing
    // overlaps.
    if (x_start >= x_end || y_start >= y_end) return;
    const T* s = source.get_buffer(channel, static_cast<int>(y_start - y), true);
    if (!s)
        throw std::runtime_error("composite_copy Error: the specified channel \"" + channel +
                                 "\" was not found in the source image");
    if (!dest.buffers.count(channel))
        throw std::runtime_error("composite_copy Error: the specified channel \"" + channel +
                                 "\" was not found in the destination image");
    T* d = dest.get_buffer(channel, static_cast<int>(y_start));
    // Nonzero only for negative x, where the source's first -x columns are clipped away.
    s += x_start - x;
    d += x_start;
    const std::size_t bytes = static_cast<std::size_t>(x_end - x_start) * sizeof(T);
    for (long long row = y_start; row < y_end; ++row) {
        std::memcpy(d, s, bytes);
        s = plane_row(s, 1, source.row_stride);
        d = plane_row(d, 1, dest.row_stride);
    }
}

template <class T>
void composite_copy(image<T>& dest, const image<T>& source, int x, int y) {
    std::vector<std::string> names;
    dest.get_channel_names(&names);
    // Names come from dest, so a channel found only in the source is skipped, not created.
    for (const auto& name : names)
        if (source.buffers.count(name)) composite_copy(dest, source, x, y, name);
}

template void composite_copy<float>(image<float>&, const image<float>&, int, int, const std::string&);
template void composite_copy<float>(image<float>&, const image<float>&, int, int);

}  // namespace operators
}  // namespace quelmar_image
