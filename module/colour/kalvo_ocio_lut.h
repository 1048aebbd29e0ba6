#pragma once

#include <string>

#include "module/colour/kalvo_base_ocio_lut.h"

// Converts images from one colour space (or role) of the current configuration to another.
class kalvo_ocio_lut : public kalvo_base_ocio_lut {
public:
    // Runs the lazy configuration search first; its errors and OpenColorIO's pass through.
    static kalvo_ocio_lut* create_ocio_lut(const std::string& color_space_in, const std::string& color_space_out);

    // The names swapped, the processor built from the configuration current now.
    kalvo_base_lut* create_inverse() override;
    // Shares the processor.
    kalvo_base_lut* clone() const override;

    const std::string& get_color_space_in() const { return m_in; }
    const std::string& get_color_space_out() const { return m_out; }

private:
    kalvo_ocio_lut(const OCIO_NAMESPACE::ConstProcessorRcPtr& processor, const std::string& in, const std::string& out);

    std::string m_in;
    std::string m_out;
};
