#include "pedal/KalmorProcess.h"

#include "platform/Clock.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

KalmorProcess::KalmorProcess() : m_lastScanMs(platform::GetClock().NowMs()) {}

KalmorProcess::~KalmorProcess()
{
    m_setlists.clear();
    // The base leaves the table alone; the model frees it itself.
    m_parameters = nullptr;
}
