/*
 * Resizes an image by resampling each channel into a new image and then taking over the result.
 * The factor overload of scale computes a size and hands it to the integer one; resample_plane
 * picks the precision of the running positions, and resample_rows walks the destination, reading
 * nearest elements itself or calling a point sampler. Element types outside is_sampled compile,
 * but throw once a plane has to be resampled.
 */
#include "QuelmarImageLibrary/src/scaling.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "QuelmarImageLibrary/src/color_rgba_f.h"

namespace quelmar_image {

namespace {

// Tested at compile time in resample_plane, so the sampling code is not instantiated for other
// types. A type added here also needs QUELMAR_SAMPLER_MEMBERS below.
template <class T>
constexpr bool is_sampled = std::is_same<T, float>::value || std::is_same<T, half>::value ||
                            std::is_same<T, unsigned int>::value;

std::string number_text(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Destination element (x, y) samples the source at the running sums (x·step_x, y·step_y),
// accumulated in precision P; the first and last rows and columns of both images coincide.
template <class P, class T>
void resample_rows(const image<T>& source, const T* source_plane, image<T>& dest, T* dest_plane,
                   image_base::SamplingType sampling) {
    // Width 5 to 3 gives a step of 4 / 2 = 2 and positions 0, 2 and 4. A destination width of 1
    // divides by 1 instead of 0 and uses position 0 only.
    const P step_x = static_cast<P>(source.width - 1) / static_cast<P>(dest.width - 1 > 0 ? dest.width - 1 : 1);
    const P step_y = static_cast<P>(source.height - 1) / static_cast<P>(dest.height - 1 > 0 ? dest.height - 1 : 1);
    const P one_half = static_cast<P>(0.5);
    P sy = 0;
    for (int y = 0; y < dest.height; ++y, sy += step_y) {
        T* row = plane_row(dest_plane, y, dest.row_stride);
        P sx = 0;
        switch (sampling) {
            case image_base::sampling_nearest: {
                // Adding a half and truncating rounds to the nearest row, so 1.5 gives 2. A row
                // outside the source, as with an empty one, yields T{} instead of a read.
                const int iy = static_cast<int>(sy + one_half);
                const T* source_row =
                    (iy >= 0 && iy < source.height) ? plane_row(source_plane, iy, source.row_stride) : nullptr;
                for (int x = 0; x < dest.width; ++x, sx += step_x) {
                    const int ix = static_cast<int>(sx + one_half);
                    row[x] = (source_row && ix >= 0 && ix < source.width) ? source_row[ix] : T{};
                }
                break;
            }
            case image_base::sampling_bilinear:
                for (int x = 0; x < dest.width; ++x, sx += step_x)
                    row[x] = source.get_point_duplicate_edge(source_plane, static_cast<float>(sx),
                                                             static_cast<float>(sy));
                break;
            // The steps double as window radii, so the averaged area grows with the reduction: 5
            // to 3 columns gives a radius of 2.
            case image_base::sampling_special:
                for (int x = 0; x < dest.width; ++x, sx += step_x)
                    row[x] = source.the_QX_special_sampling(source_plane, static_cast<float>(sx),
                                                            static_cast<float>(sy), static_cast<double>(step_x),
                                                            static_cast<double>(step_y));
                break;
            default:
                break;  // unknown kinds leave the destination unwritten
        }
    }
}

}  // namespace

template <class T>
void image<T>::resample_plane(const image& source, const T* source_plane, T* dest_plane, SamplingType sampling) {
    if constexpr (is_sampled<T>) {
        // Enlarging in either direction runs in single precision, shrinking in double.
        if (width > source.width || height > source.height)
            resample_rows<float>(source, source_plane, *this, dest_plane, sampling);
        else
            resample_rows<double>(source, source_plane, *this, dest_plane, sampling);
    } else {
        (void)source_plane;
        (void)dest_plane;
        (void)sampling;
        throw std::runtime_error("Image: resampling of " + get_data_name() + " elements is not supported");
    }
}

template <class T>
void image<T>::scale(float factor, SamplingType sampling) {
    // NaN passes this comparison and is caught by the finiteness check; negative infinity already
    // stops here.
    if (factor < 0) throw std::runtime_error("Image scale failed: Attempted to scale image to a size less than zero");
    if (!std::isfinite(factor))
        throw std::runtime_error("Image scale failed: scale factor " + number_text(factor) +
                                 " is not a finite number");
    const float new_width = static_cast<float>(width) * factor;
    const float new_height = static_cast<float>(height) * factor;
    // The limit is 2^31 because float cannot represent 2147483647. The largest float below it,
    // 2147483520, fits an int, so the casts cannot overflow.
    if (new_width >= 2147483648.0f || new_height >= 2147483648.0f)
        throw std::runtime_error("Image scale failed: scale factor " + number_text(factor) + " gives a size of " +
                                 number_text(new_width) + " x " + number_text(new_height) +
                                 ", more than 2147483647");
    // The casts truncate: a width of 1001 at factor 0.5 becomes 500, and a width of 1 becomes 0.
    scale(static_cast<int>(new_width), static_cast<int>(new_height), sampling);
}

template <class T>
void image<T>::scale(int new_width, int new_height, SamplingType sampling) {
    if (new_width == width && new_height == height) return;
    // The result is built in a separate image while this one serves as the source, so an exception
    // during resampling leaves this image unchanged.
    image scaled(new_width, new_height);
    for (const auto& entry : buffers) scaled.copy_buffer(*this, entry.first, entry.first, sampling);
    if (scaled.alignment == alignment)
        take_planes(scaled);
    else
        *this = scaled;
}

template <class T>
T image<T>::get_point_duplicate_edge(const T* plane, int x, int y) const {
    // With a width of 5, column -1 reads column 0 and column 7 reads column 4.
    const int row = std::max(std::min(y, height - 1), 0);
    const int column = std::max(std::min(x, width - 1), 0);
    return plane_row(plane, row, row_stride)[column];
}

template <class T>
T image<T>::get_point_duplicate_edge(const T* plane, float x, float y) const {
    using sampling::to_single;
    // At x = 2.25 columns 2 and 3 weigh 0.75 and 0.25. On the last column ix + 1 clamps back to
    // the same column, and since both weights add up to 1 the edge value comes out without a
    // special case.
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    const float fx0 = x - ix;
    const float fx1 = (ix + 1) - x;
    const float fy0 = y - iy;
    const float fy1 = (iy + 1) - y;
    const float e00 = to_single(get_point_duplicate_edge(plane, ix, iy));
    const float e10 = to_single(get_point_duplicate_edge(plane, ix + 1, iy));
    const float e01 = to_single(get_point_duplicate_edge(plane, ix, iy + 1));
    const float e11 = to_single(get_point_duplicate_edge(plane, ix + 1, iy + 1));
    const float sum = ((e00 * fx1) * fy1 + (e10 * fx0) * fy1) + (e01 * fx1) * fy0;
    return sampling::from_single<T>(sum + (e11 * fx0) * fy0);
}

// A window holding no source position (enlarging more than twofold, a source dimension of 1)
// has a weight sum of 0: the sample then is the bilinear one at (x, y) instead of 0/0.
template <class T>
T image<T>::the_QX_special_sampling(const T* plane, float x, float y, double radius_x, double radius_y) const {
    // Trimming the radius drops positions exactly on the window's border, whose weight would be 0.
    // With x = 2 and a radius of 2, rx is 1.999 and the columns run from 1 to 3, not to 4.
    const double rx = radius_x - 0.001;
    const double ry = radius_y - 0.001;
    const int first_row = static_cast<int>(y - ry + 1);
    const int last_row = static_cast<int>(y + ry);
    const int first_column = static_cast<int>(x - rx + 1);
    const int last_column = static_cast<int>(x + rx);
    double weight_sum = 0.0;
    sampling::area_sum<T> value_sum;
    for (int i = first_row; i <= last_row; ++i) {
        const double wy = ry - std::fabs(static_cast<double>(i) - y);
        for (int j = first_column; j <= last_column; ++j) {
            // Each factor is the distance left to the window's border: in the example above 1.999
            // for column 2 and 0.999 for columns 1 and 3. A negative product gets weight 0, as its
            // square root would be NaN.
            const double p = (rx - std::fabs(static_cast<double>(j) - x)) * wy;
            const double w = p < 0.0 ? 0.0 : std::sqrt(p);
            weight_sum += w;
            value_sum.add(get_point_duplicate_edge(plane, j, i), w);
        }
    }
    if (!(weight_sum > 0.0)) return get_point_duplicate_edge(plane, x, y);
    return value_sum.mean(weight_sum);
}

#define QUELMAR_SCALING_MEMBERS(T)                                                                         \
    template void image<T>::resample_plane(const image<T>&, const T*, T*, image_base::SamplingType);      \
    template void image<T>::scale(float, image_base::SamplingType);                                        \
    template void image<T>::scale(int, int, image_base::SamplingType);

// The template bodies are in this source file, so a sampler used with an element type that is not
// instantiated here fails to link.
#define QUELMAR_SAMPLER_MEMBERS(T)                                                            \
    template T image<T>::get_point_duplicate_edge(const T*, int, int) const;                  \
    template T image<T>::get_point_duplicate_edge(const T*, float, float) const;              \
    template T image<T>::the_QX_special_sampling(const T*, float, float, double, double) const;

QUELMAR_SCALING_MEMBERS(float)
QUELMAR_SCALING_MEMBERS(half)
QUELMAR_SCALING_MEMBERS(unsigned int)
QUELMAR_SCALING_MEMBERS(color_rgba_f)
QUELMAR_SCALING_MEMBERS(unsigned char)
QUELMAR_SAMPLER_MEMBERS(float)
QUELMAR_SAMPLER_MEMBERS(half)
QUELMAR_SAMPLER_MEMBERS(unsigned int)

}  // namespace quelmar_image
