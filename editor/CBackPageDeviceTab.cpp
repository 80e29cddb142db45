#include "editor/CBackPage.h"

void CBackPage::BuildDeviceTab(CCPageObject* /*mainPanel*/) {}
