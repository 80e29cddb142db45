#include "editor/CBackPage.h"

CBackPage::CBackPage(std::int32_t pageId, const CCRect& rect, std::int32_t imageId, CCEditor* editor)
    : CCPage(pageId, rect, imageId), m_editor(editor)
{
}

CBackPage::~CBackPage() = default;

bool CBackPage::OnMessage(CCMsg* /*msg*/)
{
    return false;
}

void CBackPage::Build() {}
