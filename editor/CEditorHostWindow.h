#pragma once

class CCMsg;

// What the editor asks of the window it is opened in: to float above other windows, to collapse,
// and to take a message that it acts on after the current event. The application's main window
// provides it; the editor sees no more of the window than this.
class CEditorHostWindow {
public:
    virtual ~CEditorHostWindow() = default;

    // True keeps the window above other windows; false returns it to the normal level.
    virtual void SetFloating(bool on) = 0;
    virtual void Collapse() = 0;
    // Queues a copy of the message's CCMsg fields.
    virtual void PostMessage(const CCMsg& message) = 0;
};
