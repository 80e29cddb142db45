/*
 * Both directions share one transaction call and one count of failures in a row, which a success
 * sets back to 0 and which a command without the needed right also raises.
 */
#include "pedal/KalmorProcess.h"

bool KalmorProcess::ReadCommand(const PedalCommand& command, const HidCommandArgs& args, HidReport& reply)
{
    // Cleared first, so that bytes of the caller's previous reply cannot pass for this answer.
    reply.fill(0);
    const bool done = command.CanRead() && HidDevice::Transact(m_device, true, command.group, command.number, args, reply);
    m_failedInARow = done ? 0 : m_failedInARow + 1;
    return done;
}

bool KalmorProcess::WriteCommand(const PedalCommand& command, const HidCommandArgs& args, HidReport payload)
{
    const bool done =
        command.CanWrite() && HidDevice::Transact(m_device, false, command.group, command.number, args, payload);
    m_failedInARow = done ? 0 : m_failedInARow + 1;
    return done;
}
