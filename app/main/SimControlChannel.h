#pragma once

#include <cstdint>
#include <string>

#include "platform/EventLoopTimers.h"

class CMacPanel;
class SimProbeControl;

namespace platform {
class GtkWindowHost;
}
namespace sim {
class SimulatedPedal;
}

// kalmor-sim's line channel for a test that drives it from outside: one command per line on the
// input descriptor, one answer line each on the output descriptor, read between events.
//
//   connected        -> "connected <0|1>"
//   probe            -> "probe <tag> <left> <top> <right> <bottom>"   (the probe's rect on the page)
//   turn <value>     -> "turned"        the pedal's knob of the probe's parameter turned on the pedal
//   shown            -> "shown <value> <tick> <fill>": the value the probe last drew, the ordinal of
//                       the editor tick after the last turn in which it was drawn (0: not since the
//                       turn), and the width of the fill the window shows now
//   pedal            -> "pedal <value>"  the pedal's own value of the probe's parameter
//   position         -> "position <left> <top>"   the window's content area on the screen
class SimControlChannel {
public:
    SimControlChannel(sim::SimulatedPedal& pedal, CMacPanel& panel, platform::GtkWindowHost& window,
                      SimProbeControl& probe, int inputFd, int outputFd);
    ~SimControlChannel();
    SimControlChannel(const SimControlChannel&) = delete;
    SimControlChannel& operator=(const SimControlChannel&) = delete;

private:
    static void OnTimer(platform::TimerHandle timer, void* self);
    void Poll();
    std::string Answer(const std::string& command);
    std::int32_t CapturedFill() const;

    sim::SimulatedPedal& m_pedal;
    CMacPanel& m_panel;
    platform::GtkWindowHost& m_window;
    SimProbeControl& m_probe;
    int m_input;
    int m_output;
    platform::TimerHandle m_timer = platform::kNoTimer;
    std::string m_pending;
    std::uint32_t m_turnTick = 0;
    bool m_turned = false;
};
