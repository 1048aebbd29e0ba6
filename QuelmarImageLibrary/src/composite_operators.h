#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <Magick++/Include.h>

namespace quelmar_image {
namespace operators {
namespace detail {

// One compositing rule applied to row spans. dst and src hold count rows each: the colour rows in
// the caller's channel order, then the alpha row (null when that image has no alpha). Stateless,
// so one object serves every row and thread.
template <class T>
class composite_op {
public:
    virtual void apply(T* const* dst, const T* const* src, std::size_t count, std::size_t width) const = 0;

protected:
    // Objects are made by make_shared of their concrete class, which also destroys them.
    ~composite_op() = default;
};

}  // namespace detail

// A fresh operation for an ImageMagick 6 composite operator; throws std::runtime_error for an
// operator outside the eighteen supported ones or a missing channel the operator needs.
template <class T>
boost::shared_ptr<detail::composite_op<T>> get_composite_op(MagickCore::CompositeOperator op,
                                                            const std::vector<std::string>& color_channel_names,
                                                            const std::string& alpha_channel_name);

}  // namespace operators
}  // namespace quelmar_image
