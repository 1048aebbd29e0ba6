#include "QuelmarImageLibrary/src/composite_operators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <boost/make_shared.hpp>

namespace quelmar_image {
namespace operators {
namespace detail {
namespace {

template <class T>
constexpr T epsilon() {
    return std::numeric_limits<T>::epsilon();
}

template <class T>
T clamp_unit(T a) {
    return a < T(0) ? T(0) : (a > T(1) ? T(1) : a);
}

template <class T>
T union_alpha(T sa, T da) {
    return sa + da - sa * da;
}

// One colour row against the alpha rows; both alpha sources are fixed per instantiation, so the
// loop carries no test for a missing alpha row. Reads only the old destination alpha.
template <class Op, bool SrcAlpha, bool DstAlpha, class T>
void blend_colour_row(T* d, const T* s, const T* sa_row, const T* da_row, std::size_t width, const Op& op) {
    for (std::size_t i = 0; i < width; ++i) {
        const T sa = SrcAlpha ? sa_row[i] : T(1);
        const T da = DstAlpha ? da_row[i] : T(1);
        const T ao = op.alpha(sa, da);
        d[i] = ao < epsilon<T>() ? T(0) : op.color(s[i], d[i], sa, da, ao);
    }
}

template <class Op, bool SrcAlpha, bool DstAlpha, class T>
void blend_span(T* const* dst, const T* const* src, std::size_t colours, std::size_t width, const Op& op) {
    const T* sa_row = src[colours];
    T* da_row = dst[colours];
    for (std::size_t c = 0; c < colours; ++c)
        blend_colour_row<Op, SrcAlpha, DstAlpha>(dst[c], src[c], sa_row, da_row, width, op);
    // The alpha row goes last: every colour above needed its old value.
    if (DstAlpha) {
        for (std::size_t i = 0; i < width; ++i) {
            const T ao = op.alpha(SrcAlpha ? sa_row[i] : T(1), da_row[i]);
            da_row[i] = ao < epsilon<T>() ? T(0) : ao;
        }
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
// and color(Sc, Dc, Sa, Da, alpha out).
template <class Op, class T>
void apply_composite_alpha_and_color_operation(T* const* dst, const T* const* src, std::size_t colours,
                                               std::size_t width, Op op) {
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
        T alpha(T sa, T da) const;                                                                         \
        T color(T sc, T dc, T sa, T da, T ao) const;                                                       \
    };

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

// The rules, single precision, in the order of operations that fixes their bits.
template <class T> T composite_over<T>::alpha(T sa, T da) const { return union_alpha(sa, da); }
template <class T> T composite_over<T>::color(T sc, T dc, T sa, T da, T ao) const {
    return (sc * sa + (dc * da) * (T(1) - sa)) / ao;
}

template <class T> T composite_in<T>::alpha(T sa, T da) const { return sa * da; }
template <class T> T composite_in<T>::color(T sc, T, T sa, T da, T ao) const { return ((sc * sa) * da) / ao; }

template <class T> T composite_out<T>::alpha(T sa, T da) const { return sa * (T(1) - da); }
template <class T> T composite_out<T>::color(T sc, T, T sa, T da, T ao) const {
    return ((sc * sa) * (T(1) - da)) / ao;
}

template <class T> T composite_atop<T>::alpha(T, T da) const { return da; }
template <class T> T composite_atop<T>::color(T sc, T dc, T sa, T da, T ao) const {
    return ((sc * sa) * da + (dc * da) * (T(1) - sa)) / ao;
}

template <class T> T composite_xor<T>::alpha(T sa, T da) const { return sa + da - T(2) * sa * da; }
template <class T> T composite_xor<T>::color(T sc, T dc, T sa, T da, T ao) const {
    return ((sc * sa) * (T(1) - da) + (dc * da) * (T(1) - sa)) / ao;
}

// Not clamped: two opaque pixels store alpha 2.
template <class T> T composite_plus<T>::alpha(T sa, T da) const { return sa + da; }
template <class T> T composite_plus<T>::color(T sc, T dc, T sa, T da, T ao) const {
    return (sc * sa + dc * da) / ao;
}

template <class T> T composite_minus<T>::alpha(T sa, T da) const { return union_alpha(sa, da); }
template <class T> T composite_minus<T>::color(T sc, T dc, T sa, T da, T ao) const {
    const T dca = dc * da;
    return (sc * sa + dca - T(2) * sa * dca) / ao;
}

// The remainder keeps the sign of its argument: a negative sum stays negative.
template <class T> T composite_add<T>::alpha(T sa, T da) const { return clamp_unit(sa + da); }
template <class T> T composite_add<T>::color(T sc, T dc, T sa, T da, T ao) const {
    return static_cast<T>(std::fmod(static_cast<double>((sc * sa + dc * da) / ao), 1.0));
}

template <class T> T composite_subtract<T>::alpha(T sa, T da) const { return clamp_unit(sa - da); }
template <class T> T composite_subtract<T>::color(T sc, T dc, T sa, T da, T) const {
    const T dca = dc * da;
    const T r = static_cast<T>(std::fmod(static_cast<double>(sc * sa + dca - T(2) * sa * dca), 1.0));
    return r < T(0) ? r + T(1) : r;
}

template <class T> T composite_difference<T>::alpha(T sa, T da) const { return union_alpha(sa, da); }
template <class T> T composite_difference<T>::color(T sc, T dc, T sa, T da, T ao) const {
    const T sca = sc * sa;
    const T dca = dc * da;
    return (sca + dca - T(2) * std::min(sca * da, dca * sa)) / ao;
}

template <class T> T composite_multiply<T>::alpha(T sa, T da) const { return union_alpha(sa, da); }
template <class T> T composite_multiply<T>::color(T sc, T dc, T sa, T da, T ao) const {
    const T sca = sc * sa;
    const T dca = dc * da;
    return (sca * dca + sca * (T(1) - da) + dca * (T(1) - sa)) / ao;
}

// Clears the pixels whose destination alpha is below epsilon; the overlay is not read.
template <class T>
class composite_undefined final : public composite_op<T> {
public:
    void apply(T* const* dst, const T* const*, std::size_t count, std::size_t width) const override {
        const std::size_t colours = count - 1;
        T* da_row = dst[colours];
        if (!da_row) return;
        for (std::size_t c = 0; c < colours; ++c)
            for (std::size_t i = 0; i < width; ++i)
                if (da_row[i] < epsilon<T>()) dst[c][i] = T(0);
        for (std::size_t i = 0; i < width; ++i)
            if (da_row[i] < epsilon<T>()) da_row[i] = T(0);
    }
};

template <class T>
class composite_copy_op final : public composite_op<T> {
public:
    void apply(T* const* dst, const T* const* src, std::size_t count, std::size_t width) const override {
        const std::size_t colours = count - 1;
        for (std::size_t c = 0; c < colours; ++c) copy_row(dst[c], src[c], width);
        if (dst[colours]) copy_alpha(dst[colours], src[colours], width);
    }
};

template <class T>
class composite_copy_channel final : public composite_op<T> {
public:
    explicit composite_copy_channel(std::size_t channel_index) : channel_index(channel_index) {}
    void apply(T* const* dst, const T* const* src, std::size_t, std::size_t width) const override {
        copy_row(dst[channel_index], src[channel_index], width);
    }
    std::size_t channel_index;
};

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
            const T l = (T(0.3f) * sr[i] + T(0.59f) * sg[i]) + T(0.11f) * sb[i];
            dr[i] = dr[i] * l;
            dg[i] = dg[i] * l;
            db[i] = db[i] * l;
        }
        T* da_row = dst[colours];
        if (!da_row) return;
        const T* sa_row = src[colours];
        for (std::size_t i = 0; i < width; ++i) {
            const T ao = union_alpha(sa_row ? sa_row[i] : T(1), da_row[i]);
            da_row[i] = ao < epsilon<T>() ? T(0) : ao;
        }
    }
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
    const auto& names = color_channel_names;
    switch (op) {
        case MagickCore::UndefinedCompositeOp: return boost::make_shared<composite_undefined<T>>();
        case MagickCore::AddCompositeOp: return boost::make_shared<composite_add<T>>();
        case MagickCore::AtopCompositeOp: return boost::make_shared<composite_atop<T>>();
        case MagickCore::BumpmapCompositeOp: {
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
    throw std::runtime_error("Unknown composite operator: " + std::to_string(static_cast<int>(op)));
}

template boost::shared_ptr<detail::composite_op<float>> get_composite_op<float>(MagickCore::CompositeOperator,
                                                                                const std::vector<std::string>&,
                                                                                const std::string&);

}  // namespace operators
}  // namespace quelmar_image
