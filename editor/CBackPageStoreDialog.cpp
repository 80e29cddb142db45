#include "editor/CBackPage.h"

CCModalPanel* CBackPage::CreateStorePresetDialog(KalmorProcess* /*model*/)
{
    return nullptr;
}
