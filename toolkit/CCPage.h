#pragma once

#include <cstdint>

#include "toolkit/CCPageObject.h"

// A full-window page with a background image. It builds its children when it joins a tree (and
// again after every move), and draws its background before whatever it draws over it.
class CCPage : public CCPageObject {
public:
    // An image id of 0 means no background.
    CCPage(std::int32_t pageId, const CCRect& rect, std::int32_t imageId);

    void OnMoved() override;
    void Draw(CCDrawContext* context) override;
    // The background lies at the window's origin.
    CCRect OpaqueBackgroundRect() const override;

    // Creates the page's children.
    virtual void Build() {}
    // Draws over the background.
    virtual void DrawPage(CCDrawContext* /*context*/) {}

    std::int32_t m_pageId;
    std::int32_t m_imageId;
};
