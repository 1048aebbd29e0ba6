#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <iosfwd>
#include <string>
#include <vector>

#include "module/tiles/kalvo_tile_info.h"

class kalvo_image;
class py_image_info;

// The Python TileAssembler: the final image's size and channels and the tiles added so far.
// Copies share the tile records (each holds its own clone of a tile's source).
class py_kalvo_assembler {
public:
    // Stored as given: AssembleToFile checks them.
    void set_size(int width, int height);
    void set_channels(const std::vector<std::string>& channels);
    // A tile of width or height 0 is skipped with a warning line on `out`.
    void add_tile(const kalvo_image& image, int left, int bottom, std::ostream& out);
    // Assembles the tiles band by band into the file; progress lines go to `out`. Returns only once
    // the file is complete and closed.
    void assemble_to_file(const boost::filesystem::path& path, const py_image_info& info, std::ostream& out) const;

    int get_width() const { return m_width; }
    int get_height() const { return m_height; }
    const std::vector<std::string>& get_channels() const { return m_channels; }
    const std::vector<boost::shared_ptr<kalvo_tile_info>>& get_tiles() const { return m_tiles; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::string> m_channels;
    std::vector<boost::shared_ptr<kalvo_tile_info>> m_tiles;
};
