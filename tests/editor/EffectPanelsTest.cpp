#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/CBackPage.h"
#include "tests/editor/PageFixture.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCTextCtrl.h"

namespace {

using Tags = std::set<std::int32_t>;

// The settings that decide what the source-controlled panels show.
struct State {
    std::int32_t source = 0;  // of the panel's effect
    std::int32_t clock = 0;   // p43
    std::int32_t duo = 0;     // p46
    std::int32_t retrigger = 0;
    std::int32_t waveA = 0;  // p54
    std::int32_t waveB = 0;  // p65
    std::int32_t fast = 0;   // p47
    std::int32_t toggle = 0;  // p74
};

struct VisibilityCase {
    const char* name;
    State state;
    Tags drawn;
};

// Overlaps the page's geometry makes on purpose or leaves: the layer-1 copy of the toggle level
// (159, below its frame) reaches into the "midi" menu p81 under it.
bool OverlapIsKnown(std::int32_t a, std::int32_t b)
{
    const std::pair<std::int32_t, std::int32_t> known[] = {{159, 81}};
    for (const auto& [x, y] : known) {
        if ((a == x && b == y) || (a == y && b == x)) {
            return true;
        }
    }
    return false;
}

class EffectPanelsTest : public PageTest {
protected:
    void Apply(std::int32_t sourceTag, const State& s)
    {
        // Values a pedal may report beyond the menu's items.
        if (CControl* source = Control(sourceTag)) {
            source->SetRange(0, 5);
        }
        Set(sourceTag, s.source);
        Set(43, s.clock);
        Set(46, s.duo);
        Set(48, s.retrigger);
        Set(54, s.waveA);
        Set(65, s.waveB);
        Set(47, s.fast);
        Set(74, s.toggle);
    }

    // No two controls a panel shows lie on each other, and nothing leaves its panel.
    void ExpectTidyPanels()
    {
        for (CCPanel* panel : {Page().m_gatePanel, Page().m_compressorPanel, Page().m_lfoPanel, Page().m_volumePanel,
                               Page().m_limiterPanel}) {
            std::vector<CCPageObject*> shown;
            for (CCPageObject* o : Descendants(panel)) {
                // LFO B's sub-panel ends 1 px below the panel; the divider between the sub-panels is
                // the tab's divider image, wider than the panel and drawn clipped to it.
                const CCRect& r = o->GetRect();
                const bool lowerSubPanel = o == Page().m_lfoSubPanels[1] || o->GetParent() == Page().m_lfoSubPanels[1];
                const bool lfoDivider = o->GetParent() == Page().m_lfoPanel && r.top == panel->GetRect().top + 113;
                if (!lfoDivider && (!lowerSubPanel || dynamic_cast<CCPanel*>(o) == nullptr)) {
                    EXPECT_TRUE(panel->GetRect().Intersection(r) == r || r.IsEmpty())
                        << "id " << o->GetId() << " leaves its panel " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
                }
                if (IsWorkingControl(o) && ShownIn(o, panel) && !r.IsEmpty()) {
                    shown.push_back(o);
                }
            }
            for (std::size_t i = 0; i < shown.size(); ++i) {
                for (std::size_t k = i + 1; k < shown.size(); ++k) {
                    if (!shown[i]->GetRect().Intersects(shown[k]->GetRect())) {
                        continue;
                    }
                    // A knob and its own value box are one control.
                    const auto* box = dynamic_cast<CCTextCtrl*>(shown[k]);
                    const std::int32_t a = Owner(shown[i]);
                    const std::int32_t b = Owner(shown[k]);
                    if (a == b || (box != nullptr && box->m_ownerControl == shown[i]) || OverlapIsKnown(a, b)) {
                        continue;
                    }
                    ADD_FAILURE() << a << " and " << b << " overlap";
                }
            }
        }
    }

    // A value box stands for its knob.
    static std::int32_t Owner(CCPageObject* o)
    {
        if (auto* box = dynamic_cast<CCTextCtrl*>(o); box != nullptr && box->m_ownerControl != nullptr) {
            return box->m_ownerControl->GetId();
        }
        return o->GetId();
    }

    void Run(std::int32_t sourceTag, CCPageObject* panel, const std::vector<VisibilityCase>& cases)
    {
        for (const VisibilityCase& c : cases) {
            SCOPED_TRACE(c.name);
            Apply(sourceTag, c.state);
            const Tags drawn = DrawnTags(panel);
            EXPECT_EQ(drawn, c.drawn) << "shows " << Describe(drawn) << "instead of " << Describe(c.drawn);
            ExpectTidyPanels();
        }
    }
};

class EffectPanelsWithoutPedalTest : public EffectPanelsTest {
protected:
    bool WithPedal() const override { return false; }
};

// The LFO with both sub-panels; the pedal reports the rate, the rate multipliers, duty, smoothing
// and depth as layered, as a page without a pedal assumes of every parameter.
const std::vector<VisibilityCase> kLfoCases = {
    {"no control, tempo", {0, 0, 0, 0, 0, 0, 0, 0}, {43, 44, 45, 46, 47, 48, 49, 53, 54, 58, 59, 60}},
    {"pedal", {1, 0, 0, 0, 0, 0, 0, 0}, {43, 44, 46, 47, 48, 49, 129, 180, 54, 60, 137, 188, 142, 193, 143, 194}},
    {"envelope", {2, 0, 0, 0, 0, 0, 0, 0}, {24, 43, 44, 46, 47, 48, 49, 129, 180, 54, 60, 137, 188, 142, 193, 143, 194}},
    {"MIDI", {3, 0, 0, 0, 0, 0, 0, 0}, {25, 43, 44, 46, 47, 48, 49, 129, 180, 54, 60, 137, 188, 142, 193, 143, 194}},
    {"another source", {5, 0, 0, 0, 0, 0, 0, 0}, {43, 44, 46, 47, 48, 49, 129, 180, 54, 60, 137, 188, 142, 193, 143, 194}},
    {"tap tempo: no rate", {0, 1, 0, 0, 0, 0, 0, 0}, {43, 44, 46, 47, 48, 49, 53, 54, 58, 59, 60}},
    {"tap tempo under a source", {1, 1, 0, 0, 0, 0, 0, 0}, {43, 44, 46, 47, 48, 49, 54, 60, 137, 188, 142, 193, 143, 194}},
    {"MIDI sync: phase, no retrigger", {0, 2, 0, 0, 0, 0, 0, 0}, {43, 44, 46, 47, 49, 51, 53, 54, 58, 59, 60}},
    {"MIDI sync ignores retrigger", {0, 2, 0, 1, 0, 0, 0, 0}, {43, 44, 46, 47, 49, 51, 53, 54, 58, 59, 60}},
    {"retrigger: start and phase", {0, 0, 0, 1, 0, 0, 0, 0}, {43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 54, 58, 59, 60}},
    {"square: duty", {0, 0, 0, 0, 2, 0, 0, 0}, {43, 44, 45, 46, 47, 48, 49, 53, 54, 57, 58, 59, 60}},
    {"classic: duty", {0, 0, 0, 0, 7, 0, 0, 0}, {43, 44, 45, 46, 47, 48, 49, 53, 54, 57, 58, 59, 60}},
    {"square under a source: duty's ends", {1, 0, 0, 0, 2, 0, 0, 0},
     {43, 44, 46, 47, 48, 49, 129, 180, 54, 60, 137, 188, 142, 193, 143, 194, 141, 192}},
    {"trapezoid: rise and fall", {0, 0, 0, 0, 5, 0, 0, 0}, {43, 44, 45, 46, 47, 48, 49, 53, 54, 55, 56, 58, 59, 60}},
    {"trapezoid under a source", {3, 0, 0, 0, 5, 0, 0, 0},
     {25, 43, 44, 46, 47, 48, 49, 129, 180, 54, 55, 56, 60, 137, 188, 142, 193, 143, 194}},
    {"duo: LFO B", {0, 0, 1, 0, 0, 0, 0, 0},
     {43, 44, 45, 46, 47, 48, 49, 53, 54, 58, 59, 60, 63, 64, 65, 69, 70, 71}},
    {"duo under a source", {1, 0, 1, 0, 0, 0, 0, 0},
     {43, 44, 46, 47, 48, 49, 129, 180, 54, 60, 137, 188, 142, 193, 143, 194, 63, 65, 71, 148, 199, 153, 204, 154,
      205}},
    {"duo, retrigger, B trapezoid, A square", {0, 0, 1, 1, 2, 5, 0, 0},
     {43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 54, 57, 58, 59, 60, 61, 63, 64, 65, 66, 67, 69, 70, 71}},
    {"duo, B classic under a source", {3, 0, 1, 0, 0, 7, 0, 0},
     {25, 43, 44, 46, 47, 48, 49, 129, 180, 54, 60, 137, 188, 142, 193, 143, 194, 63, 65, 71, 148, 199, 153, 204, 154,
      205, 152, 203}},
    {"fast changes no visibility", {0, 0, 0, 0, 0, 0, 1, 0}, {43, 44, 45, 46, 47, 48, 49, 53, 54, 58, 59, 60}},
    {"back to no control", {0, 0, 0, 0, 0, 0, 0, 0}, {43, 44, 45, 46, 47, 48, 49, 53, 54, 58, 59, 60}},
};

// The volume panel: the toggle level p75 (layered) and its copies share a place with the pedal
// and MIDI sources, where they give way to it while the toggle is on.
const std::vector<VisibilityCase> kVolumeCases = {
    {"no control", {0}, {72, 73, 81}},
    {"no control, toggle on", {0, 0, 0, 0, 0, 0, 0, 1}, {72, 73, 75, 81}},
    {"pedal", {1}, {73, 74, 81, 156, 159, 207, 210}},
    {"pedal, toggle on: its copies give way", {1, 0, 0, 0, 0, 0, 0, 1}, {73, 74, 75, 81, 156, 207}},
    {"envelope", {2}, {73, 76, 77, 78, 79, 80, 81, 82, 156, 159, 207, 210}},
    {"envelope, toggle on: the copies stay", {2, 0, 0, 0, 0, 0, 0, 1}, {73, 76, 77, 78, 79, 80, 81, 82, 156, 159, 207, 210}},
    {"MIDI", {3}, {29, 73, 74, 81, 156, 159, 207, 210}},
    {"MIDI, toggle on", {3, 0, 0, 0, 0, 0, 0, 1}, {29, 73, 74, 75, 81, 156, 207}},
    {"another source, toggle on", {5, 0, 0, 0, 0, 0, 0, 1}, {73, 81, 156, 159, 207, 210}},
};

TEST_F(EffectPanelsWithoutPedalTest, BeforeAnyReadThePanelsShowTheirFixedValuesAndNoDependents)
{
    EXPECT_EQ(DrawnTags(Page().m_gatePanel), (Tags{34, 35, 36, 37}));
    EXPECT_EQ(DrawnTags(Page().m_compressorPanel), (Tags{38, 39, 40, 41, 42}));
    EXPECT_EQ(DrawnTags(Page().m_lfoPanel), (Tags{43, 44, 45, 46, 47, 48, 49, 53, 54, 58, 59, 60}));
    EXPECT_EQ(DrawnTags(Page().m_volumePanel), (Tags{72, 73, 81}));
    EXPECT_EQ(DrawnTags(Page().m_limiterPanel), (Tags{83, 84}));
    // Both LFO sub-panels already show the "No control" layer, and LFO B waits for duo.
    for (CCPanel* sub : Page().m_lfoSubPanels) {
        EXPECT_EQ(sub->m_groupMask, kGroupFixedValue);
    }
    EXPECT_FALSE(Page().m_lfoSubPanels[1]->IsVisibleAndShown());
    ExpectTidyPanels();
}

TEST_F(EffectPanelsWithoutPedalTest, TheLfoShowsWhatItsSourceClockSwitchesAndWavesAskFor)
{
    Run(23, Page().m_lfoPanel, kLfoCases);
}

TEST_F(EffectPanelsTest, TheLfoShowsTheSameOnceThePedalIsRead)
{
    ASSERT_TRUE(editor->m_process->m_connected);
    Run(23, Page().m_lfoPanel, kLfoCases);
}

TEST_F(EffectPanelsWithoutPedalTest, TheVolumeShowsItsSourceAndToggleLayers)
{
    Run(27, Page().m_volumePanel, kVolumeCases);
}

TEST_F(EffectPanelsTest, TheVolumeShowsTheSameOnceThePedalIsRead)
{
    Run(27, Page().m_volumePanel, kVolumeCases);
}

TEST_F(EffectPanelsTest, CompressorAndLimiterShowEndValuesOnlyForWhatThePedalLayers)
{
    // The pedal layers the compressor's strength and threshold and the limiter's threshold; the
    // other parameters keep their one knob under every source.
    Run(19, Page().m_compressorPanel,
        {{"no control", {0}, {38, 39, 40, 41, 42}},
         {"pedal", {1}, {40, 41, 42, 122, 123, 173, 174}},
         {"MIDI", {3}, {21, 40, 41, 42, 122, 123, 173, 174}},
         {"another source", {5}, {40, 41, 42, 122, 123, 173, 174}}});
    Run(31, Page().m_limiterPanel,
        {{"no control", {0}, {83, 84}},
         {"pedal", {1}, {84, 167, 218}},
         {"envelope", {2}, {32, 84, 167, 218}},
         {"MIDI", {3}, {33, 84, 167, 218}},
         {"another source", {5}, {84, 167, 218}}});
    EXPECT_EQ(DrawnTags(Page().m_gatePanel), (Tags{34, 35, 36, 37}));
}

TEST_F(EffectPanelsWithoutPedalTest, WithoutAPedalEveryParameterCountsAsLayered)
{
    Run(19, Page().m_compressorPanel,
        {{"no control", {0}, {38, 39, 40, 41, 42}},
         {"pedal", {1}, {122, 123, 124, 125, 126, 173, 174, 175, 176, 177}},
         {"MIDI", {3}, {21, 122, 123, 124, 125, 126, 173, 174, 175, 176, 177}}});
    Run(31, Page().m_limiterPanel, {{"envelope", {2}, {32, 167, 168, 218, 219}}});
}

}  // namespace
