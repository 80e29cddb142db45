#pragma once

#include <string>

#include "tools/imagepack/PackImage.h"

// Netpbm PAM files ("P7") with MAXVAL 255 and the tuple types RGB or RGB_ALPHA: the source
// images of the image packs.
bool ReadPamImage(const std::string& path, RgbImage* image, std::string* error);
bool WritePamImage(const std::string& path, const RgbImage& image);
