#pragma once

#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfStdIO.h>
#include <OpenEXR/ImfTiledOutputFile.h>

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "module/files/kalvo_image_file.h"

class py_image_info;

// Rows handed to OpenEXR at once: about 70,000,000 bytes of 32-bit samples, whole tile rows for a
// tiled file (tile_height 0 for a scan-line file), at least one row or one tile row.
int exr_rows_per_chunk(int channel_count, int width, int tile_height);

// A float sample as a stored 32-bit unsigned integer: truncated toward zero and kept modulo 2^32
// (3.7 is 3, -1 is 4294967295); NaN is 0 and values beyond the 64-bit range saturate first.
uint32_t exr_uint_sample(float value);

// The OpenEXR writers. The header is built from the properties and checked before the file is
// opened, so a refused header leaves an existing file alone. Blocks of rows arrive in order from
// the data window's top; the block holding the last row completes and closes the file (or close()).
class exr_output_file : public output_image_file {
public:
    ~exr_output_file() override;

    void write_block_of_scanlines(kalvo_image& image, int first_row) override;
    // Completes the file if the last block has not; throws when OpenEXR or the disk failed.
    void close() override;

protected:
    exr_output_file(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                    const quelmar::graphics2d::boundrect2& data_window,
                    const quelmar::graphics2d::boundrect2& display_window, const kalvo_file_channel_map& channel_map,
                    const py_image_info& info);

    const Imf::Header& get_header() const { return m_header; }
    // Opens (and empties) the file; called by the writers once the header has been checked.
    Imf::OStream& open_stream();

    // Writes the next row_count rows from the frame buffer.
    virtual void exr_write_to_file(int row_count, const Imf::FrameBuffer& frame_buffer) = 0;
    // Releases the OpenEXR writer, which writes its offset tables into the stream.
    virtual void release_writer() = 0;

private:
    void construct_exr_header(const py_image_info& info);
    void finish_file();

    std::string m_path;
    Imf::Header m_header;
    std::ofstream m_file;
    std::unique_ptr<Imf::StdOFStream> m_stream;
    int m_rows_written = 0;
    bool m_finished = false;
};

class exr_untiled_output_file : public exr_output_file {
public:
    exr_untiled_output_file(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                            const quelmar::graphics2d::boundrect2& data_window,
                            const quelmar::graphics2d::boundrect2& display_window,
                            const kalvo_file_channel_map& channel_map, const py_image_info& info);
    ~exr_untiled_output_file() override;

protected:
    void exr_write_to_file(int row_count, const Imf::FrameBuffer& frame_buffer) override;
    void release_writer() override;

private:
    std::unique_ptr<Imf::OutputFile> m_writer;
};

class exr_tiled_output_file : public exr_output_file {
public:
    exr_tiled_output_file(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                          const quelmar::graphics2d::boundrect2& data_window,
                          const quelmar::graphics2d::boundrect2& display_window,
                          const kalvo_file_channel_map& channel_map, const py_image_info& info);
    ~exr_tiled_output_file() override;

protected:
    void exr_write_to_file(int row_count, const Imf::FrameBuffer& frame_buffer) override;
    void release_writer() override;

private:
    std::unique_ptr<Imf::TiledOutputFile> m_writer;
    int m_tile_rows_written = 0;
};
