#pragma once

// What the MXF layer tests share: a scratch directory, running peer tools and reading files.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avid_mxf/mxf/mxf.h"

namespace mxf_test {

// A directory removed with its contents at the end of the test.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Runs a shell command; returns its standard output, exit status through status.
std::string run(const std::string& command, int* status = nullptr);
bool have_tool(const std::string& tool);
std::vector<uint8_t> read_file(const std::string& path);

// Raw DNxHD frames of testsrc (1920x1080, 25 fps, 120 Mbit/s: profile 1237, 606208 bytes a frame).
std::string make_dnxhd_1237(const scratch_dir& dir, int frames);

mxfUL ul(const char* hex);

}  // namespace mxf_test
