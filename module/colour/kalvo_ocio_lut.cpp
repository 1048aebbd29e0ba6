/*
 * Builds a table from two colour space names and keeps the names, so that inversion can ask the
 * factory for the opposite conversion.
 */
#include "module/colour/kalvo_ocio_lut.h"

namespace OCIO = OCIO_NAMESPACE;

kalvo_ocio_lut::kalvo_ocio_lut(const OCIO::ConstProcessorRcPtr& processor, const std::string& in,
                               const std::string& out)
    : kalvo_base_ocio_lut(processor), m_in(in), m_out(out) {}

kalvo_ocio_lut* kalvo_ocio_lut::create_ocio_lut(const std::string& color_space_in, const std::string& color_space_out) {
    // Names mean something only within a configuration, so a failed search is not caught here but
    // ends the creation.
    init_ocio_config(false, std::wstring());
    const OCIO::ConstProcessorRcPtr processor =
        OCIO::GetCurrentConfig()->getProcessor(color_space_in.c_str(), color_space_out.c_str());
    return new kalvo_ocio_lut(processor, color_space_in, color_space_out);
}

kalvo_base_lut* kalvo_ocio_lut::create_inverse() { return create_ocio_lut(m_out, m_in); }

kalvo_base_lut* kalvo_ocio_lut::clone() const { return new kalvo_ocio_lut(*this); }
