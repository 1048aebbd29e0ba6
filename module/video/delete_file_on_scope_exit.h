#pragma once

#include <string>

// Owns one temporary file name (UTF-8; empty for none) and deletes that file when it is
// replaced or the holder is destroyed. A missing file is no error.
class delete_file_on_scope_exit {
public:
    delete_file_on_scope_exit() = default;
    explicit delete_file_on_scope_exit(const std::string& name);
    ~delete_file_on_scope_exit();
    delete_file_on_scope_exit(const delete_file_on_scope_exit&) = delete;
    delete_file_on_scope_exit& operator=(const delete_file_on_scope_exit&) = delete;

    // Deletes the file named before (failures throw), then takes the new name.
    void set(const std::string& name);
    const std::string& get() const { return m_name; }

private:
    std::string m_name;
};
