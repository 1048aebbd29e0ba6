#pragma once

#include <Imath/half.h>

#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace quelmar_image {

// Row `row` of a plane whose rows are `row_stride` bytes apart.
template <class T>
inline T* plane_row(T* plane, int row, int row_stride) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(plane) + static_cast<std::ptrdiff_t>(row) * row_stride);
}
template <class T>
inline const T* plane_row(const T* plane, int row, int row_stride) {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(plane) +
                                      static_cast<std::ptrdiff_t>(row) * row_stride);
}

// Geometry and per-channel flags of a planar image; the planes live in image<T>.
// Row 0 is the bottom row of the picture. Fields are read directly by the operators.
class image_base {
public:
    enum SamplingType { sampling_nearest = 0, sampling_bilinear = 1, sampling_special = 2 };

    std::map<std::string, int> flags;
    int width = 0;
    int height = 0;
    int row_stride = 0;  // bytes from one row of a plane to the next
    int element_size;
    int alignment;  // of every plane, in bytes

    image_base(int element_size, int alignment);
    image_base(int width, int height, int element_size, int alignment);
    virtual ~image_base() = default;

    // Row stride for the given geometry: width × element size rounded up to the alignment.
    // Throws for a negative size, an alignment below 1 or a plane above 2^31 − 1 bytes.
    static int checked_row_stride(int width, int height, int element_size, int alignment);
    void compute_row_stride();

    virtual void set_size(int width, int height);

    void enable_flag(const std::string& name, int flag);
    void disable_flag(const std::string& name, int flag);
    bool is_flag_enabled(const std::string& name, int flag);
    bool is_flag_enabled(const std::string& name, int flag) const;

    virtual void purge_buffer(const std::string& name);
    virtual void purge();

    virtual void clean_buffer(const std::string& name) = 0;
    virtual void get_channel_names(std::vector<std::string>* names) const = 0;
    virtual std::size_t get_memory_size() const = 0;
    virtual std::string get_data_name() const = 0;
    virtual bool is_data_type(const std::type_info& type) const = 0;
    virtual void scale(float factor, SamplingType sampling) = 0;
    virtual void scale(int width, int height, SamplingType sampling) = 0;

protected:
    image_base(const image_base&) = default;
    image_base& operator=(const image_base&) = default;
};

// One separately allocated plane of T per named channel, each `row_stride` × `height` bytes.
// Instances: float, half, unsigned int, color_rgba_f and unsigned char.
template <class T>
class image : public image_base {
public:
    std::map<std::string, T*> buffers;  // a null block means a failed allocation

    image();
    image(int width, int height);
    image(int width, int height, int alignment);
    image(const image& source);
    image& operator=(const image& source);
    ~image() override;

    void set_size(int width, int height) override;

    // Creating access: the channel is made (uninitialised) when missing.
    T* get_buffer(const std::string& name, int row);
    // Read-only access: never creates; a missing channel gives null when no_throw is set.
    const T* get_buffer(const std::string& name, int row, bool no_throw) const;

    // Hands the block to the caller, who frees it with release_block(block, alignment).
    T* loan_buffer(const std::string& name);
    void rename_buffer(const std::string& old_name, const std::string& new_name);

    void clean_buffer(const std::string& name) override;
    void clean_buffer(const std::string& name, T value);

    void purge_buffer(const std::string& name) override;
    void purge() override;

    void get_channel_names(std::vector<std::string>* names) const override;

    // Copies one plane of an image with the same element type; resamples when sizes differ.
    template <class U>
    void copy_buffer(const image<U>& source, const std::string& source_name, const std::string& dest_name,
                     SamplingType sampling = sampling_bilinear) {
        static_assert(std::is_same<U, T>::value, "copy_buffer copies between images of one element type");
        copy_plane(source, source_name, dest_name, sampling);
    }

    void crop(int x, int y, int width, int height);

    std::size_t get_memory_size() const override;
    std::string get_data_name() const override;
    bool is_data_type(const std::type_info& type) const override;

    void scale(float factor, SamplingType sampling) override;
    void scale(int width, int height, SamplingType sampling) override;

    // Element at column x, row y, both clamped into the image.
    T get_point_duplicate_edge(const T* plane, int x, int y) const;
    // Bilinear sample at a continuous position, edges duplicated.
    T get_point_duplicate_edge(const T* plane, float x, float y) const;
    // Area-weighted mean over the window (x ± radius_x, y ± radius_y).
    T the_QX_special_sampling(const T* plane, float x, float y, double radius_x, double radius_y) const;

    // Block allocation of this image's geometry; null on failure. Blocks of an alignment
    // above 1 come from posix_memalign, others from new[]: free them with release_block.
    static T* allocate_block(std::size_t bytes, int alignment);
    static void release_block(T* block, int alignment);

private:
    void copy_plane(const image& source, const std::string& source_name, const std::string& dest_name,
                    SamplingType sampling);
    void copy_rows(const T* source_plane, int source_stride, T* dest_plane);
    void resample_plane(const image& source, const T* source_plane, T* dest_plane, SamplingType sampling);
    void release_all();
    void take_planes(image& source);
};

// Same size, same channel names, same values (IEEE comparison: a NaN never equals anything).
bool operator==(const image<float>& a, const image<float>& b);

}  // namespace quelmar_image
