#pragma once

#include <string>
#include <string_view>

// Commands of the kitty graphics protocol. Every command carries q=2, so the
// terminal sends no answers that the keyboard would have to swallow.

namespace sv {

std::string base64(std::string_view bytes);

// Sends a PNG as image `image_id` without showing it; a former image of that id is replaced.
// The base64 payload goes in chunks of at most 4096 bytes.
std::string kittyTransmitPng(std::string_view png, int image_id);

// Shows image `image_id` at the cursor, stretched over cols x rows cells, beneath
// the text (z below 0; a higher z lies over a lower one). The cursor does not move.
std::string kittyPlace(int image_id, int cols, int rows, int z = -1);

// Sends a PNG and shows it at the cursor over cols x rows cells, the cursor moved
// past it as after text; no id, so nothing refers to it later.
std::string kittyShowPng(std::string_view png, int cols, int rows);

// Takes the image's placements off the screen; with free_data the terminal also forgets the image.
std::string kittyDelete(int image_id, bool free_data);

}  // namespace sv
