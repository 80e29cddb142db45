#pragma once

namespace platform {

// The pointer shapes the toolkit shows.
enum class CursorShape {
    Arrow,
    PointingHand,
    OpenHand,
    ResizeLeftRight,
    ResizeUpDown,
};

// Shows the pointer shape over the main window. Main thread only.
class CursorHost {
public:
    virtual ~CursorHost() = default;
    virtual void SetShape(CursorShape shape) = 0;
};

// The cursor host the program uses; until start-up installs one, shapes go nowhere.
CursorHost& GetCursorHost();
// Replaces the process cursor host; nullptr puts the silent default back. Returns the previous one.
CursorHost* SetCursorHost(CursorHost* host);

}  // namespace platform
