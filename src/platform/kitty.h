#pragma once

#include <string>
#include <string_view>
#include <vector>

// Commands of the kitty graphics protocol. Every command carries q=2, so the
// terminal sends no answers that the keyboard would have to swallow.

namespace sv {

std::string base64(std::string_view bytes);

// Sends a PNG as image `image_id` without showing it; a former image of that id is replaced.
// The base64 payload goes in chunks of at most `chunk` bytes.
constexpr size_t kKittyChunk = 4096;
std::string kittyTransmitPng(std::string_view png, int image_id, size_t chunk = kKittyChunk);

// Where a transmission may pause for the terminal: the offsets just after each
// of its chunks but the last (the transfer is still open there).
std::vector<size_t> kittyChunkBreaks(std::string_view transmission);

// Ends a transfer cut short after one of those breaks: the image does not
// decode and the terminal keeps nothing of it. q=2 again, as an answer to the
// failed image would come in as keys.
constexpr const char* kKittyEndTransfer = "\x1b_Gm=0,q=2;\x1b\\";

// Shows image `image_id` at the cursor, stretched over cols x rows cells, beneath
// the text (z below 0; a higher z lies over a lower one). The cursor does not move.
std::string kittyPlace(int image_id, int cols, int rows, int z = -1);

// Sends a PNG and shows it at the cursor over cols x rows cells, the cursor moved
// past it as after text; no id, so nothing refers to it later.
std::string kittyShowPng(std::string_view png, int cols, int rows);

// Takes the image's placements off the screen; with free_data the terminal also forgets the image.
std::string kittyDelete(int image_id, bool free_data);

}  // namespace sv
