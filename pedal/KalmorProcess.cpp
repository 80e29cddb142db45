#include "pedal/KalmorProcess.h"

#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

KalmorProcess::KalmorProcess() = default;

KalmorProcess::~KalmorProcess()
{
    m_setlists.clear();
    // The base leaves the table alone; the model frees it itself.
    m_parameters = nullptr;
}
