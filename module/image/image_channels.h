#pragma once

#include <map>
#include <string>

#include "module/image/kalvo_image.h"

// The channel methods of Python's Image: their argument checks, then the kalvo_image member that
// does the work. A failed check throws with the method's Python name and changes nothing.
namespace image_channels {

// Refuses an empty name; creates the channel when missing (mapped to "8") and fills it.
void set_channel(kalvo_image& image, const std::string& name, float value);
// Refuses a name the image does not have.
void remove_channel(kalvo_image& image, const std::string& name);
// Checks, in this order: the names differ, the old one exists, the new one does not, the new one
// is not empty. The data type moves with the channel.
void rename_channel(kalvo_image& image, const std::string& old_name, const std::string& new_name);
// Parses every data type text ("8", "16f", "32ui"...) before handing the map to the image, which
// refuses it unless its names are exactly the channels. Does not load the image.
void set_file_channel_map(kalvo_image& image, const std::map<std::string, std::string>& types);

}  // namespace image_channels
