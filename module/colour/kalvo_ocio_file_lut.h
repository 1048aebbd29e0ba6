#pragma once

#include <string>

#include "module/colour/kalvo_base_ocio_lut.h"

// The module's own direction values; unknown applies the file forward. They are mapped to
// OpenColorIO's directions by name, never by value (OpenColorIO 2 has no unknown direction).
enum class kalvo_lut_direction { unknown = 0, forward = 1, inverse = 2 };

// Applies a LUT file through an OpenColorIO file transform with linear interpolation.
class kalvo_ocio_file_lut : public kalvo_base_ocio_lut {
public:
    // Tries the lazy configuration search and goes on without a configuration file when it fails;
    // OpenColorIO's errors for the file pass through.
    static kalvo_ocio_file_lut* create_ocio_lut_from_file(const std::string& filename, kalvo_lut_direction direction);

    // The file again, forward when this table is inverse and inverse otherwise.
    kalvo_base_lut* create_inverse() override;
    // Shares the processor.
    kalvo_base_lut* clone() const override;

    const std::string& get_filename() const { return m_filename; }
    kalvo_lut_direction get_direction() const { return m_direction; }

private:
    kalvo_ocio_file_lut(const OCIO_NAMESPACE::ConstProcessorRcPtr& processor, const std::string& filename,
                        kalvo_lut_direction direction);

    std::string m_filename;
    kalvo_lut_direction m_direction;
};
