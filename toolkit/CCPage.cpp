/*
 * Loads a page's background from the bitmap manager, rebuilds the page's children through Build
 * when it is moved or added to a tree, and draws the background before DrawPage.
 */
#include "toolkit/CCPage.h"

#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/Toolkit.h"

CCPage::CCPage(std::int32_t pageId, const CCRect& rect, std::int32_t imageId)
    : CCPageObject(rect), m_pageId(pageId), m_imageId(imageId)
{
    if (imageId != 0) {
        if (CCBitmapManager* cache = GetBitmapManager()) {
            m_background = cache->GetBitmap(imageId, true);
        }
    }
}

void CCPage::OnMoved()
{
    Build();
}

void CCPage::Draw(CCDrawContext* context)
{
    if (context == nullptr) {
        return;
    }
    if (m_background != nullptr) {
        context->DrawBitmap(m_background, CCPoint{0, 0}, CCPoint{0, 0}, CCSize{0, 0});
    }
    DrawPage(context);
}

CCRect CCPage::OpaqueBackgroundRect() const
{
    if (m_background == nullptr || m_background->HasAlpha()) {
        return {};
    }
    // A page rect of 0, 0, 800, 600 with a 640 by 480 image gives 0, 0, 640, 480.
    return m_rect.Intersection({0, 0, m_background->Width(), m_background->Height()});
}
