#include "editor/CCEditor.h"

void CCEditor::UpdateFirmware(const std::string& /*path*/) {}

bool CCEditor::RunFirmwareUpdater(const std::string& /*path*/)
{
    return false;
}
