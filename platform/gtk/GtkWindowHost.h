#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>

#include "platform/InputTranslator.h"
#include "platform/WindowHost.h"
#include "platform/WindowTarget.h"

struct _GdkMonitor;
struct _GtkWidget;

namespace platform {

class GtkWindowTarget;

// The window on GTK 3: a GtkWindow holding a GtkDrawingArea of the content size, painted from a
// front buffer (GtkWindowTarget). The window is positioned by its content area (static gravity).
// Target() stays the same object for the host's life; flushes made while no window exists, or
// into parts outside the content, change nothing. Threads that flush stop before the host goes.
class GtkWindowHost final : public WindowHost, public WindowTarget {
public:
    explicit GtkWindowHost(EventLoop& loop);
    ~GtkWindowHost() override;

    bool Create(const char* title, std::int32_t width, std::int32_t height) override;
    bool Exists() const override { return m_window != nullptr; }
    void Dispose() override;
    void SetTitle(const char* title) override;
    void SetCloseBox(bool on) override;
    void SetResizable(bool on) override;
    void Show() override;
    void BringToFront() override;
    void Present(const std::string& startupId) override;
    void Iconify() override;
    void SetKeepAbove(bool on) override;
    void Move(std::int32_t left, std::int32_t top) override;
    void Resize(std::int32_t width, std::int32_t height) override;
    PixelRect ContentRect() const override;
    PixelRect MainDisplayBounds() const override;
    PixelRect WorkArea() const override;
    WindowTarget& Target() override { return *this; }

    void FlushRect(const PageImage& page, const PixelRect& source, std::int32_t x, std::int32_t y) override;

    // The window is on the screen (mapped by the window system).
    bool IsMapped() const;
    // The GtkWindow, for the GTK backends that need a parent; null when there is none.
    _GtkWidget* NativeWindow() const { return m_window; }
    // Called on the main thread after each paint of the content, for measurements of the program.
    void SetPaintObserver(std::function<void()> observer) { m_paintObserver = std::move(observer); }
    // The GtkDrawingArea that shows the page, and the GtkOverlay that holds it, over which
    // widgets such as the edit field are laid; null when there is no window.
    _GtkWidget* DrawingArea() const { return m_area; }
    _GtkWidget* Overlay() const { return m_overlay; }

protected:
    void OnEventPosted(std::uint32_t eventClass, std::uint32_t kind) override;
    void BeginMoveDrag() override;

private:
    friend struct GtkWindowSignals;
    friend struct GtkInputSignals;

    struct Press {
        std::uint32_t button = 0;
        std::int32_t rootX = 0;
        std::int32_t rootY = 0;
        std::uint32_t timeMs = 0;
    };

    void ConnectInput();
    _GdkMonitor* PrimaryMonitor() const;
    void ForgetWindow();
    void ScheduleDrain();

    _GtkWidget* m_window = nullptr;
    _GtkWidget* m_overlay = nullptr;
    _GtkWidget* m_area = nullptr;
    bool m_disposing = false;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    PixelRect m_frame;
    unsigned m_drainSource = 0;
    std::size_t m_modalEndObserver = 0;

    std::function<void()> m_paintObserver;

    InputTranslator m_input;
    Press m_lastPress;

    // Replaced on the main thread only, under the unique lock; flushes hold it shared.
    mutable std::shared_mutex m_targetMutex;
    std::unique_ptr<GtkWindowTarget> m_target;
};

}  // namespace platform
