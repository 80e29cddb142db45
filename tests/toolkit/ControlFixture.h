#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImagePackFixture.h"
#include "PageFixtures.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CControl.h"
#include "toolkit/Toolkit.h"

namespace controltest {

// Images whose every pixel tells where it came from: red is 10 + the column, green 10 + the row
// (both counted from the image's top-left), blue the image's tag; opaque, so they land on the
// page exactly. With `alphaChannel` off the image is a 24-bit one, which a repaint may start at.
inline PackImage CodedImage(std::int32_t width, std::int32_t height, std::uint8_t tag, bool alphaChannel = true)
{
    PackImage image{width, height, alphaChannel, {}};
    image.pixels.resize(static_cast<std::size_t>(image.RowBytes()) * static_cast<std::size_t>(height));
    const std::int32_t bytesPerPixel = alphaChannel ? 4 : 3;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t row = height - 1 - y;  // the record is bottom-up
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[static_cast<std::size_t>(row * image.RowBytes() + x * bytesPerPixel)];
            p[0] = tag;
            p[1] = static_cast<std::uint8_t>(10 + y);
            p[2] = static_cast<std::uint8_t>(10 + x);
            if (alphaChannel) {
                p[3] = 255;
            }
        }
    }
    return image;
}

// What a page pixel shows: the tag of the image and its column and row there, or tag 0 for the
// page's untouched white.
struct Source {
    std::int32_t tag = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Source&, const Source&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Source& s)
{
    return out << "{tag " << s.tag << ", " << s.x << ", " << s.y << "}";
}

// The page's root: takes every value change that reaches it and keeps it.
class ChangeLog : public CCPageObject {
public:
    explicit ChangeLog(const CCRect& rect) : CCPageObject(rect) {}
    bool OnMessage(CCMsg* msg) override
    {
        if (msg->m_type == kMsgValueChanged) {
            m_changes.push_back({msg->m_sender, msg->m_id, msg->m_intValue});
            if (m_onChange) {
                m_onChange(*msg);
            }
            return true;
        }
        if (msg->m_type == kMsgEditEnded) {
            m_editEnded.push_back(msg->m_id);
            return true;
        }
        return false;
    }
    struct Change {
        const CCPageObject* sender;
        std::int32_t id;
        std::int32_t value;
        friend bool operator==(const Change&, const Change&) = default;
    };
    std::vector<std::int32_t> Values() const
    {
        std::vector<std::int32_t> values;
        for (const Change& c : m_changes) {
            values.push_back(c.value);
        }
        return values;
    }
    std::vector<Change> m_changes;
    std::vector<std::int32_t> m_editEnded;
    // Runs for every change, as the editor's routing would (storing it in the parameter table).
    std::function<void(const CCMsg&)> m_onChange;
};

// A font that draws nothing and remembers what it was asked to draw.
class RecordingFont : public CCFont {
public:
    RecordingFont() : CCFont(TextStyle{}, NoFace{}) {}
    struct Drawn {
        std::string text;
        CCRect rect;
        std::int32_t alignment;
    };
    void DrawText(CCDrawContext*, const char* text, const CCRect& rect, std::int32_t alignment) override
    {
        m_drawn.push_back({text != nullptr ? text : "", rect, alignment});
    }
    std::vector<Drawn> m_drawn;
};

// The ways a pressed control can lose its release, each undone again afterwards. The control must
// lie directly on the page with group bit 1.
struct Interruption {
    const char* name;
    std::function<void(CCPageObject* page, CControl* button)> end;
    std::function<void(CCPageObject* page, CControl* button)> undo;
    bool drawnMeanwhile;  // the button stays on the page while interrupted
};

inline std::vector<Interruption> Interruptions()
{
    return {
        {"disabled", [](CCPageObject*, CControl* b) { b->SetEnabled(false, 255); },
         [](CCPageObject*, CControl* b) { b->SetEnabled(true, 255); }, true},
        {"hidden by its group", [](CCPageObject* page, CControl*) { page->SetGroupMask(0, 0); },
         [](CCPageObject* page, CControl*) { page->SetGroupMask(1, 0); }, false},
        {"taken out of the tree", [](CCPageObject* page, CControl* b) { page->RemoveChild(b); },
         [](CCPageObject* page, CControl* b) { page->AddChild(b); }, false},
    };
}

// The running toolkit over a pack of coded images, and a page manager with an offscreen page of
// kWidth x kHeight whose root logs the value changes. Input goes in through DispatchEvent.
class ControlTest : public ImagePackFixture {
protected:
    static constexpr std::int32_t kWidth = 240;
    static constexpr std::int32_t kHeight = 160;

    // The images of the pack: id, then width, height and tag, and whether it has no alpha channel.
    struct PackEntry {
        std::int32_t id;
        std::int32_t width;
        std::int32_t height;
        std::uint8_t tag;
        bool opaque = false;
    };
    virtual std::vector<PackEntry> Images() const = 0;

    void SetUp() override
    {
        ImagePackFixture::SetUp();
        std::vector<PackRecord> records;
        for (const PackEntry& entry : Images()) {
            records.push_back(Record(static_cast<std::uint32_t>(entry.id),
                                     CodedImage(entry.width, entry.height, entry.tag, !entry.opaque)));
        }
        WriteFile("Kalmor.dat", Pack(records, 0));
        UseAsDataFolder();
        ToolkitInit();
        m_context = std::make_unique<CCDrawContext>(kWidth, kHeight);
        m_manager = std::make_unique<pagetest::TestManager>(CCRect{0, 0, kWidth, kHeight});
        m_root = new ChangeLog({0, 0, kWidth, kHeight});
        m_manager->AddChild(m_root);
        m_manager->m_offscreen = m_context.get();
        m_manager->m_drawingEnabled = 1;
        m_manager->m_windowLive = 1;
    }

    void TearDown() override
    {
        m_manager.reset();
        m_context.reset();
        ToolkitShutdown();
        ImagePackFixture::TearDown();
    }

    // Adds a control to the page; the page owns it.
    template <typename T>
    T* Add(T* control)
    {
        m_root->AddChild(control);
        return control;
    }

    bool Send(std::int16_t type, std::int32_t x, std::int32_t y, std::int32_t id = 0)
    {
        CCMouseMsg msg = pagetest::Mouse(type, x, y);
        msg.m_id = id;
        msg.m_globalX = x + kScreenX;
        msg.m_globalY = y + kScreenY;
        return m_manager->DispatchEvent(&msg);
    }
    // A pointer move with its raw delta.
    bool Move(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy)
    {
        CCMouseMsg msg = pagetest::Mouse(kMsgMouseMoved, x, y);
        msg.m_dx = dx;
        msg.m_dy = dy;
        msg.m_globalX = x + kScreenX;
        msg.m_globalY = y + kScreenY;
        return m_manager->DispatchEvent(&msg);
    }
    bool Click(std::int32_t x, std::int32_t y)
    {
        Send(kMsgMouseDown, x, y);
        return Send(kMsgMouseUp, x, y);
    }

    // The whole page drawn afresh on white.
    void Repaint()
    {
        m_context->m_clipRect = {0, 0, kWidth, kHeight};
        m_context->FillColour(ColourHolder{{255, 255, 255, 255}, {0, 0, 0, 255}}, {0, 0, kWidth - 1, kHeight - 1});
        m_manager->RedrawRect({0, 0, kWidth, kHeight}, nullptr);
    }

    Source At(std::int32_t x, std::int32_t y) const
    {
        const CCBitmap* page = m_context->GetOffscreenBitmap();
        const std::uint8_t* p = page->Pixels() + static_cast<std::size_t>(y) * page->RowBytes() + x * 4;
        if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
            return {};
        }
        return {p[2], p[0] - 10, p[1] - 10};
    }
    // The sources along a row from x0 to x1 (exclusive).
    std::vector<Source> Row(std::int32_t y, std::int32_t x0, std::int32_t x1) const
    {
        std::vector<Source> row;
        for (std::int32_t x = x0; x < x1; ++x) {
            row.push_back(At(x, y));
        }
        return row;
    }

    static constexpr std::int32_t kScreenX = 1000;  // where the page lies on the screen
    static constexpr std::int32_t kScreenY = 500;

    std::unique_ptr<CCDrawContext> m_context;
    std::unique_ptr<pagetest::TestManager> m_manager;
    ChangeLog* m_root = nullptr;
};

}  // namespace controltest
