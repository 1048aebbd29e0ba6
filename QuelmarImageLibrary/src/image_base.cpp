/*
 * Stores a picture as separately allocated planes, one per named channel, that share one size, row
 * stride and alignment. A requested geometry passes through checked_row_stride before it is
 * stored, and the mutable get_buffer then allocates a plane the first time its name is asked for.
 * Copies run from copy_buffer to copy_plane, which picks a plain row copy for equal sizes and
 * resampling otherwise. The buffers map owns the blocks as raw pointers, so loan, rename, purge,
 * resize and crop must keep each block in exactly one place. Freeing depends on the image's
 * alignment, which therefore has to stay what it was when the blocks were allocated.
 */
#include "QuelmarImageLibrary/src/image_base.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"

namespace quelmar_image {

namespace {

// Blocks from this size on are offered transparent huge pages over their whole 2 MiB pages:
// first touch then faults 2 MiB at a time instead of 4 KiB. glibc maps blocks this large afresh;
// smaller ones it mostly hands out again from freed heap memory, faulted in already, where the
// advice only costs. The block itself stays where malloc places it.
constexpr std::uintptr_t huge_page_bytes = std::uintptr_t{2} << 20;
// 32 MiB is, for example, one plane of 4096 x 2048 elements of 4 bytes.
constexpr std::size_t huge_page_block_bytes = std::size_t{32} << 20;

// Rounds the start up and the end down to 2 MiB boundaries, so that the advice does not reach
// memory outside the block. A 32 MiB block starting at address 3 MiB ends at 35 MiB and gets the
// advice for 4 to 34 MiB.
void offer_huge_pages(void* block, std::size_t bytes) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
    const std::uintptr_t last = (start + bytes) & ~(huge_page_bytes - 1);
    // Advice only: refused, the pages stay small.
    if (last > first) static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE));
}

std::string not_found_text(const std::string& name) {
    return "Image: Failed to access " + name + " channel.  It does not exist. \n";
}

// Names as the platform's type information gives them, fixed for the types whose mangled
// names differ between OpenEXR releases.
template <class T>
std::string element_type_name() {
    // GCC can put a '*' before a mangled name as a marker for comparing types by address; it is
    // not part of the name. float gives "f" under the Itanium ABI, unsigned char "h".
    const char* name = typeid(T).name();
    return name[0] == '*' ? name + 1 : name;
}
template <>
std::string element_type_name<half>() {
    return "4half";
}

}  // namespace

// --- image_base -------------------------------------------------------------------------

image_base::image_base(int element_size, int alignment) : element_size(element_size), alignment(alignment) {
    // The size is still 0 x 0 here, so the stride is 0; the call still refuses an alignment below
    // 1.
    compute_row_stride();
}

image_base::image_base(int width, int height, int element_size, int alignment)
    : width(width), height(height), element_size(element_size), alignment(alignment) {
    compute_row_stride();
}

int image_base::checked_row_stride(int width, int height, int element_size, int alignment) {
    if (width < 0 || height < 0)
        throw std::runtime_error("Image: size " + std::to_string(width) + " x " + std::to_string(height) +
                                 " is negative, width and height must be at least 0");
    if (alignment < 1)
        throw std::runtime_error("Image: alignment " + std::to_string(alignment) + ", must be at least 1");
    // Widened before multiplying: a row of 600 million floats takes 2.4 billion bytes, more than
    // an int holds.
    const std::int64_t row_bytes = static_cast<std::int64_t>(width) * element_size;
    // Rounds up to a multiple of the alignment. Five floats take 20 bytes; at alignment 16, (20 +
    // 15) / 16 is 2, so the stride is 32 and 12 bytes of each row are padding.
    const std::int64_t stride = alignment * ((row_bytes + alignment - 1) / alignment);
    const std::int64_t plane = stride * height;
    // The stride needs its own test because at height 0 the plane is 0 bytes however wide the row
    // is.
    if (stride > INT_MAX || plane > INT_MAX)
        throw std::runtime_error("Image: a plane of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " elements of " + std::to_string(element_size) + " bytes needs " +
                                 std::to_string(plane) + " bytes, more than " + std::to_string(INT_MAX));
    return static_cast<int>(stride);
}

void image_base::compute_row_stride() {
    row_stride = checked_row_stride(width, height, element_size, alignment);
}

void image_base::set_size(int new_width, int new_height) {
    // Computed before any field is assigned, so a refused size leaves the old geometry intact.
    // This version changes numbers only; image<T>::set_size replaces the planes as well.
    const int stride = checked_row_stride(new_width, new_height, element_size, alignment);
    width = new_width;
    height = new_height;
    row_stride = stride;
}

// Flags are bit masks kept by name, independently of the planes: the name need not belong to an
// existing channel.
void image_base::enable_flag(const std::string& name, int flag) {
    flags[name] |= flag;
}

void image_base::disable_flag(const std::string& name, int flag) {
    flags[name] &= ~flag;
}

// True when at least one bit of the mask is set: with 4 stored, asking for 6 gives true. Looking
// up an unknown name here adds an entry of 0, so this overload modifies the map; the const one
// below does not.
bool image_base::is_flag_enabled(const std::string& name, int flag) {
    return (flags[name] & flag) != 0;
}

bool image_base::is_flag_enabled(const std::string& name, int flag) const {
    const auto it = flags.find(name);
    return it != flags.end() && (it->second & flag) != 0;
}

void image_base::purge_buffer(const std::string& name) {
    flags.erase(name);
}

void image_base::purge() {
    flags.clear();
}

// --- image<T>: blocks --------------------------------------------------------------------

template <class T>
T* image<T>::allocate_block(std::size_t bytes, int alignment) {
    // Alignment 1 means rows without padding, and the block comes from new[]. release_block makes
    // the same test on alignment to choose the matching way to free.
    if (alignment <= 1) return new (std::nothrow) T[bytes / sizeof(T)];
    // posix_memalign wants a multiple of the pointer size; a zero-byte plane still gets a block.
    const std::size_t align = (alignment == 2 || alignment == 4) ? 8 : static_cast<std::size_t>(alignment);
    // Alignments such as 12 or 24 pass checked_row_stride but are no power of two, so they end
    // here as a failed allocation.
    if ((align & (align - 1)) != 0 || align % sizeof(void*) != 0) return nullptr;
    void* block = nullptr;
    if (posix_memalign(&block, align, std::max<std::size_t>(bytes, 1)) != 0) return nullptr;
    if (bytes >= huge_page_block_bytes) offer_huge_pages(block, bytes);
    return static_cast<T*>(block);
}

template <class T>
void image<T>::release_block(T* block, int alignment) {
    if (alignment <= 1)
        delete[] block;
    else
        std::free(block);
}

// Empties the map too, so no freed pointer stays behind. Null blocks are harmless to both ways of
// freeing.
template <class T>
void image<T>::release_all() {
    for (auto& entry : buffers) release_block(entry.second, alignment);
    buffers.clear();
}

// Moves every plane of `source` (same element size and alignment) into this image.
template <class T>
void image<T>::take_planes(image& source) {
    // The own blocks go first, so the swap hands source an empty map and its destructor frees
    // nothing. Equal alignment matters because this image will later free the blocks by its own
    // value.
    release_all();
    flags.clear();
    width = source.width;
    height = source.height;
    row_stride = source.row_stride;
    buffers.swap(source.buffers);
}

// --- image<T>: life cycle ----------------------------------------------------------------

template <class T>
image<T>::image() : image_base(sizeof(T), 16) {}

// No plane is allocated yet; that happens on the first get_buffer for a name.
template <class T>
image<T>::image(int width, int height) : image_base(width, height, sizeof(T), 16) {}

template <class T>
image<T>::image(int width, int height, int alignment) : image_base(width, height, sizeof(T), alignment) {}

// The base copy brings geometry, alignment and flags, so sizes and strides agree and every plane
// takes the plain copy path.
template <class T>
image<T>::image(const image& source) : image_base(source) {
    try {
        for (const auto& entry : source.buffers) copy_buffer(source, entry.first, entry.first);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so planes copied so
        // far must be freed here.
        release_all();
        throw;
    }
}

template <class T>
image<T>& image<T>::operator=(const image& source) {
    // Without this test, purge would free the very planes about to be copied.
    if (this == &source) return *this;
    purge();
    // The map is empty by now, so this sets the geometry without allocating. The image keeps its
    // own alignment, and its stride may differ from the source's.
    set_size(source.width, source.height);
    for (const auto& entry : source.buffers) copy_buffer(source, entry.first, entry.first);
    return *this;
}

// The map holds raw pointers, so its own destructor would not free the blocks.
template <class T>
image<T>::~image() {
    purge();
}

// Keeps the channel names but not their contents: after a real change of size the planes are new
// and uninitialised. An unchanged size returns early, leaving blocks and values as they were.
template <class T>
void image<T>::set_size(int new_width, int new_height) {
    if (new_width == width && new_height == height) return;
    checked_row_stride(new_width, new_height, element_size, alignment);  // refuse before anything changes
    // All old blocks are freed before new ones are requested, so old and new planes are not held
    // together. Size 0 and null pointers describe the image in between.
    image_base::set_size(0, 0);
    for (auto& entry : buffers) {
        release_block(entry.second, alignment);
        entry.second = nullptr;
    }
    image_base::set_size(new_width, new_height);
    const std::size_t bytes = static_cast<std::size_t>(row_stride) * height;
    for (auto& entry : buffers) {
        entry.second = allocate_block(bytes, alignment);
        if (!entry.second) {
            // One failed plane gives up the whole image: it ends 0 x 0 with no channels or flags.
            // Entries not yet reached are still null, which purge accepts.
            image_base::set_size(0, 0);
            purge();
            throw std::runtime_error("Image set size failed: Unable to allocate memory.");
        }
    }
}

// --- image<T>: planes --------------------------------------------------------------------

template <class T>
T* image<T>::get_buffer(const std::string& name, int row) {
    auto it = buffers.find(name);
    if (it == buffers.end()) {
        // The entry is inserted before the allocation, so an insert that throws cannot leak a
        // block. If the allocation fails, the null entry stays and later calls throw without
        // trying again, until the channel is purged.
        it = buffers.emplace(name, nullptr).first;
        it->second = allocate_block(static_cast<std::size_t>(row_stride) * height, alignment);
    }
    if (!it->second) throw std::runtime_error("Image: Failed to allocate memory for channel " + name + "\n");
    return plane_row(it->second, row, row_stride);
}

// no_throw covers a missing channel; one whose allocation failed throws either way.
template <class T>
const T* image<T>::get_buffer(const std::string& name, int row, bool no_throw) const {
    const auto it = buffers.find(name);
    if (it == buffers.end()) {
        if (no_throw) return nullptr;
        throw std::runtime_error(not_found_text(name));
    }
    if (!it->second)
        throw std::runtime_error("Image: Failed to access " + name + " channel.  Unable to allocate memory.\n");
    return plane_row(static_cast<const T*>(it->second), row, row_stride);
}

// Drops the flags and the entry but not the block, so a later get_buffer for this name allocates a
// new plane. A missing channel gives null.
template <class T>
T* image<T>::loan_buffer(const std::string& name) {
    image_base::purge_buffer(name);
    const auto it = buffers.find(name);
    if (it == buffers.end()) return nullptr;
    T* block = it->second;
    buffers.erase(it);
    return block;
}

template <class T>
void image<T>::rename_buffer(const std::string& old_name, const std::string& new_name) {
    const auto old_entry = buffers.find(old_name);
    if (old_entry == buffers.end()) throw std::runtime_error(not_found_text(old_name));
    // Must come before the purge, which would otherwise free the block being renamed. Coming after
    // the lookup, it still lets a missing name throw.
    if (old_name == new_name) return;
    // An existing channel called new_name is replaced. Erasing it leaves old_entry valid, as
    // std::map iterators survive the removal of other elements.
    purge_buffer(new_name);
    buffers.emplace(new_name, old_entry->second);  // before the erase: a failed insert loses no block
    buffers.erase(old_entry);
}

template <class T>
void image<T>::clean_buffer(const std::string& name) {
    clean_buffer(name, T{});
}

template <class T>
void image<T>::clean_buffer(const std::string& name, T value) {
    // Fetched once, before the rows are split into blocks, because get_buffer may insert into the
    // map. The fill covers width elements per row and leaves the padding alone.
    T* plane = get_buffer(name, 0);
    for_row_blocks(0, height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) std::fill_n(plane_row(plane, y, row_stride), width, value);
    });
}

template <class T>
void image<T>::purge_buffer(const std::string& name) {
    image_base::purge_buffer(name);
    const auto it = buffers.find(name);
    if (it == buffers.end()) return;
    release_block(it->second, alignment);
    buffers.erase(it);
}

template <class T>
void image<T>::purge() {
    image_base::purge();
    release_all();
}

// The map is sorted, so names come in string order, "A", "B", "G", "R", and not in order of
// creation.
template <class T>
void image<T>::get_channel_names(std::vector<std::string>* names) const {
    names->clear();
    for (const auto& entry : buffers) names->push_back(entry.first);
}

// --- image<T>: copies --------------------------------------------------------------------

template <class T>
void image<T>::copy_rows(const T* source_plane, int source_stride, T* dest_plane) {
    const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(T);
    // One memcpy serves when both strides match and rows have no padding: at alignment 16, rows of
    // 4 floats are 16 bytes and qualify, rows of 5 floats have stride 32 and go one by one.
    if (source_stride == row_stride && static_cast<std::size_t>(row_stride) == row_bytes) {
        std::memcpy(dest_plane, source_plane, row_bytes * height);
        return;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(plane_row(dest_plane, y, row_stride), plane_row(source_plane, y, source_stride), row_bytes);
}

template <class T>
void image<T>::copy_plane(const image& source, const std::string& source_name, const std::string& dest_name,
                          SamplingType sampling) {
    // Creates the destination channel when missing, before the source channel is looked up.
    T* dest_plane = get_buffer(dest_name, 0);
    // With equal sizes the sampling argument has no effect. Two empty images also end here, with
    // nothing to copy.
    if (source.width == width && source.height == height) {
        copy_rows(source.get_buffer(source_name, 0, false), source.row_stride, dest_plane);
        return;
    }
    if (width < 1 || height < 1) throw std::runtime_error("Failed to copy/resize image");
    const T* source_plane = source.get_buffer(source_name, 0, false);
    if (source.width < 1 || source.height < 1)
        throw std::runtime_error("Failed to copy/resize image: the source image is " +
                                 std::to_string(source.width) + " x " + std::to_string(source.height) +
                                 " and has no element to sample");
    resample_plane(source, source_plane, dest_plane, sampling);
}

// Offsets count from the bottom row, as row 0 is the bottom of the picture.
template <class T>
void image<T>::crop(int x, int y, int crop_width, int crop_height) {
    if (x < 0 || x >= width || y < 0 || y >= height)
        throw std::runtime_error("Image: crop offset arguments must lie within image bounds.");
    if (crop_width <= 0 || crop_height <= 0) throw std::runtime_error("Image: crop width/height must be positive.");
    // Written as a subtraction so that x + crop_width cannot overflow. With width 10 and x 7, at
    // most 3 columns remain.
    if (crop_width > width - x || crop_height > height - y)
        throw std::runtime_error(
            "Image: crop width/height arguments as applied to offsets must lie within image bounds.");
    // Takes this image's alignment, as take_planes requires. The planes are built aside, so a
    // failed allocation leaves this image unchanged; the swap at the end also clears its flags.
    image cropped(crop_width, crop_height, alignment);
    const std::size_t row_bytes = static_cast<std::size_t>(crop_width) * sizeof(T);
    const image& self = *this;
    for (const auto& entry : buffers) {
        T* dest = cropped.get_buffer(entry.first, 0);
        const T* source = self.get_buffer(entry.first, 0, false);
        for (int r = 0; r < crop_height; ++r)
            std::memcpy(plane_row(dest, r, cropped.row_stride), plane_row(source, y + r, row_stride) + x,
                        row_bytes);
    }
    take_planes(cropped);
}

// --- image<T>: identity ------------------------------------------------------------------

template <class T>
std::size_t image<T>::get_memory_size() const {
    return static_cast<std::uint64_t>(buffers.size()) * sizeof(T) * static_cast<std::uint64_t>(height) *
               static_cast<std::uint64_t>(width) +
           128;
}

template <class T>
std::string image<T>::get_data_name() const {
    return element_type_name<T>();
}

template <class T>
bool image<T>::is_data_type(const std::type_info& type) const {
    return type == typeid(T);
}

bool operator==(const image<float>& a, const image<float>& b) {
    if (a.width != b.width || a.height != b.height) return false;
    if (a.buffers.size() != b.buffers.size()) return false;
    // Both maps are sorted and equally long, so walking them in step compares the sets of names.
    for (auto ia = a.buffers.begin(), ib = b.buffers.begin(); ia != a.buffers.end(); ++ia, ++ib)
        if (ia->first != ib->first) return false;
    for (const auto& entry : a.buffers) {
        const float* pa = a.get_buffer(entry.first, 0, false);
        const float* pb = b.get_buffer(entry.first, 0, false);
        for (int y = 0; y < a.height; ++y) {
            // Each image is stepped by its own stride, so differing alignments do not matter and
            // padding is not compared. Flags are ignored too.
            const float* ra = plane_row(pa, y, a.row_stride);
            const float* rb = plane_row(pb, y, b.row_stride);
            for (int x = 0; x < a.width; ++x)
                if (!(ra[x] == rb[x])) return false;
        }
    }
    return true;
}

// The member templates above are defined here and not in the header, so a further element type
// needs its own line to link.
template class image<float>;
template class image<half>;
template class image<unsigned int>;
template class image<color_rgba_f>;
template class image<unsigned char>;

}  // namespace quelmar_image
