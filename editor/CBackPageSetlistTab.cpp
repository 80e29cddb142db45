#include "editor/CBackPage.h"

void CBackPage::BuildSetlistTab(CCPageObject* /*mainPanel*/) {}
