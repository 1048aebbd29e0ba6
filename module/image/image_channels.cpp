/*
 * Refuses bad arguments with a std::runtime_error before the image is touched, so the functions
 * here are checks or parsing followed by one call on the image.
 */
#include "module/image/image_channels.h"

#include <stdexcept>

namespace image_channels {

void set_channel(kalvo_image& image, const std::string& name, float value) {
    if (name.empty()) throw std::runtime_error("Image.SetChannel() Error: The channel name cannot be '" + name + "'.");
    image.set_channel(name, value);
}

void remove_channel(kalvo_image& image, const std::string& name) {
    if (!image.has_channel(name)) {
        throw std::runtime_error("Image.RemoveChannel() Error: The image does not have a channel named '" + name +
                                 "'.");
    }
    image.remove_channel(name);
}

void rename_channel(kalvo_image& image, const std::string& old_name, const std::string& new_name) {
    const std::string prefix = "Image.RenameChannel() Error: ";
    // Tested first, so equal names get this message even when the image has no such channel; past
    // this point a taken new name means a second channel.
    if (old_name == new_name) {
        throw std::runtime_error(prefix + "The old channel name and new channel name must be different, but they "
                                          "are both '" + old_name + "'.");
    }
    if (!image.has_channel(old_name)) {
        throw std::runtime_error(prefix + "The image does not have a channel named '" + old_name + "'.");
    }
    if (image.has_channel(new_name)) {
        throw std::runtime_error(prefix + "The image already has a channel named '" + new_name + "'.");
    }
    if (new_name.empty()) throw std::runtime_error(prefix + "The new channel name cannot be '" + new_name + "'.");
    image.rename_channel(old_name, new_name);
}

void set_file_channel_map(kalvo_image& image, const std::map<std::string, std::string>& types) {
    kalvo_file_channel_map map;
    // The map is completed before the image sees it, so an exception while an entry is parsed
    // leaves the image's own map as it was.
    for (const auto& entry : types) map.emplace(entry.first, kalvo_data_type(entry.second));
    image.set_file_channel_map(map);
}

}  // namespace image_channels
