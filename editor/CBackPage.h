#pragma once

#include <cstdint>

#include "toolkit/CCPage.h"

class CCEditor;

inline constexpr std::int32_t kBackPageId = 101;
inline constexpr std::int32_t kBackPageImage = 200;

// The single page of the editor window: a full-window page with its background image, added to
// the editor's page manager once when the editor opens. Every value change of its controls passes
// through it on the way to the editor, which routes it.
class CBackPage : public CCPage {
public:
    CBackPage(std::int32_t pageId, const CCRect& rect, std::int32_t imageId, CCEditor* editor);
    ~CBackPage() override;

    // Sees every control's change on its way up and lets it pass.
    bool OnMessage(CCMsg* msg) override;
    void Build() override;

    CCEditor* m_editor;
    std::int32_t m_tab = 0;
    std::int32_t m_effectTab = 0;
    std::uint8_t m_locked = 0;
};
