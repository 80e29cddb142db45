#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EventLoopTimers.h"

class CCBitmap;
class CCEditor;
class CCPageObject;
class CMacPanel;

namespace platform {
class GtkWindowHost;
class PngEncoder;
}
namespace sim {
class SimulatedPedal;
}

// kalmor-sim's line channel for whoever drives it from outside (the display tests,
// tools/snapshot.sh): one command per line on the input descriptor, exactly one answer line each
// on the output descriptor, read between events on the main thread. Numbers are decimal. A tag is
// a control's id on the page (a parameter index, a command, 285 for displays, 1 and 3-5 in the
// dialogs); where several objects carry it, the first in page order answers, or with `#n` the
// n-th from 0 (e.g. `285#3`); a tag that no object carries answers "none <tag>". Every other
// answer that is not an error starts with its command's word.
//
//   connected            -> "connected <0|1>"     a pedal is connected to the editor
//   control <tag>        -> "control <tag> <left> <top> <right> <bottom> <value> <shown> <visible> <enabled>"
//                           its rect in the window, its value, and whether it and all of its
//                           containers are shown, visible (in their groups) and enabled
//   pedal <tag>          -> "pedal <tag> <value>"  the simulated pedal's own value of the parameter
//                           (6: on/off, 10-117, their layer copies 118-219), in the control's terms
//   pedal-set <tag> <v>  -> "pedal-set <tag> <value>"  set on the pedal as its player would (a knob
//                           turned, the on/off switch); the editor's status poll picks it up. It
//                           also starts the watch that `drawn` answers.
//   drawn                -> "drawn <tag> <first> <last> <value>": of the last pedal-set's tag, the
//                           editor ticks after it (1: the first tick) in which the control's pixels
//                           on the offscreen page first and last changed (0: not yet), and its value
//   act <tag> <value>    -> "act <tag> <value>"   the control set as the user would, with notify;
//                           answers its value after. A tab radio (291) switches tabs, a button's
//                           command runs (a pulse button goes back to 0 as after a click). A
//                           control the user could not reach answers "refused <tag>
//                           <hidden|disabled|modal>". A command that opens an alert or a file
//                           dialog answers once that closes.
//   lock [<0|1>]         -> "lock <0|1>"   the pedal's lock bit set (or read); the poll shows it
//   progress <0-100|off> -> "progress <value|off>"  the progress dialog shown with its bar at the
//                           value, or the dialog shown closed
//   screen <tag>         -> "screen <tag> <same> <pixels>"  how many pixels of the control's rect
//                           the window shows as the offscreen page holds them, of how many
//   position             -> "position <left> <top>"   the window's content area on the screen
//   settle               -> "settled <ms>" once the offscreen page has not changed for 200 ms
//                           (fades and the poll's redraws done); "unsettled" after 5 s
//   snapshot <file>      -> "snapshot <file>"   the offscreen page written as a PNG file, without
//                           the window system; the path is the rest of the line (a relative one
//                           from the program's working folder), its folder must exist
//
// Anything else answers "error <what>".
class SimControlChannel {
public:
    SimControlChannel(sim::SimulatedPedal& pedal, CMacPanel& panel, platform::GtkWindowHost& window,
                      platform::PngEncoder& png, int inputFd, int outputFd);
    ~SimControlChannel();
    SimControlChannel(const SimControlChannel&) = delete;
    SimControlChannel& operator=(const SimControlChannel&) = delete;

    // After each editor tick, once it has drawn.
    void OnEditorTick();

private:
    struct Watch {
        std::int32_t tag = 0;
        std::uint32_t startTick = 0;
        std::uint32_t firstTick = 0;
        std::uint32_t lastTick = 0;
        std::vector<std::uint32_t> pixels;
    };
    struct Settle {
        std::uint32_t startMs = 0;
        std::uint32_t stableSinceMs = 0;
        std::uint32_t lastCheckMs = 0;
        std::uint64_t hash = 0;
    };

    static void OnTimer(platform::TimerHandle timer, void* self);
    void Poll();
    void Send(const std::string& answer);
    // The answer, or nothing while the command still waits (settle).
    std::optional<std::string> Answer(const std::string& line);
    std::optional<std::string> CheckSettled();

    CCEditor* Editor() const;
    // The object a tag names ("92", "285#3"), or null.
    CCPageObject* Find(std::string_view tag) const;
    // The editor's offscreen page, or null.
    const CCBitmap* OffscreenPage() const;
    std::vector<std::uint32_t> PagePixels(const CCPageObject& object) const;
    std::uint64_t PageHash() const;

    std::string Control(std::string_view tag);
    std::string PedalValue(std::string_view tag);
    std::string PedalSet(std::string_view tag, std::string_view value);
    std::string Drawn();
    std::string Act(std::string_view tag, std::string_view value);
    std::string Lock(std::string_view value);
    std::string Progress(std::string_view value);
    std::string Screen(std::string_view tag);
    std::string Position();
    std::string Snapshot(const std::string& path);

    sim::SimulatedPedal& m_pedal;
    CMacPanel& m_panel;
    platform::GtkWindowHost& m_window;
    platform::PngEncoder& m_png;
    int m_input;
    int m_output;
    platform::TimerHandle m_timer = platform::kNoTimer;
    std::string m_pending;
    std::uint32_t m_ticks = 0;
    std::optional<Watch> m_watch;
    std::optional<Settle> m_settle;
};
