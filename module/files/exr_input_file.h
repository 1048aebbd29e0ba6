#pragma once

#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfStdIO.h>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <fstream>
#include <memory>

#include "module/files/kalvo_image_file.h"

// OpenEXR reader: the header fills the file fields at construction; the file stays open and
// pixels are read as 32-bit floats on request.
class exr_input_file : public input_image_file {
public:
    explicit exr_input_file(const boost::filesystem::path& path);
    ~exr_input_file() override;

    // Region relative to the display window's minimum corner, y counted as in the file:
    // left and bottom inclusive, right and top exclusive.
    boost::shared_ptr<kalvo_image> read_region(int left, int bottom, int right, int top) override;
    // File rows ymin..ymax (inclusive, y down) land bottom-up: ymax in row 0, ymin in the top row.
    void read_data_from_file(quelmar_image::image<float>& image, int xmin, int ymin, int xmax, int ymax) override;

private:
    void read_timecode(const Imf::Header& header, const std::string& path);

    // Declared in the order of construction; destroyed reader first, file stream last.
    std::ifstream m_file;
    std::unique_ptr<Imf::StdIFStream> m_stream;
    std::unique_ptr<Imf::InputFile> m_input;
};
