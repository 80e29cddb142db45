#include "pedal/KalmorProcess.h"

bool KalmorProcess::ReadCommand(const PedalCommand& command, const HidCommandArgs& args, HidReport& reply)
{
    reply.fill(0);
    return command.CanRead() && HidDevice::Transact(m_device, true, command.group, command.number, args, reply);
}

bool KalmorProcess::WriteCommand(const PedalCommand& command, const HidCommandArgs& args, HidReport payload)
{
    return command.CanWrite() && HidDevice::Transact(m_device, false, command.group, command.number, args, payload);
}
