/*
 * Deletes a named temporary file when the holder goes away or gets another name.
 */
#include "module/video/delete_file_on_scope_exit.h"

#include "base/files.h"

delete_file_on_scope_exit::delete_file_on_scope_exit(const std::string& name) : m_name(name) {}

delete_file_on_scope_exit::~delete_file_on_scope_exit() {
    if (m_name.empty()) return;
    try {
        quelmar::files::delete_file(m_name);
    } catch (...) {
        // A destructor must not throw; the file stays behind.
    }
    m_name.clear();
}

void delete_file_on_scope_exit::set(const std::string& name) {
    // If this throws, the old name is kept and the destructor tries again.
    if (!m_name.empty()) quelmar::files::delete_file(m_name);
    m_name = name;
}
