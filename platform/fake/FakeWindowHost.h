#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/WindowHost.h"
#include "platform/WindowTarget.h"
#include "platform/fake/FakeWindowTarget.h"

namespace platform {

class FakeEventLoop;

// A window without a display. It records what is asked of it, lets a test deliver events as the
// window system would, and runs its posted-event drain on the fake event loop. Its content is a
// FakeWindowTarget of the window's size, made anew when the window is made or resized.
class FakeWindowHost final : public WindowHost, public WindowTarget {
public:
    struct Point {
        std::int32_t x;
        std::int32_t y;
        friend bool operator==(const Point&, const Point&) = default;
    };
    struct PostedRecord {
        std::uint32_t eventClass;
        std::uint32_t kind;
        friend bool operator==(const PostedRecord&, const PostedRecord&) = default;
    };

    explicit FakeWindowHost(FakeEventLoop& loop);
    ~FakeWindowHost() override;

    bool Create(const char* title, std::int32_t width, std::int32_t height) override;
    bool Exists() const override { return m_exists; }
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
    PixelRect MainDisplayBounds() const override { return m_display; }
    PixelRect WorkArea() const override { return m_workArea.value_or(m_display); }
    WindowTarget& Target() override { return *this; }

    void FlushRect(const PageImage& page, const PixelRect& source, std::int32_t x, std::int32_t y) override;

    // Script.
    void FailCreate(bool fail) { m_failCreate = fail; }
    void SetMainDisplay(const PixelRect& bounds) { m_display = bounds; }
    // Panels take part of the display; by default they take none.
    void SetWorkArea(const PixelRect& bounds) { m_workArea = bounds; }
    // Where the window manager first puts the content area.
    void SetInitialPosition(std::int32_t left, std::int32_t top) { m_left = left, m_top = top; }

    // The window system's side. Deliver returns whether a handler took the event.
    bool Deliver(WindowEvent event);
    void UserClickedClose();
    void DestroyFromOutside();

    // Records.
    const std::vector<std::string>& Titles() const { return m_titles; }
    const std::vector<Point>& Moves() const { return m_moves; }
    const std::vector<Point>& Resizes() const { return m_resizes; }
    const std::vector<bool>& KeepAbove() const { return m_keepAbove; }
    const std::vector<PostedRecord>& Posted() const { return m_postedLog; }
    int CreateCalls() const { return m_createCalls; }
    int DisposeCalls() const { return m_disposeCalls; }
    int ShowCalls() const { return m_showCalls; }
    int BringToFrontCalls() const { return m_frontCalls; }
    // The startup ids of the presents, in order.
    const std::vector<std::string>& Presents() const { return m_presents; }
    int IconifyCalls() const { return m_iconifyCalls; }
    int DragStarts() const { return m_dragStarts; }
    bool CloseBox() const { return m_closeBox; }
    bool Resizable() const { return m_resizable; }
    bool Shown() const { return m_shown; }
    // Null while no window exists.
    FakeWindowTarget* Content() { return m_content.get(); }

protected:
    void OnEventPosted(std::uint32_t eventClass, std::uint32_t kind) override;
    void BeginMoveDrag() override { ++m_dragStarts; }

private:
    FakeEventLoop& m_fakeLoop;
    // Work left on the loop checks it, so the loop may outlive the window.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_exists = false;
    bool m_failCreate = false;
    bool m_drainScheduled = false;
    bool m_closeBox = true;
    bool m_resizable = true;
    bool m_shown = false;
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    PixelRect m_display{0, 0, 1920, 1080};
    std::optional<PixelRect> m_workArea;
    std::unique_ptr<FakeWindowTarget> m_content;
    std::vector<std::string> m_titles;
    std::vector<Point> m_moves;
    std::vector<Point> m_resizes;
    std::vector<bool> m_keepAbove;
    std::vector<PostedRecord> m_postedLog;
    std::vector<std::string> m_presents;
    int m_createCalls = 0;
    int m_disposeCalls = 0;
    int m_showCalls = 0;
    int m_frontCalls = 0;
    int m_iconifyCalls = 0;
    int m_dragStarts = 0;
};

}  // namespace platform
