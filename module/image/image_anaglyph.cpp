/*
 * Combines two images into a new stereo image over one common data window. Equal data windows let
 * the pixel buffers be used directly, while differing ones are first re-cut to their union. If
 * neither image has any data, the result is simply a copy of the left one.
 */
#include "module/image/image_anaglyph.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/make_shared.hpp>

#include <stdexcept>

#include "QuelmarImageLibrary/src/anaglyph.h"
#include "module/image/kalvo_window.h"

using quelmar::graphics2d::boundrect2;
using float_image = quelmar_image::image<float>;

boost::shared_ptr<kalvo_image> make_anaglyph(const kalvo_image& left, const kalvo_image& right,
                                             const std::string& type) {
    if (left.get_display_window() != right.get_display_window()) {
        throw std::runtime_error("anaglyph() - Left and Right display window dimensions must match.");
    }
    const boundrect2& left_data = left.get_data_window();
    const boundrect2& right_data = right.get_data_window();
    if (kalvo_window::is_empty(left_data) && kalvo_window::is_empty(right_data)) {
        return boost::make_shared<kalvo_image>(left);
    }
    const bool same_data = left_data == right_data;
    // For example, data over columns 0 to 99 and 50 to 149 gives a union over columns 0 to 149.
    const boundrect2 window = kalvo_window::bounding_union(left_data, right_data);

    auto result = boost::make_shared<kalvo_image>(kalvo_window::width(window), kalvo_window::height(window), left);
    // The result was set up from the left image, so its data window needs replacing only when the
    // union may differ from it.
    if (!same_data) result->set_data_window(window);

    const std::string upper = boost::algorithm::to_upper_copy(type);
    auto compute = &quelmar_image::operators::compute_anaglyph_ps;
    if (upper == "LSA") {
        compute = &quelmar_image::operators::compute_anaglyph_lsa;
    } else if (upper != "PS") {
        throw std::runtime_error("anaglyph() - Unknown anaglyph type.  Valid anaglyph types are: 'LSA' and 'PS'");
    }

    float_image& out = result->get_image();
    if (same_data) {
        compute(left.get_image(), right.get_image(), out);
    } else {
        // Both inputs are brought to the union so that one pixel position means the same place in
        // all three buffers.
        compute(*left.create_image_from_window(window), *right.create_image_from_window(window), out);
    }
    result->synchronize_file_channel_map();
    result->promote_data_type(right);
    return result;
}
