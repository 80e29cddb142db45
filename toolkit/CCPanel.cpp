/*
 * Backs a container with one bitmap from the shared bitmap cache and paints it at the rect's
 * top-left corner. Both constructors load the bitmap first; the one given an origin then takes its
 * size from it.
 */
#include "toolkit/CCPanel.h"

#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/Toolkit.h"

CCPanel::CCPanel(const CCRect& rect, std::int32_t backgroundImageId, bool, CCPageObject* listener,
                 std::uint16_t groupBits)
    : CControl(kIdNone, rect, 0, 0, 0, listener, groupBits)
{
    LoadBackground(backgroundImageId);
}

CCPanel::CCPanel(const CCPoint& origin, std::int32_t backgroundImageId, bool, CCPageObject* listener,
                 std::uint16_t groupBits)
    : CControl(kIdNone, CCRect{}, 0, 0, 0, listener, groupBits)
{
    LoadBackground(backgroundImageId);
    // Without a bitmap there is no size to take, so the rect stays empty.
    if (m_background != nullptr) {
        SetRect({origin.x, origin.y, origin.x + m_background->Width(), origin.y + m_background->Height()});
    }
}

void CCPanel::LoadBackground(std::int32_t imageId)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (imageId == 0 || cache == nullptr) {
        return;
    }
    // The previous bitmap goes back to the cache before its pointer is overwritten.
    if (m_background != nullptr) {
        cache->Release(m_background);
    }
    m_background = cache->GetBitmap(imageId, true);
}

bool CCPanel::OnMouse(CCMouseMsg*)
{
    return false;
}

void CCPanel::DrawContent(CCDrawContext* context)
{
    if (context != nullptr && m_background != nullptr) {
        context->DrawBitmap(m_background, {m_rect.left, m_rect.top}, {0, 0}, {0, 0});
    }
}
