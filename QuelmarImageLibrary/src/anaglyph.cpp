/*
 * Merges a stereo pair into one red-cyan image, either by taking whole channels from each eye or
 * by mixing six input values into every output value. Both entry points check the sizes, write R,
 * G and B, and finish with the shared alpha step. The size check has to come first, because the
 * mixing loops index both eyes with the output's width and height and do no bounds test of their
 * own.
 */
#include "QuelmarImageLibrary/src/anaglyph.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "QuelmarImageLibrary/src/per_pixel_operation.h"

namespace quelmar_image {
namespace operators {
namespace {

// One output channel of the least-squares method: weights of the left and the right eye's R, G, B.
struct lsa_weights {
    float left[3];
    float right[3];
    // Summed left to right in single precision, then clamped; a NaN sum passes through.
    float operator()(const float* l, const float* r) const {
        const float s = left[0] * l[0] + left[1] * l[1] + left[2] * l[2] + right[0] * r[0] + right[1] * r[1] +
                        right[2] * r[2];
        return s > 1.0f ? 1.0f : (s < 0.0f ? 0.0f : s);
    }
};

// White in both eyes gives red 0.4155 + 0.4710 + 0.1670 - 0.0109 - 0.0365 - 0.0060 = 1.0001, which
// the clamp brings to 1. White in the left eye alone gives green -0.12, which becomes 0.
const lsa_weights lsa_red = {{0.4155f, 0.4710f, 0.1670f}, {-0.0109f, -0.0365f, -0.0060f}};
const lsa_weights lsa_green = {{-0.0458f, -0.0484f, -0.0258f}, {0.3756f, 0.7333f, 0.0111f}};
const lsa_weights lsa_blue = {{-0.0545f, -0.0614f, 0.0128f}, {-0.0651f, -0.1286f, 1.2968f}};

const char* const rgb[3] = {"R", "G", "B"};

std::string size_text(const image_base& img) {
    return std::to_string(img.width) + " x " + std::to_string(img.height);
}

// Both eyes are read at every pixel of out, so all three must be the same size.
void check_pair(const image<float>& left, const image<float>& right, const image<float>& out, const char* operation) {
    // The left eye is tested first, so it is the one reported when both sizes are wrong.
    for (const auto* eye : {&left, &right})
        if (eye->width != out.width || eye->height != out.height)
            throw std::runtime_error(std::string(operation) + " Error: the " + (eye == &left ? "left" : "right") +
                                     " image is " + size_text(*eye) + ", expected the output size " +
                                     size_text(out));
}

}  // namespace

namespace details {

void compute_anaglyph_alpha(const image<float>& left, const image<float>& right, image<float>& out) {
    const bool left_alpha = left.buffers.count("A") != 0;
    const bool right_alpha = right.buffers.count("A") != 0;
    // With alpha in neither eye no branch runs, and out gets no "A" from here.
    if (left_alpha && right_alpha)
        per_pixel_operation(out, "A", left, "A", right, "A", compute_anaglyph_A());
    else if (left_alpha || right_alpha)
        out.clean_buffer("A", 1.0f);
}

}  // namespace details

void compute_anaglyph_ps(const image<float>& left, const image<float>& right, image<float>& out) {
    check_pair(left, right, out, "compute_anaglyph_ps");
    out.copy_buffer(left, "R", "R");
    out.copy_buffer(right, "G", "G");
    out.copy_buffer(right, "B", "B");
    details::compute_anaglyph_alpha(left, right, out);
}

void compute_anaglyph_lsa(const image<float>& left, const image<float>& right, image<float>& out) {
    check_pair(left, right, out, "compute_anaglyph_lsa");
    // Output R exists before the inputs are looked up, so a missing input leaves it created.
    float* d0[3];
    d0[0] = out.get_buffer("R", 0);
    const float* l0[3];
    const float* r0[3];
    for (int c = 0; c < 3; ++c) l0[c] = left.get_buffer(rgb[c], 0, false);
    for (int c = 0; c < 3; ++c) r0[c] = right.get_buffer(rgb[c], 0, false);
    d0[1] = out.get_buffer("G", 0);
    d0[2] = out.get_buffer("B", 0);
    const lsa_weights* weights[3] = {&lsa_red, &lsa_green, &lsa_blue};
    const int width = out.width;
    // Plane pointers were looked up by name once, above; the row blocks just step them, and each
    // block writes its own rows.
    for_row_blocks(0, out.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            float* d[3];
            const float* l[3];
            const float* r[3];
            for (int c = 0; c < 3; ++c) {
                // Equal sizes do not mean equal strides, so each image steps by its own.
                d[c] = plane_row(d0[c], y, out.row_stride);
                l[c] = plane_row(l0[c], y, left.row_stride);
                r[c] = plane_row(r0[c], y, right.row_stride);
            }
            for (int x = 0; x < width; ++x) {
                // All six inputs are copied before the first write. If out shares planes with an
                // eye, writing R would otherwise change a value that G and B still need.
                const float lp[3] = {l[0][x], l[1][x], l[2][x]};
                const float rp[3] = {r[0][x], r[1][x], r[2][x]};
                for (int c = 0; c < 3; ++c) d[c][x] = (*weights[c])(lp, rp);
            }
        }
    });
    details::compute_anaglyph_alpha(left, right, out);
}

}  // namespace operators
}  // namespace quelmar_image
