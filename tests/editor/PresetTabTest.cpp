/*
 * Checks the editor page's preset tab: where its objects sit, what its menus list and how it
 * reacts to the user and the pedal. The layout and menu tests look controls up by tag and use
 * FindByRect where several objects share an id. The behaviour tests change the page through Set,
 * SetValue, clicks or direct calls such as SetLevelMeters and SetStatusIndicators, then read the
 * controls' fields or the simulated pedal. Where a result depends on an exchange with the pedal,
 * the timers run before it is checked.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "editor/CLFOWaveform.h"
#include "editor/CompressorCurve.h"
#include "editor/PageArtwork.h"
#include "platform/fake/FakeAlertHost.h"
#include "tests/editor/PageFixture.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCMeter.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCRadioButton.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CSimpleButton.h"

namespace {

using PresetTabTest = PageTest;
using PresetTabWithoutPedalTest = PageWithoutPedalTest;

// The first object of the page with the id whose rect is the given one, to tell apart objects
// that share an id (labels, displays).
CCPageObject* FindByRect(CCPageObject* root, std::int32_t id, const CCRect& rect)
{
    // Carries the search terms in and the result out. The lambda below captures nothing, so it
    // reaches them through the data pointer, and found stays null when nothing matches.
    struct Query {
        std::int32_t id;
        CCRect rect;
        CCPageObject* found = nullptr;
    } query{id, rect};
    root->ForEachDescendant(
        [](void* data, CCPageObject* o) {
            auto* q = static_cast<Query*>(data);
            if (o->GetId() == q->id && o->GetRect() == q->rect) {
                q->found = o;
                // Returning true ends the walk, which is what makes the result the first match
                // when several objects have the same id and rect.
                return true;
            }
            return false;
        },
        &query);
    return query.found;
}

TEST_F(PresetTabWithoutPedalTest, ControlsSitWhereThePageGeometryPutsThem)
{
    // Absolute: the tab panel lies at (24, 51), the effect panels at (34, 361), LFO A's sub-panel
    // at (189, 361) and LFO B's at (189, 477).
    struct Case {
        std::int32_t tag;
        CCRect rect;
    };
    // LFO B repeats LFO A's layout 116 px lower: tag 54 has its top at 417 and its counterpart 65
    // at 533, and likewise 60 at 457 and 71 at 573. Some tags share one rect on purpose, such as
    // 38 and 173 or 55 and 57, so moving one of such a pair means moving the other.
    const Case cases[] = {
        {8, {178, 81, 358, 97}},     {10, {539, 66, 605, 82}},    {11, {539, 86, 605, 102}},
        // gate
        {34, {215, 443, 247, 477}},  {35, {275, 443, 307, 477}},  {37, {395, 443, 427, 477}},
        // compressor: the layer-2 knob on the fixed one, layer 1 a row lower
        {21, {34, 403, 133, 419}},   {38, {186, 443, 218, 477}},  {173, {186, 443, 218, 477}},
        {122, {186, 491, 218, 525}}, {42, {426, 443, 458, 477}},  {126, {426, 491, 458, 525}},
        // LFO
        {25, {34, 403, 133, 419}},   {24, {57, 431, 89, 465}},    {43, {106, 497, 176, 513}},
        {45, {57, 497, 89, 531}},    {180, {57, 497, 89, 531}},   {129, {57, 545, 89, 579}},
        {44, {126, 545, 158, 579}},
        // LFO A, compact triples 44 px apart
        {54, {454, 417, 524, 433}},  {53, {454, 437, 490, 453}},  {188, {454, 437, 490, 453}},
        {137, {454, 457, 490, 473}}, {59, {229, 387, 261, 421}},  {143, {229, 431, 261, 465}},
        {58, {277, 387, 309, 421}},  {50, {325, 387, 357, 421}},  {51, {373, 387, 405, 421}},
        {57, {539, 387, 571, 421}},  {141, {539, 431, 571, 465}}, {55, {539, 387, 571, 421}},
        {56, {539, 431, 571, 465}},  {60, {366, 457, 402, 473}},
        // LFO B: its phase is p63
        {63, {373, 503, 405, 537}},  {65, {454, 533, 524, 549}},  {71, {366, 573, 402, 589}},
        {203, {539, 503, 571, 537}}, {67, {539, 547, 571, 581}},
        // volume
        {29, {34, 403, 133, 419}},   {73, {59, 560, 109, 576}},   {72, {226, 443, 258, 477}},
        {156, {226, 491, 258, 525}}, {76, {286, 443, 318, 477}},  {80, {526, 443, 558, 477}},
        {82, {526, 523, 558, 557}},  {210, {166, 491, 198, 525}}, {159, {166, 539, 198, 573}},
        {75, {166, 491, 198, 525}},  {81, {159, 560, 195, 576}},
        // limiter
        {33, {34, 403, 133, 419}},   {32, {57, 431, 89, 465}},    {83, {275, 443, 307, 477}},
        {218, {275, 443, 307, 477}}, {167, {275, 491, 307, 525}}, {168, {335, 491, 367, 525}},
    };
    for (const Case& c : cases) {
        CControl* control = Control(c.tag);
        ASSERT_NE(control, nullptr) << c.tag;
        EXPECT_EQ(control->GetRect(), c.rect) << c.tag;
    }

    struct Text {
        CCRect rect;
        const char* text;
    };
    const Text texts[] = {{{57, 66, 172, 131}, "F00"},
                          {{261, 102, 361, 118}, "discard changes"},
                          {{107, 484, 174, 496}, "tempo clock"},
                          {{114, 532, 167, 544}, "level (dB)"},
                          {{514, 497, 567, 509}, "midi"},
                          {{514, 510, 567, 522}, "sustain"}};
    for (const Text& t : texts) {
        // These labels share kTagDisplay, so the rect is what picks one out. A dynamic_cast of
        // null is null, so the assertion below catches a missing object as well as one of another
        // type.
        auto* label = dynamic_cast<CCStaticTextCtrl*>(FindByRect(&Page(), kTagDisplay, t.rect));
        ASSERT_NE(label, nullptr) << t.text;
        EXPECT_EQ(label->Text(), t.text);
    }
    // Labels end left of their controls.
    for (const char* text : {"MIDI out ch :", "expression ctrl :", "range :"}) {
        // Without this flag a caption that is missing or spelled differently would go unnoticed,
        // because the loop would end without comparing anything.
        bool found = false;
        for (CCPageObject* o : Descendants(Page().m_mainPanel)) {
            if (auto* label = dynamic_cast<CCStaticTextCtrl*>(o); label != nullptr && label->Text() == text) {
                // 529 leaves a gap of 10 px before the controls of this column, which start at 539
                // (tags 10 and 11).
                EXPECT_EQ(label->GetRect().right, 529) << text;
                found = true;
            }
        }
        EXPECT_TRUE(found) << text;
    }

    const CCRect panels[] = {Page().m_gatePanel->GetRect(), Page().m_compressorPanel->GetRect(),
                             Page().m_lfoPanel->GetRect(), Page().m_volumePanel->GetRect(),
                             Page().m_limiterPanel->GetRect()};
    // The five effect panels lie exactly on top of each other, since one of them shows at a time.
    // A panel with a different rect would make the area jump when the effect changes.
    for (const CCRect& r : panels) {
        EXPECT_EQ(r, (CCRect{34, 361, 605, 589}));
    }
    // Each sub-panel is 113 px high, and the second starts 116 px below the first, which leaves 3
    // px between them (474 to 477). The waveforms below keep the same distance, 362 to 478.
    EXPECT_EQ(Page().m_lfoSubPanels[0]->GetRect(), (CCRect{189, 361, 605, 474}));
    EXPECT_EQ(Page().m_lfoSubPanels[1]->GetRect(), (CCRect{189, 477, 605, 590}));
    EXPECT_EQ(Page().m_lfoWaveforms[0]->GetRect(), (CCRect{410, 362, 524, 413}));
    EXPECT_EQ(Page().m_lfoWaveforms[1]->GetRect(), (CCRect{410, 478, 524, 529}));
    EXPECT_EQ(Page().m_volumeCurveDisplay->GetRect(), (CCRect{34, 432, 154, 536}));
    EXPECT_EQ(Page().m_envelopeDisplay->GetRect(), (CCRect{280, 500, 499, 577}));
    EXPECT_EQ(Page().m_volumeCurveDisplay->m_mode, 2);
    EXPECT_EQ(Page().m_envelopeDisplay->m_mode, 1);
    EXPECT_EQ(Page().m_lfoWaveforms[1]->m_mode, 0);
    // LFO A and B have no knob for p52 and p62.
    EXPECT_EQ(Control(52), nullptr);
    EXPECT_EQ(Control(62), nullptr);
}

TEST_F(PresetTabWithoutPedalTest, ImagesOfTheTabAndThePanelsSitWhereThePageGeometryPutsThem)
{
    // Sizes from the artwork table: buttons 18x20 and 48x18, LED 12x12, value boxes 36x14, the
    // effect selector's members 112x46, switches 22x20.
    struct Case {
        std::int32_t tag;
        CCRect rect;
    };
    // The right and bottom edges follow from the image sizes: the next-preset button starts at
    // (36, 71) and is 18x20, so it ends at (54, 91). An image of another size therefore fails here
    // even when its origin has not moved.
    const Case controls[] = {
        {kCmdNextPreset, {36, 71, 54, 91}},      {kCmdPreviousPreset, {36, 97, 54, 117}},
        {kCmdStore, {178, 100, 226, 118}},       {kCmdDeletePreset, {228, 100, 276, 118}},
        {kCmdDiscardChanges, {367, 100, 415, 118}}, {12, {539, 106, 575, 120}},
        {13, {577, 106, 613, 120}},              {kCmdSelectEffect, {36, 311, 596, 357}},
        {47, {162, 386, 184, 406}},              {46, {162, 410, 184, 430}},
        {48, {162, 434, 184, 454}},              {49, {162, 458, 184, 478}},
        {74, {174, 431, 196, 451}},
    };
    for (const Case& c : controls) {
        ASSERT_NE(Control(c.tag), nullptr) << c.tag;
        EXPECT_EQ(Control(c.tag)->GetRect(), c.rect) << c.tag;
    }
    // The discard button takes clicks on its label too.
    EXPECT_EQ(Control(kCmdDiscardChanges)->m_hitRect, (CCRect{267, 100, 415, 118}));
    // Members are 112 px apart, with the switch 90 px and the source menu 10 px into each, and the
    // tags go up by four. For i = 2 the member starts at 260, switch 22 at 350 and source menu 23
    // at 270.
    for (std::int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto* selector = dynamic_cast<CCRadioButton*>(Control(kCmdSelectEffect));
        EXPECT_EQ(selector->m_members[static_cast<std::size_t>(i)]->GetRect(),
                  (CCRect{36 + 112 * i, 311, 148 + 112 * i, 357}));
        EXPECT_EQ(Control(14 + 4 * i)->GetRect(), (CCRect{126 + 112 * i, 323, 148 + 112 * i, 343}));
        // The source menus of this pattern start with the second effect, at tag 19.
        if (i > 0) {
            EXPECT_EQ(Control(15 + 4 * i)->GetRect(), (CCRect{46 + 112 * i, 330, 116 + 112 * i, 346}));
        }
    }

    struct Box {
        std::int32_t knob;
        CCRect rect;
    };
    // A value box starts 3 px left of its knob and overlaps its lower edge, by 4 px for most of
    // these and by 6 px for tags 24, 59, 143 and 203. Knob 34 ends at 477 and its box begins at
    // 473; knob 24 ends at 465 and its box begins at 459.
    const Box boxes[] = {{34, {212, 473, 248, 487}}, {37, {392, 473, 428, 487}}, {173, {183, 473, 219, 487}},
                         {122, {183, 521, 219, 535}}, {24, {54, 459, 90, 473}},  {45, {54, 527, 90, 541}},
                         {59, {226, 415, 262, 429}},  {143, {226, 459, 262, 473}}, {203, {536, 531, 572, 545}},
                         {75, {163, 521, 199, 535}},  {32, {54, 461, 90, 475}}};
    for (const Box& b : boxes) {
        // The box hangs on the knob itself rather than being found by a tag, so a knob built
        // without one stops the test here before the pointer is used.
        ASSERT_NE(Control(b.knob)->m_textCtrl, nullptr) << b.knob;
        EXPECT_EQ(Control(b.knob)->m_textCtrl->GetRect(), b.rect) << b.knob;
    }

    // The LFO's envelope and rate and the limiter's envelope have the second value-box image.
    const struct {
        std::int32_t knob;
        std::int32_t image;
    } images[] = {{24, artwork::kSmallValueBox}, {45, artwork::kSmallValueBox}, {129, artwork::kSmallValueBox},
                  {32, artwork::kSmallValueBox}, {44, artwork::kValueBox},      {59, artwork::kValueBox},
                  {50, artwork::kValueBox},      {63, artwork::kValueBox},      {203, artwork::kValueBox},
                  {34, artwork::kValueBox},      {83, artwork::kValueBox}};
    for (const auto& i : images) {
        // The comparison is by pointer, so it relies on the bitmap manager handing out the same
        // object for the same image id. The bitmap obtained here is given back right after the
        // check, which keeps gets and releases paired.
        CCBitmap* expected = GetBitmapManager()->GetBitmap(i.image, true);
        EXPECT_EQ(Control(i.knob)->m_textCtrl->m_background, expected) << i.knob;
        GetBitmapManager()->Release(expected);
    }

    EXPECT_EQ(Page().m_editedLed->GetRect(), (CCRect{368, 81, 380, 93}));
    EXPECT_NE(FindByRect(&Page(), kTagDisplay, CCRect{362, 65, 462, 81}), nullptr) << "the edited label";
    // The frame and the divider have no id of their own, so the rect alone identifies them and
    // finding something there is the whole check.
    EXPECT_NE(FindByRect(&Page(), kIdNone, CCRect{29, 137, 612, 307}), nullptr) << "the curve's frame";
    EXPECT_NE(FindByRect(&Page(), kIdNone, CCRect{24, 354, 617, 357}), nullptr) << "the divider";
    EXPECT_EQ(Page().m_compressorCurve->GetRect(), (CCRect{179, 139, 532, 269}));
    EXPECT_EQ(Page().m_levelMeter->GetRect(), (CCRect{56, 165, 86, 305}));
    EXPECT_EQ(Page().m_reductionMeterA->GetRect(), (CCRect{101, 165, 131, 305}));
    EXPECT_EQ(Page().m_reductionMeterB->GetRect(), (CCRect{143, 165, 173, 305}));
    EXPECT_EQ(Page().m_pedalMeter->GetRect(), (CCRect{549, 140, 609, 300}));
    EXPECT_EQ(Page().m_rateCaption->GetRect(), (CCRect{61, 485, 101, 497}));
    EXPECT_EQ(Page().m_volumeTogglePanel->GetRect(), (CCRect{155, 464, 213, 559}));
    EXPECT_EQ(Page().m_startCaptions[1]->GetRect(), (CCRect{323, 491, 363, 503}));
    EXPECT_EQ(Page().m_dutyCaptions[0]->GetRect(), (CCRect{526, 362, 586, 386}));
}

// What the controller menus list, from the MIDI controller names.
const std::map<std::int32_t, std::string> kControllerNames = {
    {0, "Bank Sel"},           {1, "Mod Wheel"},          {2, "Breath"},
    {4, "Foot Pedal"},         {5, "Porta.Time"},         {6, "Data Entry"},
    {7, "Volume"},             {8, "Balance"},            {10, "Pan"},
    {11, "Expression"},        {12, "FX Ctrl 1"},         {13, "FX Ctrl 2"},
    {16, "Slider 1"},          {17, "Slider 2"},          {18, "Slider 3"},
    {19, "Slider 4"},          {64, "Sustain Pedal"},     {65, "Portamento Pedal"},
    {66, "Sustenuto Pedal"},   {67, "Soft Pedal"},        {68, "Legato Pedal"},
    {69, "Hold 2 Pedal"},      {70, "Sound Variation"},   {71, "Sound Timbre"},
    {72, "Sound Release Time"}, {73, "Sound Attack Time"}, {74, "Sound Brightness"},
    {75, "Sound Control 6"},   {76, "Sound Control 7"},   {77, "Sound Control 8"},
    {78, "Sound Control 9"},   {79, "Sound Control 10"},  {80, "GP Button 1"},
    {81, "GP Button 2"},       {82, "GP Button 3"},       {83, "GP Button 4"},
    {84, "Portamento Ctrl"},   {91, "Effects Level"},     {92, "Tremulo Level"},
    {93, "Chorus Level"},      {94, "Celeste Level"},     {95, "Phaser Level"},
    {96, "Data Inc"},          {97, "Data Dec"},          {98, "NRPN (fine)"},
    {99, "NRPN (coarse)"},     {100, "RPN (fine)"},       {101, "RPN (coarse)"},
    {120, "All Snd Off"},      {121, "All Ctrl Off"},     {122, "Local on/off"},
    {123, "All Notes Off"},    {124, "Omni Off"},         {125, "Omni On"},
    {126, "Mono Mode"},        {127, "Poly Mode"},
};

TEST_F(PresetTabWithoutPedalTest, ControllerMenusListEveryControllerByNumberAndName)
{
    struct Case {
        std::int32_t tag;
        const char* first;  // null: no first item
        bool shortTexts;
    };
    // The menus fall into three kinds: one that can defer to "Global", four that list nothing but
    // controllers, and three that can be "Off". Of these, the "Off" menus alone carry short texts.
    const Case cases[] = {{11, "Global", false}, {21, nullptr, false}, {25, nullptr, false},
                          {29, nullptr, false},  {33, nullptr, false}, {60, "Off", true},
                          {71, "Off", true},     {81, "Off", true}};
    const char* const titles[] = {"14-bit controllers (Coarse)", "14-bit controllers (Fine)",
                                  "7-bit controllers (64 - 95)", "7-bit controllers (96 - 127)"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto* menu = dynamic_cast<CCMenuSelectorEx*>(Control(c.tag));
        ASSERT_NE(menu, nullptr);
        // A first item takes id 0 and pushes each controller's id up by one. Controller 7
        // therefore has id 8 in menu 11 but id 7 in menu 21, and code that turns an id back into a
        // controller number has to know which kind of menu it came from.
        const std::size_t offset = c.first != nullptr ? 1 : 0;
        ASSERT_EQ(menu->m_items.size(), 4 + offset);
        if (c.first != nullptr) {
            EXPECT_EQ(menu->m_items[0].menuText, c.first);
            EXPECT_EQ(menu->m_items[0].id, 0);
            EXPECT_EQ(menu->m_items[0].subMenu, nullptr);
        }
        // Each group holds 32 controllers in order, so item k of group g is controller 32 * g + k:
        // the first item of the third group is 64, "Sustain Pedal".
        for (std::size_t g = 0; g < 4; ++g) {
            const MenuItemEx& group = menu->m_items[offset + g];
            EXPECT_EQ(group.menuText, titles[g]);
            ASSERT_NE(group.subMenu, nullptr);
            ASSERT_EQ(group.subMenu->m_items.size(), 32u);
            for (std::size_t k = 0; k < 32; ++k) {
                const auto controller = static_cast<std::int32_t>(32 * g + k);
                const MenuItemEx& item = group.subMenu->m_items[k];
                // Controllers 32 to 63 are the fine halves of 0 to 31 and take their names.
                const auto name = kControllerNames.find(controller >= 32 && controller < 64 ? controller - 32 : controller);
                // A number without an entry in kControllerNames is still listed, as "(undefined)".
                // Leaving it out would shift the items after it and break the 32 to a group.
                const std::string expected =
                    std::to_string(controller) + ":" + (name != kControllerNames.end() ? name->second : "(undefined)");
                EXPECT_EQ(item.menuText, expected);
                EXPECT_EQ(item.id, controller + static_cast<std::int32_t>(offset));
                EXPECT_EQ(item.shortText, c.shortTexts ? std::to_string(controller) : std::string());
            }
        }
    }
    auto* p11 = dynamic_cast<CCMenuSelectorEx*>(Control(11));
    // FindText takes an item id, not a controller number, hence the shift by one in this menu: id
    // 8 is controller 7, and id 40 is controller 39, the fine half of 7 with the same name.
    EXPECT_STREQ(p11->FindText(8, false), "7:Volume");
    EXPECT_STREQ(p11->FindText(4, false), "3:(undefined)");
    EXPECT_STREQ(p11->FindText(33, false), "32:Bank Sel");
    EXPECT_STREQ(p11->FindText(40, false), "39:Volume");
    EXPECT_STREQ(p11->FindText(1, false), "0:Bank Sel");
    EXPECT_STREQ(p11->FindText(128, false), "127:Poly Mode");
    auto* p21 = dynamic_cast<CCMenuSelectorEx*>(Control(21));
    EXPECT_STREQ(p21->FindText(0, false), "0:Bank Sel");
    EXPECT_STREQ(p21->FindText(127, false), "127:Poly Mode");
    // With true as its second argument FindText gives the short text, the bare number without the
    // name: id 8 of an "Off" menu is controller 7.
    EXPECT_STREQ(dynamic_cast<CCMenuSelectorEx*>(Control(60))->FindText(8, true), "7");
}

TEST_F(PresetTabWithoutPedalTest, MenusOfThePresetMidiSettingsAndTheEffectSelectorHoldTheirItems)
{
    auto* channel = dynamic_cast<CCMenuSelector*>(Control(10));
    ASSERT_NE(channel, nullptr);
    // "Global" comes first and the 16 MIDI channels follow, so an item's index is the channel
    // number itself.
    ASSERT_EQ(channel->m_items.size(), 17u);
    EXPECT_EQ(channel->m_items[0], "Global");
    EXPECT_EQ(channel->m_items[16], "16");

    struct Source {
        std::int32_t tag;
        std::vector<std::pair<std::string, std::int32_t>> items;
    };
    // The ids name the source and not its place in the menu: the compressor's menu, tag 19, has no
    // "Envelope", yet "MIDI" keeps id 3 there. Numbering the items by position would turn its MIDI
    // choice into 2, the id of the envelope elsewhere.
    const Source sources[] = {
        {19, {{"No control", 0}, {"Pedal", 1}, {"MIDI", 3}}},
        {23, {{"No control", 0}, {"Pedal", 1}, {"Envelope", 2}, {"MIDI", 3}}},
        {27, {{"No control", 0}, {"Pedal", 1}, {"Envelope", 2}, {"MIDI", 3}}},
        {31, {{"No control", 0}, {"Pedal", 1}, {"Envelope", 2}, {"MIDI", 3}}},
    };
    for (const Source& s : sources) {
        auto* menu = dynamic_cast<CCMenuSelectorEx*>(Control(s.tag));
        ASSERT_NE(menu, nullptr) << s.tag;
        // Gathering text and id in pairs lets a single comparison cover the number of items, their
        // order and both values.
        std::vector<std::pair<std::string, std::int32_t>> items;
        for (const MenuItemEx& item : menu->m_items) {
            items.emplace_back(item.menuText, item.id);
        }
        EXPECT_EQ(items, s.items) << s.tag;
    }
    auto* clock = dynamic_cast<CCMenuSelector*>(Control(43));
    EXPECT_EQ(clock->m_items, (std::vector<std::string>{"Tempo", "Tap tempo", "MIDI sync"}));
    auto* wave = dynamic_cast<CCMenuSelector*>(Control(65));
    EXPECT_EQ(wave->m_items, (std::vector<std::string>{"Sine", "Triangle", "Square", "Saw up", "Saw dn", "Trapezoid",
                                                       "Random", "Classic"}));
    EXPECT_EQ(dynamic_cast<CCMenuSelector*>(Control(73))->m_items.size(), 37u);
}

TEST_F(PresetTabWithoutPedalTest, TheEffectSelectorShowsOneEffectPanelAndKeepsEverySwitchAndSourceMenu)
{
    auto* selector = dynamic_cast<CCRadioButton*>(Page().FindById(kCmdSelectEffect, true));
    ASSERT_NE(selector, nullptr);
    // The cast turns the editor's pointer into one to its CCPageObject base, the type the listener
    // is compared as.
    EXPECT_EQ(selector->m_listener, static_cast<CCPageObject*>(editor.get()));
    ASSERT_EQ(selector->m_members.size(), 5u);
    CCPanel* const panels[] = {Page().m_gatePanel, Page().m_compressorPanel, Page().m_lfoPanel, Page().m_volumePanel,
                               Page().m_limiterPanel};
    // The five on switches come first, then the four source menus. They must stay within reach
    // whichever effect is shown.
    const std::int32_t selectorControls[] = {14, 18, 22, 26, 30, 19, 23, 27, 31};
    // The order jumps back and forth and returns to the first effect, so a panel that fails to
    // hide after having been shown is caught.
    for (const std::int32_t effect : {0, 3, 1, 4, 2, 0}) {
        SCOPED_TRACE(effect);
        // Notifying the listener is part of this call, as in a click, and the panels follow from
        // it. The mask checked next has one bit for each effect: effect 3 gives 1 << 3 = 8.
        selector->SetValue(effect, true, true, false);
        // The effect panels' container: the preset tab panel (m_tabPanel is the last tab built).
        EXPECT_EQ(Page().m_gatePanel->GetParent()->m_groupMask, 1 << effect);
        for (std::int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(SeenByUser(panels[i]), i == effect) << i;
        }
        for (const std::int32_t tag : selectorControls) {
            EXPECT_TRUE(SeenByUser(Control(tag))) << tag;
            // A switch or menu is the child of a selector member, and the member is the child of
            // the selector. Because they hang there and not in an effect panel, hiding a panel
            // leaves them visible.
            EXPECT_EQ(Control(tag)->GetParent()->GetParent(), selector) << tag;
        }
    }
}

TEST_F(PresetTabTest, ClicksChooseTheEffectSwitchItAndDiscardFromTheLabel)
{
    CCPanel* const panels[] = {Page().m_gatePanel, Page().m_compressorPanel, Page().m_lfoPanel, Page().m_volumePanel,
                               Page().m_limiterPanel};
    // The compressor comes last so that it is the selected effect when the LFO's switch is clicked
    // below. A click that also changed the selection would then show as 2 instead of 1.
    for (const std::int32_t effect : {2, 4, 0, 3, 1}) {
        // The point lies 40 px into the member and at y = 316, above the switch (top 323) and the
        // source menu (top 330), so the member itself gets the click. For effect 2 that is x = 36
        // + 224 + 40 = 300.
        Click(36 + 112 * effect + 40, 316);
        EXPECT_EQ(Control(kCmdSelectEffect)->GetValue(), effect);
        for (std::int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(SeenByUser(panels[i]), i == effect) << effect << ": " << i;
        }
    }
    // The on switch inside a member takes its own click; the selection stays.
    const sim::ParameterSlot lfoOn{5, 2, 0, 0};
    // The switch has to start off, or the value of 1 after the click would prove nothing.
    ASSERT_EQ(pedal->Parameter(lfoOn).value, 0);
    const CCPoint lfoSwitch = Centre(Control(22));
    Click(lfoSwitch.x, lfoSwitch.y);
    EXPECT_EQ(pedal->Parameter(lfoOn).value, 1);
    EXPECT_EQ(Control(kCmdSelectEffect)->GetValue(), 1);

    // Edited on the pedal, discarded by a click on the words beside the button.
    pedal->TurnKnob({6, 0, 0, 0}, 12);
    // The knob was turned on the pedal's side, so the editor learns of the edit when it next
    // polls. Without this tick the discard button would still be disabled and the click below
    // would have no effect.
    timers.RunFor(kEditorTickMs);
    ASSERT_TRUE(pedal->IsEdited());
    ASSERT_NE(Page().m_discardButton->m_enabled, 0);
    // Discarding asks a question first, so the fake host has to exist before the click in order to
    // receive it.
    platform::FakeAlertHost alerts;
    // x = 300 is on the words: the button's image begins at 367, but its hit rect reaches left to
    // 267.
    Click(300, 108);
    // Gives the discard time to reach the pedal, whose own edited state is checked below.
    timers.RunFor(200);
    EXPECT_EQ(alerts.Calls().size(), 1u) << "the question before the discard";
    EXPECT_FALSE(pedal->IsEdited());
}

TEST_F(PresetTabTest, MetersAndTheEditedLedShowWhatThePedalReports)
{
    auto* level = dynamic_cast<CCMeter*>(Page().m_levelMeter);
    ASSERT_NE(level, nullptr);
    // Levels count 128 steps to a decibel, as -2560 stands for -20 dB in the curve marker test, so
    // the meter runs from -70 dB to +20 dB.
    EXPECT_EQ(level->GetMin(), -8960);
    EXPECT_EQ(level->GetMax(), 2560);
    EXPECT_EQ(level->m_horizontal, 0);
    const CCMeter* reductionA = dynamic_cast<CCMeter*>(Page().m_reductionMeterA);
    const CCMeter* reductionB = dynamic_cast<CCMeter*>(Page().m_reductionMeterB);
    EXPECT_EQ(reductionA->m_fillDirection, 1);
    EXPECT_EQ(reductionB->m_fillDirection, 1);

    struct Case {
        std::uint8_t pedal, reductionA, reductionB;
        std::int16_t level;
        std::int32_t shownLevel;
    };
    // The first and last rows go past the meters' ends. A level of -12800 stops at -8960 and 4000
    // at 2560, while reductions of 250 and 200 both stop at 192, which is 48 dB in quarter
    // decibels. The pedal reading uses its full range of 0 to 255 and is not cut.
    const Case cases[] = {{0, 0, 0, -12800, -8960}, {128, 40, 7, -1000, -1000}, {255, 192, 192, 2560, 2560},
                          {255, 250, 200, 4000, 2560}};
    for (const Case& c : cases) {
        Page().SetLevelMeters(c.pedal, 0, c.reductionA, c.reductionB, c.level, 0);
        EXPECT_EQ(Page().m_pedalMeter->GetValue(), c.pedal);
        EXPECT_EQ(Page().m_reductionMeterA->GetValue(), std::min<std::int32_t>(c.reductionA, 192));
        EXPECT_EQ(Page().m_reductionMeterB->GetValue(), std::min<std::int32_t>(c.reductionB, 192));
        EXPECT_EQ(level->GetValue(), c.shownLevel);
    }
    // The LED is lit first and then cleared, so one that ignores the second report is caught too.
    for (const std::uint8_t edited : {1, 0}) {
        Page().SetStatusIndicators(1, 0, 0, edited);
        EXPECT_EQ(Page().m_editedLed->GetValue(), edited);
    }
}

TEST_F(PresetTabWithoutPedalTest, TheCurveMarkerAndTheControllerPositionReachTheTabsCurve)
{
    CompressorCurve* curve = Page().m_compressorCurve;
    // -20 dB in, 3 dB of reduction (8 and 4 quarter decibels).
    Page().SetLevelMeters(0, 0, 8, 4, -2560, 0);
    // The two reductions add up: (8 + 4) / 4 = 3 dB, which puts the output at -20 - 3 = -23 dB.
    // Adding 0.5 before the cut to an integer rounds to the nearest pixel, and the marker must
    // round the same way to match.
    EXPECT_EQ(curve->m_markerPos, (CCPoint{static_cast<std::int32_t>(curve->X(-20.0f) + 0.5f),
                                           static_cast<std::int32_t>(curve->Y(-23.0f) + 0.5f)}));
    // The controller moves the morph only while the compressor and its source are on.
    Page().SetLevelMeters(0, 128, 0, 0, 0, 0);
    EXPECT_EQ(curve->m_position, 0);
    // Turns the compressor on and gives it the pedal as its source. The same reading that left the
    // position at 0 above must now move it.
    Set(18, 1);
    Set(19, kSourcePedal);
    Page().SetLevelMeters(0, 128, 0, 0, 0, 0);
    // The reading is scaled by 256: 128 * 256 = 32768. The highest reading, 255, would give 65280
    // that way, but the check below wants 0xFFFF, so that a fully pressed controller reaches the
    // end of the morph.
    EXPECT_EQ(curve->m_position, 32768);
    Page().SetLevelMeters(0, 255, 0, 0, 0, 0);
    EXPECT_EQ(curve->m_position, 0xFFFF);
}

TEST_F(PresetTabWithoutPedalTest, DeleteAndDiscardFollowThePresetTheEditsAndTheLock)
{
    CControl* remove = Page().m_deleteButton;
    CControl* discard = Page().m_discardButton;
    ASSERT_EQ(remove, Control(kCmdDeletePreset));
    ASSERT_EQ(discard, Control(kCmdDiscardChanges));
    struct Case {
        std::int32_t preset;
        std::uint8_t edited;
        bool deletable;
    };
    // Whether a preset can be deleted depends on its number alone: 99 and 100 sit on either side
    // of the border between factory and user presets. The edited flag varies independently, which
    // shows that it decides about discarding and not about deleting.
    const Case cases[] = {{50, 0, false}, {142, 1, true}, {99, 1, false}, {100, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        Set(8, c.preset);
        Page().SetStatusIndicators(1, 0, 0, c.edited);
        EXPECT_EQ(remove->m_enabled != 0, c.deletable);
        EXPECT_EQ(discard->m_enabled, c.edited);
        // The lock overrides both conditions, so the buttons go dark even for an edited user
        // preset such as 142.
        Page().SetLocked(1);
        EXPECT_EQ(remove->m_enabled, 0);
        EXPECT_EQ(discard->m_enabled, 0);
        // Edited again while locked: discard waits for the unlock.
        Page().SetStatusIndicators(1, 0, 0, 1);
        EXPECT_EQ(discard->m_enabled, 0);
        // Puts the edited state back while the page is still locked. The unlock has to work out
        // both buttons from the current state; restoring what was enabled before the lock would
        // miss changes reported in between.
        Page().SetStatusIndicators(1, 0, 0, c.edited);
        Page().SetLocked(0);
        EXPECT_EQ(remove->m_enabled != 0, c.deletable);
        EXPECT_EQ(discard->m_enabled, c.edited);
    }
}

// The preset menu starts at 0, the pedal's first factory preset: a pedal read there changes
// nothing the page could react to, and its preset must still be shown as one that cannot go.
TEST_F(PresetTabTest, APedalReadOnItsFirstFactoryPresetOffersNoDelete)
{
    // These two checks pin down the situation: the pedal has been read and stands on preset 0, the
    // value the menu already had, so no change of the menu's value could have updated the button.
    ASSERT_EQ(pedal->CurrentPresetByte(), 0);
    ASSERT_TRUE(editor->m_process->m_connected);
    EXPECT_EQ(Control(8)->GetValue(), 0);
    EXPECT_EQ(Page().m_presetNumberText->Text(), "F00");
    EXPECT_EQ(Page().m_deleteButton->m_enabled, 0);
    EXPECT_EQ(Page().m_deleteButton->m_alpha, 190) << "drawn as the page draws its disabled controls";
    // A user preset chosen from the menu can go; back on the first factory preset it cannot.
    Set(8, 105);
    timers.RunFor(200);
    EXPECT_NE(Page().m_deleteButton->m_enabled, 0);
    // This time the menu really changes its value, from 105 to 0, so the button is updated by
    // another route than after the first read, and both must agree.
    Set(8, 0);
    timers.RunFor(200);
    EXPECT_EQ(Page().m_deleteButton->m_enabled, 0);
    EXPECT_EQ(Page().m_presetNumberText->Text(), "F00");
}

TEST_F(PresetTabWithoutPedalTest, TheStoreDialogProposesTheCurrentUserPresetOrTheFirstUserSlot)
{
    // A user preset, 100 and up, proposes itself, while a factory preset cannot be stored over and
    // proposes 100: 50 gives 100 and 142 gives 142.
    const struct {
        std::int32_t preset;
        std::int32_t proposed;
    } cases[] = {{50, 100}, {142, 142}, {0, 100}, {199, 199}};
    for (const auto& c : cases) {
        Set(8, c.preset);
        // The dialog is created without being shown, and the test owns it. It is deleted at the
        // end of each round, so each case gets a new one built for the preset just set.
        CCModalPanel* dialog = Page().CreateStorePresetDialog(editor->m_process);
        ASSERT_NE(dialog, nullptr);
        auto* slot = dynamic_cast<CControl*>(dialog->FindById(3, true));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->GetValue(), c.proposed) << c.preset;
        delete dialog;
    }
}

TEST_F(PresetTabWithoutPedalTest, BeforeAnyReadTheLevelMeterRestsAtItsFloor)
{
    // Zero would be the wrong resting value: it means 0 dB and lies more than three quarters of
    // the way up the range, so the meter would show a loud signal with no pedal there.
    EXPECT_EQ(Page().m_levelMeter->GetValue(), -8960);
    EXPECT_EQ(Page().m_presetMenu->m_defaultNotify, 1);
}

}  // namespace
