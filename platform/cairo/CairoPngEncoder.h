#pragma once

#include "platform/PngEncoder.h"

namespace platform {

// Encodes through a cairo image surface and cairo's PNG writer.
class CairoPngEncoder final : public PngEncoder {
public:
    bool Encode(const RgbxPicture& picture, std::vector<std::uint8_t>& png) override;
};

}  // namespace platform
