/*
 * Frees the owned dictionary and adds entries to it, turning FFmpeg's error codes into exceptions.
 */
#include "module/video/scoped_av_dictionary.h"

#include <stdexcept>

#include "module/video/ffmpeg_headers.h"

scoped_av_dictionary::~scoped_av_dictionary() { av_dict_free(&m_dictionary); }

int scoped_av_dictionary::set(const std::string& key, const std::string& value) {
    // Flags of 0 make a repeated key replace its earlier value; the first entry allocates the
    // dictionary.
    const int result = av_dict_set(&m_dictionary, key.c_str(), value.c_str(), 0);
    if (result < 0)
        throw std::runtime_error("scoped_av_dictionary::set Error: unable to set key \"" + key + "\" to value \"" +
                                 value + "\".");
    return result;
}
