#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "editor/PageArtwork.h"
#include "tests/editor/PageFixture.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCMeter.h"

namespace {

using namespace artwork;

// Where a caption of the table leaves ink in its image's frame, drawn black on white in its font.
CCRect CaptionInk(const Caption& c)
{
    const ImageSpec* spec = Find(c.image);
    TextStyle style = TextStyleOf(c.style);
    style.colour = {0, 0, 0, 255};
    const FaceData face = FaceOf(c.style);
    CCFont font(style, face.bytes, face.size);
    CCDrawContext page(spec->frameWidth, spec->frameHeight);
    font.DrawText(&page, c.text, {c.left, c.top, c.right, c.bottom}, c.align);
    const CCBitmap* pixels = page.GetOffscreenBitmap();
    CCRect ink{spec->frameWidth, spec->frameHeight, 0, 0};
    for (std::int32_t y = 0; y < pixels->Height(); ++y) {
        const std::uint8_t* row = pixels->Pixels() + y * pixels->RowBytes();
        for (std::int32_t x = 0; x < pixels->Width(); ++x) {
            if (row[x * 4] <= 230) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
            }
        }
    }
    return ink;
}

// One state of the page the player can bring about: its tab, effect and the settings that show
// and hide controls.
struct PageState {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> settings;  // tag, value, in this order
};

const std::vector<PageState>& States()
{
    static const std::vector<PageState> states = [] {
        std::vector<PageState> out;
        const char* sourceNames[] = {"no control", "pedal", "envelope", "midi"};
        for (std::int32_t source = 0; source < 4; ++source) {
            const std::string s = sourceNames[source];
            static std::vector<std::string> names;
            auto add = [&](const std::string& name, std::vector<std::pair<std::int32_t, std::int32_t>> settings) {
                names.push_back(name);
                out.push_back({names.back().c_str(), std::move(settings)});
            };
            names.reserve(64);
            add("gate", {{kCmdSelectTab, 0}, {kCmdSelectEffect, 0}});
            add("compressor, " + s, {{kCmdSelectEffect, 1}, {19, source == 2 ? 0 : source}});
            // LFO A square, LFO B trapezoid: the duty and the rise and fall captions show.
            add("LFO duo retriggered, " + s,
                {{kCmdSelectEffect, 2}, {23, source}, {43, 0}, {46, 1}, {48, 1}, {54, 2}, {65, 5}});
            add("LFO synced, " + s, {{kCmdSelectEffect, 2}, {23, source}, {43, 2}, {46, 1}, {54, 0}, {65, 2}});
            add("LFO alone, " + s, {{kCmdSelectEffect, 2}, {23, source}, {43, 0}, {46, 0}, {48, 0}});
            add("volume, " + s, {{kCmdSelectEffect, 3}, {27, source}, {74, 0}});
            add("volume toggled, " + s, {{kCmdSelectEffect, 3}, {27, source}, {74, 1}});
            add("limiter, " + s, {{kCmdSelectEffect, 4}, {31, source}});
        }
        out.push_back({"setlist", {{kCmdSelectTab, 1}, {111, 2}}});
        out.push_back({"setlist in demo mode", {{kCmdSelectTab, 1}, {111, 1}}});
        out.push_back({"midi", {{kCmdSelectTab, 2}}});
        out.push_back({"device", {{kCmdSelectTab, 3}, {88, 0}, {89, 1}}});
        out.push_back({"device with the preset bypass", {{kCmdSelectTab, 3}, {88, 2}, {89, 2}}});
        return out;
    }();
    return states;
}

// What an object covers of the page: its rect, but for a meter only from its bar on, since a
// meter's image leaves its left part clear for the scale that the curve frame draws there.
CCRect Covered(CCPageObject* o)
{
    CCRect r = o->GetRect();
    if (dynamic_cast<CCMeter*>(o) != nullptr) {
        const bool pedal = r.Width() == Find(kPedalMeterBackground)->frameWidth;
        r.left += pedal ? kPedalMeterBarLeft : kMeterBarLeft;
    }
    return r;
}

class PageArtworkTest : public PageTest {
protected:
    // Every object of the page that shows the image as its background.
    std::vector<CCPageObject*> Holders(ImageId id)
    {
        std::vector<CCPageObject*> out;
        CCBitmap* bitmap = GetBitmapManager()->GetBitmap(id, Find(id)->alpha);
        if (bitmap == nullptr) {
            return out;
        }
        if (Page().m_background == bitmap) {
            out.push_back(&Page());
        }
        for (CCPageObject* o : Descendants(&Page())) {
            if (o->m_background == bitmap) {
                out.push_back(o);
            }
        }
        GetBitmapManager()->Release(bitmap);
        return out;
    }
};

// A text the artwork draws into a background is never covered by a control or a label the page
// draws over that background at the same time, whatever the tab, the effect and its settings.
TEST_F(PageArtworkTest, NoControlCoversATextOfTheArtwork)
{
    // The captions, with the page's objects whose backgrounds they are drawn into.
    struct Placed {
        const Caption* caption;
        CCRect ink;
        std::vector<CCPageObject*> holders;
    };
    std::vector<Placed> placed;
    for (const Caption& c : kCaptions) {
        placed.push_back({&c, CaptionInk(c), Holders(c.image)});
    }
    // The lookup finds the panels' backgrounds where the page puts them.
    auto count = [&](ImageId id) { return Holders(id).size(); };
    ASSERT_EQ(count(kGatePanel), 1u);
    ASSERT_EQ(count(kLfoSubPanel), 2u);
    ASSERT_EQ(count(kDeviceBackground), 1u);
    ASSERT_EQ(count(kPageBackground), 1u);

    for (const PageState& state : States()) {
        SCOPED_TRACE(state.name);
        for (const auto& [tag, value] : state.settings) {
            Set(tag, value);
        }
        std::vector<CCPageObject*> drawn;
        for (CCPageObject* o : Descendants(&Page())) {
            if (dynamic_cast<CControl*>(o) != nullptr && dynamic_cast<CCPanel*>(o) == nullptr && SeenByUser(o)) {
                drawn.push_back(o);
            }
        }
        for (const Placed& p : placed) {
            for (CCPageObject* holder : p.holders) {
                if (!SeenByUser(holder)) {
                    continue;
                }
                const CCRect& origin = holder->GetRect();
                const CCRect ink{origin.left + p.ink.left, origin.top + p.ink.top, origin.left + p.ink.right,
                                 origin.top + p.ink.bottom};
                for (CCPageObject* o : drawn) {
                    const CCRect r = Covered(o);
                    EXPECT_FALSE(r.Intersects(ink))
                        << "\"" << p.caption->text << "\" (" << p.caption->names << ") in image " << p.caption->image
                        << " lies under id " << o->GetId() << " {" << r.left << "," << r.top << "," << r.right << ","
                        << r.bottom << "}";
                }
            }
        }
    }
}

}  // namespace
