#pragma once

#include <boost/filesystem/path.hpp>

#include "module/kalvo_image_file.h"

// Placeholder until the OpenEXR reader is built: refuses every file.
class exr_input_file : public input_image_file {
public:
    explicit exr_input_file(const boost::filesystem::path& path);
    boost::shared_ptr<kalvo_image> read_region(int left, int bottom, int right, int top) override;
    void read_data_from_file(quelmar_image::image<float>& image, int xmin, int ymin, int xmax, int ymax) override;
};
