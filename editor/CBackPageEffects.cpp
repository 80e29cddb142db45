#include "editor/CBackPage.h"

void CBackPage::BuildGatePanel(CCPageObject* /*tabPanel*/) {}

void CBackPage::BuildCompressorPanel(CCPageObject* /*tabPanel*/) {}

void CBackPage::BuildLfoPanel(CCPageObject* /*tabPanel*/) {}

void CBackPage::BuildLfoSubPanel(CCPanel* /*subPanel*/, int /*lfo*/) {}

void CBackPage::BuildVolumePanel(CCPageObject* /*tabPanel*/) {}

void CBackPage::BuildLimiterPanel(CCPageObject* /*tabPanel*/) {}
