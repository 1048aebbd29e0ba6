#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>
#include <boost/rational.hpp>

#include <string>

#include "avid_mxf/avid_mxf_info.h"
#include "module/image/kalvo_timecode.h"

// Wraps a raw DNxHD file into an Avid OP-Atom MXF file at `output_path`. The DNxHD profile
// comes from the Avid essence type when given, else from the bit rate (kbit/s), else from the
// quality for the frame size and rate. The file is written next to the output under a unique
// name and then renamed over it. Throws std::runtime_error; the raw file is left in place.
void write_mxf(int width, int height, const boost::rational<int>& fps, const boost::optional<int>& kbit_rate,
               const boost::optional<int>& quality, const boost::optional<kalvo_timecode>& timecode,
               const boost::optional<AvidEssenceType>& essence_type, const std::string& input_file,
               const boost::filesystem::path& output_path);

// The writer's text for a frame rate: "%f" of the rate, or 23976, 2997 and 5994 for the NTSC
// rates.
std::string mxf_frame_rate_text(const boost::rational<int>& fps);

// The writer's DNxHD option for the settings, or "" when the bit rate selects none.
std::string mxf_dnxhd_profile_option(int width, int height, const boost::rational<int>& fps,
                                     const boost::optional<int>& kbit_rate, const boost::optional<int>& quality,
                                     const boost::optional<AvidEssenceType>& essence_type);
