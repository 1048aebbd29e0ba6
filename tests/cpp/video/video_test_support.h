#pragma once

#include <boost/filesystem.hpp>

#include <fstream>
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

}  // namespace video_test
