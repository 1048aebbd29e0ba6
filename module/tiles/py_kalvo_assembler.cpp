/*
 * Collects the frame size, channel list and tiles from script calls, then hands them to a
 * kalvo_tile_assembler made for that one run. The setters and add_tile may be called in any order,
 * since size and channels are checked only when assembly starts. The tiles are kept afterwards, so
 * another run paints them again.
 */
#include "module/tiles/py_kalvo_assembler.h"

#include <boost/make_shared.hpp>

#include <ostream>
#include <stdexcept>

#include "module/image/kalvo_image.h"
#include "module/tiles/kalvo_tile_assembler.h"

void py_kalvo_assembler::set_size(int width, int height) {
    m_width = width;
    m_height = height;
}

void py_kalvo_assembler::set_channels(const std::vector<std::string>& channels) { m_channels = channels; }

void py_kalvo_assembler::add_tile(const kalvo_image& image, int left, int bottom, std::ostream& out) {
    if (image.get_width() == 0 || image.get_height() == 0) {
        out << "TileAssembler.AddTile() Warning: the tile has at least one of width or height equal to 0. "
               "That tile will be skipped."
            << std::endl;
        return;
    }
    // A skipped tile has already returned, so it uses up no number.
    const int number = static_cast<int>(m_tiles.size()) + 1;
    m_tiles.push_back(boost::make_shared<kalvo_tile_info>(number, image, left, bottom));
}

void py_kalvo_assembler::assemble_to_file(const boost::filesystem::path& path, const py_image_info& info,
                                          std::ostream& out) const {
    // Below 1, not only 0: a negative size would reach the writers.
    if (m_width < 1 || m_height < 1) {
        throw std::runtime_error(
            "TileAssembler.AssembleToFile() Error: The dimensions for the final image has not been set. "
            "Please set the dimensions of the final image by calling TileAssembler.SetSize().");
    }
    if (m_channels.empty()) {
        throw std::runtime_error(
            "TileAssembler.AssembleToFile() Error: The list of channels for the final image is empty. "
            "Please set the list of channels by calling TileAssembler.SetChannels().");
    }
    kalvo_tile_assembler assembler(m_width, m_height, m_channels);
    // Must come before write_to_file, which relies on the data window and bit depths found here.
    // With no tiles this throws, before an output file is opened.
    assembler.add_tiles(m_tiles);
    assembler.write_to_file(path, info, out);
}
