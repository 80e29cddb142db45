#include "editor/CBackPage.h"

void CBackPage::BuildPresetTab(CCPageObject* /*mainPanel*/) {}
