/*
 * Keeps the window an editor is open on; open accepts any pointer.
 */
#include "platform/AEffEditor.h"

namespace platform {

bool AEffEditor::open(WindowHost* window)
{
    m_systemWindow = window;
    return true;
}

void AEffEditor::close() { m_systemWindow = nullptr; }

}  // namespace platform
