#pragma once

#include <clocale>
#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <string>

#include <boost/filesystem.hpp>

namespace base_test {

// A fresh directory under the system temporary folder, removed with everything in it; its name
// starts with prefix.
class temp_dir {
public:
    explicit temp_dir(const std::string& prefix = "kalvo-base-")
        : m_path(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path(prefix + "%%%%-%%%%")) {
        boost::filesystem::create_directories(m_path);
    }
    ~temp_dir() {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_path, ignored);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const boost::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    boost::filesystem::path m_path;
};

// Switches LC_ALL for the guard's lifetime.
class locale_scope {
public:
    explicit locale_scope(const char* name) : m_saved(std::setlocale(LC_ALL, nullptr)) {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~locale_scope() { std::setlocale(LC_ALL, m_saved.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_saved;
    bool m_ok;
};

// Boost.Filesystem converts wide path text with the locale the environment names unless one is
// imbued: the guard makes it C.UTF-8 for its lifetime, whatever the environment says.
class path_locale_scope {
public:
    path_locale_scope() : m_saved(boost::filesystem::path::imbue(std::locale("C.UTF-8"))) {}
    ~path_locale_scope() { boost::filesystem::path::imbue(m_saved); }
    path_locale_scope(const path_locale_scope&) = delete;
    path_locale_scope& operator=(const path_locale_scope&) = delete;

private:
    std::locale m_saved;
};

// Sets (or unsets, for a null value) an environment variable and restores it afterwards.
class env_scope {
public:
    env_scope(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had) m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~env_scope() {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had;
};

// Creates an empty file.
void touch(const std::string& path);

// Message of the std::runtime_error that f throws, or "no error".
template <class F>
std::string error_of(F f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace base_test
