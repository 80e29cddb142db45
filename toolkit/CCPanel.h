#pragma once

#include <cstdint>

#include "toolkit/CControl.h"

// An image-backed container that groups other page objects. It is never bound, never hovered and
// takes no mouse input itself; its children get theirs through the tree.
class CCPanel : public CControl {
public:
    // The ignored flag is accepted and not used.
    CCPanel(const CCRect& rect, std::int32_t backgroundImageId, bool ignored, CCPageObject* listener,
            std::uint16_t groupBits);
    // The rect is the background's size at the origin; empty when the image does not load.
    CCPanel(const CCPoint& origin, std::int32_t backgroundImageId, bool ignored, CCPageObject* listener,
            std::uint16_t groupBits);

    bool OnMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;

protected:
    void LoadBackground(std::int32_t imageId);
};
