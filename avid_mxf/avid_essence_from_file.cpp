/*
 * Reads a file's info just for its essence type, turning a read failure or an unknown type into an
 * exception.
 */
#include "avid_mxf/avid_essence_from_file.h"

#include <stdexcept>

AvidEssenceType get_avid_essence_from_file(const std::string& path)
{
    AvidMXFFileInfo info;
    if (ami_read_info(path.c_str(), &info, 0) < 0)
        throw std::runtime_error("Failed to read essence info from file: " + path);
    const AvidEssenceType essenceType = info.essenceType;
    // Released before the check below, whose throw would otherwise skip it.
    ami_free_info(&info);
    if (essenceType == AVID_ESSENCE_UNKNOWN)
        throw std::runtime_error("Failed to obtain a valid essence from file: " + path);
    return essenceType;
}
