#include "module/video/encoder_mxf_output.h"

#include <stdexcept>

// The MXF writer is not part of the module yet: refuse clearly rather than leave no file.
void write_encoder_mxf_file(int, int, const boost::rational<int>&, const boost::optional<int>&,
                            const boost::optional<int>&, const boost::optional<kalvo_timecode>&, const std::string&,
                            const boost::filesystem::path& output_path) {
    throw std::runtime_error("VideoEncoder: cannot write the MXF file '" + output_path.string() +
                             "': the MXF writer is not available yet");
}
