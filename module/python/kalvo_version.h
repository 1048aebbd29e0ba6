#pragma once

#include <string>

// What Python sees as LibraryInfo.
class KalvoPythonVersion {
public:
    static std::string version();
    static std::string svn_revision();
    static std::string description();
    static std::string about();
};
