/*
 * Runs an OpenColorIO processor over an image's float planes in place, and picks the configuration
 * that OpenColorIO holds as current for the whole process. The configuration comes from a given
 * path, else the OCIO environment variable, else the repository, else the file search path. An
 * instance works from the processor it was built with, so apply_lut never consults the current
 * configuration.
 */
#include "module/colour/kalvo_base_ocio_lut.h"

#include <boost/filesystem/operations.hpp>
#include <boost/io/quoted.hpp>

#include <iostream>
#include <stdexcept>

#include "base/environment.h"
#include "base/files.h"
#include "base/utf8.h"
#include "module/colour/lut_planes.h"
#include "module/colour/repository_root.h"

namespace OCIO = OCIO_NAMESPACE;
namespace fs = boost::filesystem;

namespace {

// The configuration kept in the repository: "config.ocio" in "kalvo/ocio-configs" itself, else
// in the first of its subfolders (in listing order) that holds one; "" when there is none.
std::string find_repository_config(const std::string& root) {
    const fs::path folder = fs::path(root) / "kalvo/ocio-configs";
    // Iterating a folder that does not exist would throw, so a missing one ends here with "".
    if (!fs::is_directory(folder)) return std::string();
    if (fs::exists(folder / "config.ocio")) return (folder / "config.ocio").string();
    for (fs::directory_iterator entry(folder), end; entry != end; ++entry) {
        const fs::path candidate = entry->path() / "config.ocio";
        if (fs::is_directory(entry->path()) && fs::exists(candidate)) return candidate.string();
    }
    return std::string();
}

}  // namespace

// The processor is dereferenced at once, so it must not be null. The CPU form is made once here
// and shared by every apply_lut call.
kalvo_base_ocio_lut::kalvo_base_ocio_lut(const OCIO::ConstProcessorRcPtr& processor)
    : m_processor(processor), m_cpu_processor(processor->getDefaultCPUProcessor()) {}

void kalvo_base_ocio_lut::init_ocio_config(bool reinit, const std::wstring& path) {
    static bool config_set = false;
    // Clearing the flag first means that a reload that throws leaves it false, and the next plain
    // call searches again instead of returning early.
    if (reinit)
        config_set = false;
    else if (config_set)
        return;

    std::string config_path = quelmar::strings::to_utf8(path);
    if (config_path.empty()) {
        const std::string from_env = quelmar::os::get_environment_variable("OCIO");
        if (!from_env.empty()) {
            if (!reinit) std::cout << "Using " << from_env << std::endl;
            // CreateFromEnv reads the variable itself; from_env serves only for the test and the
            // message.
            OCIO::SetCurrentConfig(OCIO::Config::CreateFromEnv());
            config_set = true;
            return;
        }
        const std::string root = query_repository_root();
        if (!root.empty()) config_path = find_repository_config(root);
        if (config_path.empty()) config_path = quelmar::files::search_path("config.ocio");
        if (config_path.empty()) {
            config_set = false;
            throw std::runtime_error("Failed to find config.ocio.");
        }
    }
    OCIO::SetCurrentConfig(OCIO::Config::CreateFromFile(config_path.c_str()));
    config_set = true;
    if (!reinit) std::cout << "Using " << boost::io::quoted(config_path, '&') << std::endl;
}

// An empty path is valid here and repeats the whole search.
void kalvo_base_ocio_lut::set_ocio_config(const std::wstring& path) { init_ocio_config(true, path); }

void kalvo_base_ocio_lut::clear_all_caches() { OCIO::ClearAllCaches(); }

void kalvo_base_ocio_lut::apply_lut(kalvo_image* image) {
    lut_planes planes;
    if (!find_lut_planes(image, "Missing one or more of R, G, B channels.", planes)) return;
    const OCIO::CPUProcessor& cpu = *m_cpu_processor;
    // Each block of rows is one planar image; the processor's apply is const and keeps no state.
    quelmar_image::for_row_blocks(0, planes.height, [&](int y0, int y1) {
        // A null plane stays null instead of being offset by y0 rows; OpenColorIO takes a null
        // alpha pointer as an image without alpha.
        auto row = [&](float* plane) {
            return plane ? quelmar_image::plane_row(plane, y0, planes.row_stride) : nullptr;
        };
        // Samples lie sizeof(float) bytes apart in a row and rows row_stride bytes apart; rows 64
        // to 128 make a block 64 high.
        OCIO::PlanarImageDesc block(row(planes.r), row(planes.g), row(planes.b), row(planes.a), planes.width, y1 - y0,
                                    OCIO::BIT_DEPTH_F32, sizeof(float), planes.row_stride);
        cpu.apply(block);
    });
}
