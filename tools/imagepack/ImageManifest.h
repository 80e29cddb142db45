#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/imagepack/PackImage.h"

// The list of images to pack: one "<image id> <PAM file>" per line, the file relative to the
// manifest's folder; "#" starts a comment. Every id may be listed once, since the loader only
// ever finds the first.
struct ManifestImage {
    std::uint32_t id = 0;
    PackImage image;
};

bool ReadImageManifest(const std::string& path, std::vector<ManifestImage>* images, std::string* error);
