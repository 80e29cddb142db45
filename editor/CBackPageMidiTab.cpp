#include "editor/CBackPage.h"

void CBackPage::BuildMidiTab(CCPageObject* /*mainPanel*/) {}
