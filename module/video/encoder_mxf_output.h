#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>
#include <boost/rational.hpp>

#include <string>

#include "module/image/kalvo_timecode.h"

// Wraps the encoder's raw DNxHD file into an Avid OP-Atom MXF file at `output_path`, through the
// MXF writer with no essence type given. Throws std::runtime_error on failure.
void write_encoder_mxf_file(int width, int height, const boost::rational<int>& fps,
                            const boost::optional<int>& kbit_rate, const boost::optional<int>& quality,
                            const boost::optional<kalvo_timecode>& timecode, const std::string& dnxhd_file,
                            const boost::filesystem::path& output_path);
