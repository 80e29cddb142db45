#include "editor/CCEditor.h"

#include "editor/CEditorHostWindow.h"

bool CCEditor::OnCommand(CCMsg* msg)
{
    if (msg != nullptr && msg->m_id == kCmdStayOnTop && m_mainWindow != nullptr) {
        // Only 1 floats; any other value returns the window to the normal level.
        m_mainWindow->SetFloating(msg->m_intValue == 1);
    }
    return true;
}
