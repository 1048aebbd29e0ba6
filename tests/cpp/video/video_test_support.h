#pragma once

#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace video_test {

// A fresh directory under the system temporary folder, made the current directory for the
// holder's lifetime; both are undone on destruction.
class temp_cwd {
public:
    temp_cwd()
        : m_old(boost::filesystem::current_path()),
          m_dir(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("kalvo-video-%%%%-%%%%")) {
        boost::filesystem::create_directories(m_dir);
        boost::filesystem::current_path(m_dir);
    }
    ~temp_cwd() {
        boost::system::error_code ignored;
        boost::filesystem::current_path(m_old, ignored);
        boost::filesystem::remove_all(m_dir, ignored);
    }
    temp_cwd(const temp_cwd&) = delete;
    temp_cwd& operator=(const temp_cwd&) = delete;

    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    // Number of entries in the directory.
    std::size_t entry_count() const {
        return std::distance(boost::filesystem::directory_iterator(m_dir), boost::filesystem::directory_iterator());
    }

private:
    boost::filesystem::path m_old;
    boost::filesystem::path m_dir;
};

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline bool exists(const std::string& path) { return boost::filesystem::exists(path); }

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command, its standard error silenced; true when it exits with 0. Fixtures come
// from the ffmpeg CLI.
inline bool run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// The standard output of a shell command.
inline std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// A lavfi test pattern of the given size and frame count written with the encoder arguments.
inline bool make_video(const std::string& path, const std::string& size, int frames, const std::string& args) {
    return run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + size + ":rate=25 -frames:v " +
               std::to_string(frames) + " " + args + " " + path);
}

}  // namespace video_test
