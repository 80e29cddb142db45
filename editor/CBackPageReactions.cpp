#include "editor/CBackPage.h"

bool CBackPage::OnMessage(CCMsg* /*msg*/)
{
    return false;
}

void CBackPage::UpdateVolumeDependents() {}

void CBackPage::UpdateLfoDependents() {}

void CBackPage::ApplySourceLayers(CCPageObject* /*panel*/, std::int32_t /*source*/) {}
