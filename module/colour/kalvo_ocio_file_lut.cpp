/*
 * Builds a table from a LUT file by asking OpenColorIO's current configuration for a processor,
 * and keeps the file name and direction beside it. The factory settles the configuration first,
 * then describes the file as a transform, then wraps the finished processor. Inversion goes back
 * through the same factory with the stored name, whereas a clone copies the object as it stands.
 */
#include "module/colour/kalvo_ocio_file_lut.h"

#include <stdexcept>

namespace OCIO = OCIO_NAMESPACE;

kalvo_ocio_file_lut::kalvo_ocio_file_lut(const OCIO::ConstProcessorRcPtr& processor, const std::string& filename,
                                         kalvo_lut_direction direction)
    : kalvo_base_ocio_lut(processor), m_filename(filename), m_direction(direction) {}

kalvo_ocio_file_lut* kalvo_ocio_file_lut::create_ocio_lut_from_file(const std::string& filename,
                                                                    kalvo_lut_direction direction) {
    try {
        init_ocio_config(false, std::wstring());
    } catch (const std::runtime_error&) {
        // A file transform needs no configuration file: OpenColorIO's current one will do.
    }
    const OCIO::ConstConfigRcPtr config = OCIO::GetCurrentConfig();
    const OCIO::FileTransformRcPtr transform = OCIO::FileTransform::Create();
    transform->setSrc(filename.c_str());
    transform->setInterpolation(OCIO::INTERP_LINEAR);
    OCIO::ConstProcessorRcPtr processor;
    // Unknown passes no direction at all, which leaves the choice to OpenColorIO's default,
    // forward.
    switch (direction) {
        case kalvo_lut_direction::unknown:
            processor = config->getProcessor(transform);
            break;
        case kalvo_lut_direction::forward:
            processor = config->getProcessor(transform, OCIO::TRANSFORM_DIR_FORWARD);
            break;
        case kalvo_lut_direction::inverse:
            processor = config->getProcessor(transform, OCIO::TRANSFORM_DIR_INVERSE);
            break;
    }
    return new kalvo_ocio_file_lut(processor, filename, direction);
}

kalvo_base_lut* kalvo_ocio_file_lut::create_inverse() {
    // Unknown is treated like forward, so inverting an unknown table twice yields forward, not
    // unknown: unknown, inverse, forward.
    const kalvo_lut_direction inverse =
        m_direction == kalvo_lut_direction::inverse ? kalvo_lut_direction::forward : kalvo_lut_direction::inverse;
    return create_ocio_lut_from_file(m_filename, inverse);
}

kalvo_base_lut* kalvo_ocio_file_lut::clone() const { return new kalvo_ocio_file_lut(*this); }
