/*
 * Turns an ImageMagick operator code into an object that blends spans of rows. The factory at the
 * end checks the channels an operator needs and picks the class, and the caller then hands row
 * pointers to its apply. Eleven operations supply just an alpha rule and a colour rule, which a
 * shared loop runs on four pixels at a time and then singly on the remainder; the others have
 * their own loops. Stored colours are not premultiplied, so the rules multiply by alpha and,
 * except for subtract, divide by the output alpha. The shared loop must finish the colours before
 * it replaces the destination alpha they depend on.
 */
#include "QuelmarImageLibrary/src/composite_operators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <boost/make_shared.hpp>

#include "QuelmarImageLibrary/src/simd_float4.h"

namespace quelmar_image {
namespace operators {
namespace detail {
namespace {

using simd::float4;
using simd::load;
using simd::splat;
using simd::store;

// The rules below are written once for a lane type V: float, or float4 for four pixels.
const float epsilon = std::numeric_limits<float>::epsilon();

// For float4 the choice is made lane by lane. Both candidates are arguments and so already
// computed, whichever is taken. A NaN fails the comparison and selects otherwise.
template <class V>
V select_below(V a, float limit, V below, V otherwise) {
    return a < limit ? below : otherwise;
}

// Alpha below epsilon (negative included) becomes 0; NaN passes.
template <class V>
V cut_alpha(V ao) {
    return select_below(ao, epsilon, V{}, ao);
}

// Limits a to the range 0 to 1; a NaN fails both comparisons and comes back unchanged.
template <class V>
V clamp_unit(V a) {
    return select_below(a, 0.0f, V{}, a > 1.0f ? splat<V>(1.0f) : a);
}

// Combined coverage of two layers, 1 - (1 - sa) * (1 - da) multiplied out: 0.5 and 0.5 give 0.75.
template <class V>
V union_alpha(V sa, V da) {
    return sa + da - sa * da;
}

// std::min's choice: the second only when it is smaller.
template <class V>
V minimum(V a, V b) {
    return b < a ? b : a;
}

// fmod by 1 in double precision, narrowed to float; the remainder keeps the sign of its argument.
inline float fmod_unit(float v) {
    return static_cast<float>(std::fmod(static_cast<double>(v), 1.0));
}

// Goes through the scalar version for each lane, so a pixel gets the same remainder in a group of
// four as in the tail.
inline float4 fmod_unit(float4 v) {
    for (int k = 0; k < 4; ++k) v[k] = fmod_unit(v[k]);
    return v;
}

// One lane group of one colour row at pixel i; both alpha sources are fixed per instantiation,
// so the loops carry no test for a missing alpha row. Reads only the old destination alpha.
template <class V, class Op, bool SrcAlpha, bool DstAlpha>
void blend_colour_at(float* d, const float* s, const float* sa_row, const float* da_row, std::size_t i,
                     const Op& op) {
    const V sa = SrcAlpha ? load<V>(sa_row + i) : splat<V>(1.0f);
    const V da = DstAlpha ? load<V>(da_row + i) : splat<V>(1.0f);
    const V ao = op.alpha(sa, da);
    // With both alphas 0, over computes 0 / 0 here, and the select drops that NaN and stores 0.
    // The test uses the alpha before it is cut, the same value the colour was divided by.
    store(d + i, select_below(ao, epsilon, V{}, op.color(load<V>(s + i), load<V>(d + i), sa, da, ao)));
}

// Works out the output alpha a second time from the same inputs, so it must use the same rule and
// the same default of 1 for a missing overlay alpha as the colour step. Otherwise the stored alpha
// would not match the one the colours were divided by.
template <class V, class Op, bool SrcAlpha>
void blend_alpha_at(float* da_row, const float* sa_row, std::size_t i, const Op& op) {
    const V sa = SrcAlpha ? load<V>(sa_row + i) : splat<V>(1.0f);
    store(da_row + i, cut_alpha(op.alpha(sa, load<V>(da_row + i))));
}

template <class Op, bool SrcAlpha, bool DstAlpha>
void blend_span(float* const* dst, const float* const* src, std::size_t colours, std::size_t width, const Op& op) {
    // Either pointer may be null; the matching template flag is then false and the row is not
    // touched.
    const float* sa_row = src[colours];
    float* da_row = dst[colours];
    // Width 10 gives 8: groups start at 0 and 4, then pixels 8 and 9 go singly. A width below 4
    // uses the single-pixel loop alone.
    const std::size_t vector_end = width - width % 4;
    for (std::size_t c = 0; c < colours; ++c) {
        std::size_t i = 0;
        for (; i < vector_end; i += 4)
            blend_colour_at<float4, Op, SrcAlpha, DstAlpha>(dst[c], src[c], sa_row, da_row, i, op);
        for (; i < width; ++i) blend_colour_at<float, Op, SrcAlpha, DstAlpha>(dst[c], src[c], sa_row, da_row, i, op);
    }
    // The alpha row goes last: every colour above needed its old value.
    if (DstAlpha) {
        std::size_t i = 0;
        for (; i < vector_end; i += 4) blend_alpha_at<float4, Op, SrcAlpha>(da_row, sa_row, i, op);
        for (; i < width; ++i) blend_alpha_at<float, Op, SrcAlpha>(da_row, sa_row, i, op);
    }
}

template <class T>
void fill_row(T* d, std::size_t width, T value) {
    std::fill(d, d + width, value);
}

template <class T>
void copy_row(T* d, const T* s, std::size_t width) {
    std::copy(s, s + width, d);
}

// Destination alpha takes the overlay's, or 1 without an overlay alpha row.
template <class T>
void copy_alpha(T* da_row, const T* sa_row, std::size_t width) {
    if (sa_row)
        copy_row(da_row, sa_row, width);
    else
        fill_row(da_row, width, T(1));
}

}  // namespace

// The alpha handling shared by the eleven alpha-and-colour operations; Op gives alpha(Sa, Da)
// and color(Sc, Dc, Sa, Da, alpha out) for any lane type.
template <class Op>
void apply_composite_alpha_and_color_operation(float* const* dst, const float* const* src, std::size_t colours,
                                               std::size_t width, Op op) {
    // Whether an alpha row exists holds for the whole span, so the choice among the four loops is
    // made once per call.
    const bool src_alpha = src[colours] != nullptr;
    const bool dst_alpha = dst[colours] != nullptr;
    if (src_alpha && dst_alpha)
        blend_span<Op, true, true>(dst, src, colours, width, op);
    else if (src_alpha)
        blend_span<Op, true, false>(dst, src, colours, width, op);
    else if (dst_alpha)
        blend_span<Op, false, true>(dst, src, colours, width, op);
    else
        blend_span<Op, false, false>(dst, src, colours, width, op);
}

// Declares an alpha-and-colour operation whose apply runs the shared template with itself as Op.
#define QUELMAR_COMPOSITE_ALPHA_COLOR_OP(name)                                                             \
    template <class T>                                                                                     \
    class name final : public composite_op<T> {                                                            \
    public:                                                                                                \
        void apply(T* const* dst, const T* const* src, std::size_t count, std::size_t width) const override { \
            apply_composite_alpha_and_color_operation(dst, src, count - 1, width, *this);                  \
        }                                                                                                  \
        template <class V>                                                                                 \
        V alpha(V sa, V da) const;                                                                         \
        template <class V>                                                                                 \
        V color(V sc, V dc, V sa, V da, V ao) const;                                                       \
    };

// Each line makes a class whose two rules are defined further down. Passing the concrete object as
// Op lets the rule calls be resolved at compile time, leaving one virtual call per span. The last
// of the count rows is alpha, hence count - 1 colours. The shared loop takes float rows, so
// another T would not compile.
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_over)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_in)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_out)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_atop)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_xor)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_plus)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_minus)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_add)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_subtract)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_difference)
QUELMAR_COMPOSITE_ALPHA_COLOR_OP(composite_multiply)
#undef QUELMAR_COMPOSITE_ALPHA_COLOR_OP

// Member templates of the rules: the order of operations fixes their bits.
#define QUELMAR_RULE(name, member) template <class T> template <class V> V name<T>::member

QUELMAR_RULE(composite_over, alpha)(V sa, V da) const { return union_alpha(sa, da); }
// The destination shows through the part the overlay leaves uncovered. Sc 1 and Dc 0 with both
// alphas 0.5 give ao 0.75 and a colour of 0.5 / 0.75, about 0.667.
QUELMAR_RULE(composite_over, color)(V sc, V dc, V sa, V da, V ao) const {
    return (sc * sa + (dc * da) * (1.0f - sa)) / ao;
}

// The overlay is kept where the destination covers it: alphas 0.5 and 0.5 give 0.25.
QUELMAR_RULE(composite_in, alpha)(V sa, V da) const { return sa * da; }
// The product divided by ao is Sc again, apart from rounding; the destination colour plays no
// part.
QUELMAR_RULE(composite_in, color)(V sc, V, V sa, V da, V ao) const { return ((sc * sa) * da) / ao; }

// The overlay is kept where the destination does not cover it. A destination alpha of 1, which is
// also what a missing row counts as, gives 0, and the shared loop then clears the colour.
QUELMAR_RULE(composite_out, alpha)(V sa, V da) const { return sa * (1.0f - da); }
QUELMAR_RULE(composite_out, color)(V sc, V, V sa, V da, V ao) const { return ((sc * sa) * (1.0f - da)) / ao; }

// The destination keeps its own coverage, whatever the overlay's alpha.
QUELMAR_RULE(composite_atop, alpha)(V, V da) const { return da; }
// Da cancels against ao, leaving a mix by Sa: Sc 1, Dc 0, Sa 0.25 and Da 0.5 give 0.125 / 0.5 =
// 0.25.
QUELMAR_RULE(composite_atop, color)(V sc, V dc, V sa, V da, V ao) const {
    return ((sc * sa) * da + (dc * da) * (1.0f - sa)) / ao;
}

// Two opaque pixels give 1 + 1 - 2 = 0 and are cleared; alphas of 0.5 and 0.5 give 0.5.
QUELMAR_RULE(composite_xor, alpha)(V sa, V da) const { return sa + da - 2.0f * sa * da; }
QUELMAR_RULE(composite_xor, color)(V sc, V dc, V sa, V da, V ao) const {
    return ((sc * sa) * (1.0f - da) + (dc * da) * (1.0f - sa)) / ao;
}

// Not clamped: two opaque pixels store alpha 2.
QUELMAR_RULE(composite_plus, alpha)(V sa, V da) const { return sa + da; }
// An average weighted by alpha, because ao is the unclamped sum: opaque 1 and 0 give 1 / 2 = 0.5,
// not 1.
QUELMAR_RULE(composite_plus, color)(V sc, V dc, V sa, V da, V ao) const { return (sc * sa + dc * da) / ao; }

QUELMAR_RULE(composite_minus, alpha)(V sa, V da) const { return union_alpha(sa, da); }
// For opaque pixels this comes down to Sc - Dc, and a negative result is stored as it is: 0.2 and
// 0.7 give 0.2 + 0.7 - 1.4 = -0.5.
QUELMAR_RULE(composite_minus, color)(V sc, V dc, V sa, V da, V ao) const {
    const V dca = dc * da;
    return (sc * sa + dca - 2.0f * sa * dca) / ao;
}

// Unlike plus, the sum is limited to 1, so the colour rule divides opaque pixels by 1 and not by
// 2.
QUELMAR_RULE(composite_add, alpha)(V sa, V da) const { return clamp_unit(sa + da); }
// Wraps instead of saturating: opaque 0.75 and 0.5 add to 1.25 and store 0.25, and a sum of
// exactly 1 stores 0.
QUELMAR_RULE(composite_add, color)(V sc, V dc, V sa, V da, V ao) const {
    return fmod_unit((sc * sa + dc * da) / ao);
}

// An overlay alpha no larger than the destination's gives 0, and the shared loop then clears the
// pixel.
QUELMAR_RULE(composite_subtract, alpha)(V sa, V da) const { return clamp_unit(sa - da); }
// Has no division by the output alpha, so that parameter is unnamed.
QUELMAR_RULE(composite_subtract, color)(V sc, V dc, V sa, V da, V) const {
    const V dca = dc * da;
    const V r = fmod_unit(sc * sa + dca - 2.0f * sa * dca);
    // The remainder lies between -1 and 1, and a negative one is moved up by 1. Sc 0.25, Dc 1, Sa
    // 1 and Da 0.5 give 0.25 + 0.5 - 1 = -0.25, stored as 0.75.
    return select_below(r, 0.0f, r + 1.0f, r);
}

QUELMAR_RULE(composite_difference, alpha)(V sa, V da) const { return union_alpha(sa, da); }
// For opaque pixels this is the absolute difference: 0.2 and 0.7 give 0.9 - 2 * 0.2 = 0.5. Each
// colour is scaled by the other image's alpha before the two are compared.
QUELMAR_RULE(composite_difference, color)(V sc, V dc, V sa, V da, V ao) const {
    const V sca = sc * sa;
    const V dca = dc * da;
    return (sca + dca - 2.0f * minimum(sca * da, dca * sa)) / ao;
}

QUELMAR_RULE(composite_multiply, alpha)(V sa, V da) const { return union_alpha(sa, da); }
// Opaque pixels leave just the product, so 0.5 and 0.5 give 0.25. The other two terms bring in
// each colour where the other image is absent: with Da 0 the result is Sc.
QUELMAR_RULE(composite_multiply, color)(V sc, V dc, V sa, V da, V ao) const {
    const V sca = sc * sa;
    const V dca = dc * da;
    return (sca * dca + sca * (1.0f - da) + dca * (1.0f - sa)) / ao;
}
#undef QUELMAR_RULE

// Clears the pixels whose destination alpha is below epsilon; the overlay is not read.
template <class T>
class composite_undefined final : public composite_op<T> {
public:
    void apply(T* const* dst, const T* const*, std::size_t count, std::size_t width) const override {
        const std::size_t colours = count - 1;
        T* da_row = dst[colours];
        // Without an alpha row the destination counts as opaque, so no pixel qualifies for
        // clearing.
        if (!da_row) return;
        for (std::size_t c = 0; c < colours; ++c)
            for (std::size_t i = 0; i < width; ++i)
                if (da_row[i] < epsilon) dst[c][i] = T(0);
        for (std::size_t i = 0; i < width; ++i)
            if (da_row[i] < epsilon) da_row[i] = T(0);
    }
};

// Replaces the colours without blending. An overlay alpha is dropped when the destination has no
// alpha row to hold it.
template <class T>
class composite_copy_op final : public composite_op<T> {
public:
    void apply(T* const* dst, const T* const* src, std::size_t count, std::size_t width) const override {
        const std::size_t colours = count - 1;
        for (std::size_t c = 0; c < colours; ++c) copy_row(dst[c], src[c], width);
        if (dst[colours]) copy_alpha(dst[colours], src[colours], width);
    }
};

// Replaces one colour row and leaves the other colours and the alpha alone. The index must lie
// within the colour rows; the factory gets it from required_channel.
template <class T>
class composite_copy_channel final : public composite_op<T> {
public:
    explicit composite_copy_channel(std::size_t channel_index) : channel_index(channel_index) {}
    void apply(T* const* dst, const T* const* src, std::size_t, std::size_t width) const override {
        copy_row(dst[channel_index], src[channel_index], width);
    }
    std::size_t channel_index;
};

// Changes the alpha row and no colour; when the destination has no alpha row, apply does nothing.
template <class T>
class composite_copy_opacity final : public composite_op<T> {
public:
    void apply(T* const* dst, const T* const* src, std::size_t count, std::size_t width) const override {
        const std::size_t colours = count - 1;
        if (dst[colours]) copy_alpha(dst[colours], src[colours], width);
    }
};

// Scales the destination R, G, B by the overlay's luminance; alpha is the union, cut to 0 below
// epsilon without clearing the colours.
template <class T>
class composite_bumpmap final : public composite_op<T> {
public:
    composite_bumpmap(std::size_t red_index, std::size_t green_index, std::size_t blue_index)
        : red_index(red_index), green_index(green_index), blue_index(blue_index) {}
    void apply(T* const* dst, const T* const* src, std::size_t count, std::size_t width) const override {
        const std::size_t colours = count - 1;
        const T* sr = src[red_index];
        const T* sg = src[green_index];
        const T* sb = src[blue_index];
        T* dr = dst[red_index];
        T* dg = dst[green_index];
        T* db = dst[blue_index];
        for (std::size_t i = 0; i < width; ++i) {
            // The weights add up to 1, so a grey overlay of 0.5 halves each destination colour.
            // The overlay's alpha does not enter the scaling.
            const T l = (T(0.3f) * sr[i] + T(0.59f) * sg[i]) + T(0.11f) * sb[i];
            dr[i] = dr[i] * l;
            dg[i] = dg[i] * l;
            db[i] = db[i] * l;
        }
        T* da_row = dst[colours];
        if (!da_row) return;
        const T* sa_row = src[colours];
        for (std::size_t i = 0; i < width; ++i) {
            // A missing overlay alpha counts as 1, so a destination alpha of 0.4 becomes 1 + 0.4 -
            // 0.4 = 1.
            const T ao = union_alpha(sa_row ? sa_row[i] : T(1), da_row[i]);
            da_row[i] = ao < epsilon ? T(0) : ao;
        }
    }
    // Positions in the caller's channel order, not fixed at 0, 1 and 2: the names "B", "G", "R"
    // put red at 2.
    std::size_t red_index;
    std::size_t green_index;
    std::size_t blue_index;
};

}  // namespace detail

namespace {

// Position of the first equal name, or the list size when absent.
std::size_t channel_position(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// Throws instead of returning the list size, since that number is the index of the alpha row in
// apply and an absent colour would silently select it. op_name serves the message alone.
std::size_t required_channel(const std::vector<std::string>& names, const std::string& name, const char* op_name) {
    const std::size_t position = channel_position(names, name);
    if (position == names.size())
        throw std::runtime_error(std::string("get_composite_op Error: ") + op_name + " requires channel \"" + name +
                                 "\" in color channel names");
    return position;
}

}  // namespace

template <class T>
boost::shared_ptr<detail::composite_op<T>> get_composite_op(MagickCore::CompositeOperator op,
                                                            const std::vector<std::string>& color_channel_names,
                                                            const std::string& alpha_channel_name) {
    using namespace detail;
    // Channel needs are settled here once, so apply can index its rows without tests. The
    // operation therefore has to be used with rows in this same name order.
    const auto& names = color_channel_names;
    switch (op) {
        case MagickCore::UndefinedCompositeOp: return boost::make_shared<composite_undefined<T>>();
        case MagickCore::AddCompositeOp: return boost::make_shared<composite_add<T>>();
        case MagickCore::AtopCompositeOp: return boost::make_shared<composite_atop<T>>();
        case MagickCore::BumpmapCompositeOp: {
            // Looked up in the order R, G, B, so the first one missing is the one named in the
            // error.
            const std::size_t r = required_channel(names, "R", "Bumpmap");
            const std::size_t g = required_channel(names, "G", "Bumpmap");
            const std::size_t b = required_channel(names, "B", "Bumpmap");
            return boost::make_shared<composite_bumpmap<T>>(r, g, b);
        }
        case MagickCore::CopyBlueCompositeOp:
            return boost::make_shared<composite_copy_channel<T>>(required_channel(names, "B", "CopyBlue"));
        case MagickCore::CopyCompositeOp: return boost::make_shared<composite_copy_op<T>>();
        case MagickCore::CopyGreenCompositeOp:
            return boost::make_shared<composite_copy_channel<T>>(required_channel(names, "G", "CopyGreen"));
        case MagickCore::CopyOpacityCompositeOp:
            // The misspelling is the message callers know.
            if (alpha_channel_name != "A")
                throw std::runtime_error("get_composite_op Error: CopyOpactity requires alphaChannel \"A\"");
            return boost::make_shared<composite_copy_opacity<T>>();
        case MagickCore::CopyRedCompositeOp:
            return boost::make_shared<composite_copy_channel<T>>(required_channel(names, "R", "CopyRed"));
        case MagickCore::DifferenceCompositeOp: return boost::make_shared<composite_difference<T>>();
        case MagickCore::InCompositeOp: return boost::make_shared<composite_in<T>>();
        case MagickCore::MinusCompositeOp: return boost::make_shared<composite_minus<T>>();
        case MagickCore::MultiplyCompositeOp: return boost::make_shared<composite_multiply<T>>();
        case MagickCore::OutCompositeOp: return boost::make_shared<composite_out<T>>();
        case MagickCore::OverCompositeOp: return boost::make_shared<composite_over<T>>();
        case MagickCore::PlusCompositeOp: return boost::make_shared<composite_plus<T>>();
        case MagickCore::SubtractCompositeOp: return boost::make_shared<composite_subtract<T>>();
        case MagickCore::XorCompositeOp: return boost::make_shared<composite_xor<T>>();
        default: break;
    }
    // Reached by any operator without a case above; the message gives its numeric enum value.
    throw std::runtime_error("Unknown composite operator: " + std::to_string(static_cast<int>(op)));
}

// The template body lives in this source file, so a pixel type has to be instantiated here before
// other files can link to it.
template boost::shared_ptr<detail::composite_op<float>> get_composite_op<float>(MagickCore::CompositeOperator,
                                                                                const std::vector<std::string>&,
                                                                                const std::string&);

}  // namespace operators
}  // namespace quelmar_image
