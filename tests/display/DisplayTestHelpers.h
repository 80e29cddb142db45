#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/WindowEvent.h"
#include "platform/gtk/GtkEventLoop.h"

// What the tests on the virtual display share: running a command, waiting on the event loop and
// sorting the window's events.

// The command's output, without trailing newlines and spaces.
inline std::string Shell(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        out += buffer.data();
    }
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

// Runs the loop's pending events until `done` holds; false once the time is up first.
inline bool PumpLoopUntil(platform::GtkEventLoop& loop, const std::function<bool()>& done, std::uint32_t timeoutMs)
{
    platform::Clock& clock = platform::GetClock();
    const std::uint32_t deadline = clock.NowMs() + timeoutMs;
    while (!done()) {
        if (platform::DeadlineReached(clock.NowMs(), deadline)) {
            return false;
        }
        loop.RunPendingEvents();
        clock.SleepFor(5);
    }
    return true;
}

// The events of one kind, in the order they came.
inline std::vector<platform::WindowEvent> EventsOf(const std::vector<platform::WindowEvent>& events,
                                                   platform::WindowEventKind kind)
{
    std::vector<platform::WindowEvent> out;
    for (const platform::WindowEvent& e : events) {
        if (e.kind == kind) {
            out.push_back(e);
        }
    }
    return out;
}
