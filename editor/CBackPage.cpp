/*
 * Builds the editor window's page as one tree of panels and controls, and holds the factories and
 * tree visitors that work on it. The constructor makes only fonts and text styles, because the
 * factories used by Build measure and draw with them. Build then lays the frame, lets the tab
 * builders fill the main panel, and ends with walks over the finished tree that set overlap checks
 * and styling. Group bits given to objects at creation let a panel's mask choose which of them
 * show. The page owns the shared fonts, and its objects only borrow them.
 */
#include "editor/CBackPage.h"

#include <cstdio>
#include <memory>

#include "editor/CCEditor.h"
#include "editor/CPrefs.h"
#include "editor/PageArtwork.h"
#include "pedal/PageTags.h"
#include "pedal/ParameterAddress.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/CCIndicator.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCPotControl.h"
#include "toolkit/CCSimpleProgress.h"
#include "toolkit/CCSimpleRadioButton.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CSimpleButton.h"
#include "toolkit/EmbeddedFonts.h"
#include "toolkit/Toolkit.h"

using namespace artwork;

namespace {

// The weight is the caller's choice, and 0 is used too. The style does not pick the typeface:
// m_menuStyle is made here, yet menus and value boxes pair it with the regular font data.
TextStyle BoldStyle(std::int32_t weight, std::uint8_t pointSize, std::uint8_t noHinting, CCColor colour,
                    std::int16_t spacingPercent)
{
    TextStyle style;
    style.tag = 1;
    style.weight = weight;
    style.pointSize = pointSize;
    style.italic = 0;
    style.noHinting = noHinting;
    style.colour = colour;
    style.widthPercent = 100;
    style.spacingPercent = spacingPercent;
    return style;
}

// The caller owns the font; those made by the constructor are deleted in the destructor.
CCFont* MakeFont(const TextStyle& style)
{
    return new CCFont(style, kInterfaceFontBold, kInterfaceFontBoldSize);
}

constexpr CCColor kHoverTint{230, 226, 175, 255};
constexpr std::uint8_t kStyledDisabledAlpha = 190;
constexpr std::int32_t kMenuHeight = 16;

}  // namespace

CBackPage::CBackPage(std::int32_t pageId, const CCRect& rect, std::int32_t imageId, CCEditor* editor)
    : CCPage(pageId, rect, imageId), m_editor(editor)
{
    m_nameStyle = BoldStyle(1, 14, 0, {60, 80, 60, 255}, -10);
    m_footerStyle = BoldStyle(1, 14, 1, {224, 224, 224, 255}, 0);
    // No shared font is made from this style: each menu and value box creates its own with
    // CreateFont. The pedal menu does the same with m_footerStyle, so changing that style alters
    // both the menu and the texts drawn with m_footerFont.
    m_menuStyle = BoldStyle(0, 12, 0, {30, 50, 30, 255}, 0);
    m_nameFont = MakeFont(m_nameStyle);
    m_footerFont = MakeFont(m_footerStyle);
    m_infoFont = MakeFont(BoldStyle(0, 11, 0, {224, 224, 224, 255}, 0));
    m_presetNumberFont = MakeFont(BoldStyle(1, 66, 0, {255, 173, 0, 255}, -6));
    m_headingFont = MakeFont(BoldStyle(1, 17, 1, {242, 242, 242, 255}, -8));
    m_subheadingFont = MakeFont(BoldStyle(1, 13, 1, {242, 242, 242, 255}, -8));
    m_labelFont = MakeFont(BoldStyle(1, 11, 0, {255, 255, 255, 181}, -5));
    m_labelHoverFont = MakeFont(BoldStyle(1, 11, 0, {254, 247, 205, 240}, -5));
    m_labelActiveFont = MakeFont(BoldStyle(1, 13, 0, {0, 255, 0, 255}, -5));
}

CBackPage::~CBackPage()
{
    // The tree's objects point at these fonts: they go first.
    while (CCPageObject* child = GetFirstChild()) {
        // The loop ends only because a deleted child leaves the page's child list, which makes the
        // next one the first.
        delete child;
    }
    // A font member added to the constructor must be added to this list as well, or it leaks.
    for (CCFont* font : {m_nameFont, m_footerFont, m_infoFont, m_presetNumberFont, m_labelFont, m_labelHoverFont,
                         m_labelActiveFont, m_headingFont, m_subheadingFont}) {
        delete font;
    }
}

void CBackPage::Build()
{
    // Runs once: a later move must not build a second tree.
    if (m_mainPanel != nullptr) {
        return;
    }
    // The listener for the web link, the tab selector and the pedal menu. A page made without an
    // editor passes them null.
    CCPageObject* managerListener = m_editor != nullptr ? static_cast<CCPageManager*>(m_editor) : nullptr;
    const std::int32_t pageWidth = m_rect.Width();

    // 1. Title-bar buttons, on the page itself so that they work while no pedal is connected.
    struct TitleButton {
        std::int32_t id;
        std::int32_t x;
        std::int32_t image;
        std::int32_t mode;
    };
    // Listed from right to left, 24 px apart: 607, 583, 559.
    const TitleButton titleButtons[] = {{kCmdClose, 607, kCloseButton, kButtonPulse},
                                        {kPrefTopmost, 583, kKeepOnTopButton, kButtonToggle},
                                        {kCmdCollapse, 559, kCollapseButton, kButtonPulse}};
    for (const TitleButton& b : titleButtons) {
        AddButton(this, b.id, CCPoint{b.x, 6}, b.image, b.mode, 0);
    }

    // 2. The web link.
    auto* webLink =
        new CCOnOffButton(kCmdOpenWebSite, CCPoint{pageWidth - 126, 600}, kWebLink, 1, kButtonHold, 0, true,
                          managerListener, 0);
    // The link does not come from AddButton because it has one frame instead of two and reports to
    // the page manager. On a page 640 px wide it stands at x = 514.
    AddChild(webLink);

    // 3. The main panel.
    m_mainPanel = new CCPanel(CCRect{6, 6, m_rect.Width() - 6, m_rect.Height() - 6}, 0, false, nullptr, 0);
    // The panel is inset by 6 px, and what is added to it is placed from its corner: the tab
    // selector at (15, 19) lands at (21, 25) on the page.
    AddChild(m_mainPanel);

    // 4. The tab selector; the main panel's mask follows 1 << tab.
    const std::int32_t tabWidth = FrameWidth(kTabDeviceSettings, 2);
    const std::int32_t tabHeight = ImageSize(kTabDeviceSettings).height;
    auto* tabs = new CCSimpleRadioButton(kCmdSelectTab, CCRect{15, 19, 15 + 4 * tabWidth, 19 + tabHeight}, 4, 0,
                                         false, managerListener, 0);
    // The order here is the tab order and so decides the mask bit: the MIDI tab is index 2 and
    // shows the objects of group 1 << 2 = 4.
    const std::int32_t tabImages[] = {kTabPresetEffects, kTabSetlist, kTabMidi, kTabDeviceSettings};
    for (std::int32_t k = 0; k < 4; ++k) {
        // Button rects are measured from the selector's own corner, so the first starts at 0, not
        // at 15. Only the first button starts with value 1, in step with the mask of 1 set on the
        // main panel below.
        tabs->AddButton(CCRect{k * tabWidth, 0, (k + 1) * tabWidth, tabHeight}, tabImages[k], k == 0 ? 1 : 0, true);
    }
    m_mainPanel->AddChild(tabs);
    tabs->ResyncValue();
    tabs->SetGroupSelector(true, 1);

    // 5. The four tabs; the preset tab shows.
    BuildPresetTab(m_mainPanel);
    BuildSetlistTab(m_mainPanel);
    BuildMidiTab(m_mainPanel);
    BuildDeviceTab(m_mainPanel);
    m_mainPanel->SetGroupMask(1, 0);

    // 6. The lock overlay, hidden until the pedal reports a lock.
    const std::int32_t overlayWidth = ImageSize(kLockOverlay).width;
    m_lockOverlay = new CCPanel(CCPoint{(pageWidth - overlayWidth) / 2, 440}, kLockOverlay, false, nullptr, 0);
    // The overlay joins the page itself, after the main panel, and is not a child of it. The main
    // panel's group masks therefore do not govern it.
    AddChild(m_lockOverlay);
    m_lockOverlay->SetShown(false);

    // 7. The pedal menu, filled by the pedal model.
    m_deviceMenu = new CCMenuSelectorEx(kPedalMenuTag, CCPoint{16, 603}, kPedalMenu, 0, 0, managerListener, 0);
    m_mainPanel->AddChild(m_deviceMenu);
    m_deviceMenu->ResyncValue();
    m_deviceMenu->m_textAlign = kAlignCenterEllipsis;
    m_deviceMenu->CreateFont(m_footerStyle, kInterfaceFontBold, kInterfaceFontBoldSize);
    m_deviceMenu->m_matchById = 1;

    // 8. Export and load.
    m_exportLabel = AddText(m_mainPanel, CCRect{198, 606, 378, 622}, m_footerFont, "Export Preset", kAlignRight, 0);
    AddButton(m_mainPanel, kCmdExport, CCPoint{380, 604}, kCommandButton, kButtonPulse, 0);
    m_loadLabel = AddText(m_mainPanel, CCRect{278, 606, 458, 622}, m_footerFont, "Load", kAlignRight, 0);
    AddButton(m_mainPanel, kCmdLoad, CCPoint{460, 604}, kCommandButton, kButtonPulse, 0);

    // 9. The status row.
    auto* onOff = new CSimpleButton(kPedalOnTag, CCPoint{169, 604}, kOnOffButton, 2, kButtonToggle, 0, true, nullptr, 0);
    m_mainPanel->AddChild(onOff);
    m_onOffButton = onOff;
    const std::int32_t onOffWidth = FrameWidth(kOnOffButton, 2);
    auto* ledA = new CCIndicator(kTagDisplay, CCPoint{186 + onOffWidth, 604}, kStatusLed, 2, 0, true, nullptr, 0);
    m_mainPanel->AddChild(ledA);
    // The status LEDs share the id kTagDisplay, so a lookup by id cannot tell them apart. These
    // members are the way to reach a particular one.
    m_ledA = ledA;
    const std::int32_t ledWidth = FrameWidth(kStatusLed, 2);
    auto* ledB =
        new CCIndicator(kTagDisplay, CCPoint{186 + onOffWidth + ledWidth, 604}, kStatusLed, 2, 0, true, nullptr, 0);
    m_mainPanel->AddChild(ledB);
    m_ledB = ledB;
    auto* lockLed = new CCIndicator(kTagDisplay, CCPoint{250, 594}, kLockLed, 2, 0, true, nullptr, 0);
    m_mainPanel->AddChild(lockLed);
    m_lockLed = lockLed;

    // Nothing may repaint itself alone over the lock overlay: whatever of the main panel lies under
    // it repaints with the whole tree, the overlay included.
    CCRect overlayRect = m_lockOverlay->GetRect();
    // This walk must come after everything has been added to the main panel: adding moves an
    // object by its parent's origin, so earlier rects could not be compared with the overlay's,
    // and objects added later would not get the check.
    m_mainPanel->ForEachDescendant(&CBackPage::CheckOverlapIfUnder, &overlayRect);

    // 10. Styling.
    ForEachDescendant(&CBackPage::StyleControl, nullptr);

    // 11. The source-controlled panels show their "No control" layers.
    for (CCPanel* panel : {m_compressorPanel, m_lfoPanel, m_volumePanel, m_limiterPanel}) {
        if (panel != nullptr) {
            // 62 is 2 + 4 + 8 + 16 + 32, every source group except the fixed one. A further group
            // bit, such as 64, would not be covered by it.
            panel->SetGroupMask(kGroupFixedValue, 62);
            panel->Invalidate(true);
        }
    }

    // The preset menu starts at 0, a factory preset, and a pedal read on its first preset leaves
    // it there without a change to react to: the number and the delete button follow it now
    // (after the styling, so that the delete button fades to the page's disabled alpha).
    if (m_presetMenu != nullptr) {
        ShowPreset(m_presetMenu->GetValue());
    }
}

CCSize CBackPage::ImageSize(std::int32_t imageId)
{
    // Without a bitmap manager every image measures 0 x 0, so the builders still run but lay
    // things out as if the images had no extent.
    CCBitmapManager* cache = GetBitmapManager();
    return cache != nullptr ? cache->GetImageSize(imageId) : CCSize{};
}

CCPoint CBackPage::DialogOrigin(const CCSize& size) const
{
    // The result is an offset from the page's corner, not a window position, since left and top
    // are taken off and not added back. A 300 x 200 dialog on a 640 x 650 page gets (170, 225);
    // one larger than the page gets negative values.
    return {(m_rect.right - size.width - m_rect.left) / 2, (m_rect.bottom - size.height - m_rect.top) / 2};
}

CCOnOffButton* CBackPage::AddButton(CCPageObject* parent, std::int32_t id, const CCPoint& origin, std::int32_t imageId,
                                    std::int32_t mode, std::uint16_t groupBits)
{
    // The listener is null: a change is seen by the page's OnMessage on its way up the tree.
    auto* button = new CCOnOffButton(id, origin, imageId, 2, mode, 0, true, nullptr, groupBits);
    parent->AddChild(button);
    button->ResyncValue();
    return button;
}

CCStaticTextCtrl* CBackPage::AddText(CCPageObject* parent, const CCRect& rect, CCFont* font, const char* text,
                                     std::int32_t align, std::uint16_t groupBits)
{
    // The label gets the shared display id, so a caller that wants to change the text later must
    // keep the returned pointer. The font is borrowed and has to outlive the label.
    auto* label = new CCStaticTextCtrl(kTagDisplay, rect, font, 0, nullptr, groupBits);
    label->SetText(text);
    label->m_textAlign = align;
    parent->AddChild(label);
    return label;
}

CCTextCtrl* CBackPage::NewValueBox(std::int32_t id, const CCPoint& origin, std::int32_t boxImageId,
                                   std::uint16_t groupBits)
{
    auto* box = new CCTextCtrl(id, origin, boxImageId, nullptr, groupBits);
    box->m_textAlign = kAlignCenter;
    box->CreateFont(m_menuStyle, kInterfaceFontRegular, kInterfaceFontRegularSize);
    return box;
}

CCTextCtrl* CBackPage::NewNameBox(std::int32_t id, const CCRect& rect, std::int32_t maxLength, std::uint16_t groupBits)
{
    auto* box = new CCTextCtrl(id, rect, kMenuBox, nullptr, groupBits);
    box->m_textAlign = kAlignCenter;
    // Name boxes share the page's own font, where value boxes create theirs, so a name box must be
    // gone before the page deletes its fonts.
    box->SetFont(m_nameFont);
    box->m_maxLength = maxLength;
    box->SetEndCapWidth(kMenuEndCap);
    return box;
}

std::int32_t CBackPage::FrameWidth(std::int32_t imageId, std::int32_t frames)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (cache == nullptr || frames <= 0) {
        return 0;
    }
    // The strip's own frame width: the cache's size of an image is the whole image until a strip
    // of it is cached.
    CCImageStrip* strip = cache->GetImageStripByCount(imageId, static_cast<std::uint16_t>(frames), true);
    if (strip == nullptr) {
        return 0;
    }
    // The width is read before the release, since the strip may not outlive it.
    const std::int32_t width = strip->FrameWidth();
    cache->Release(strip);
    return width;
}

void CBackPage::AddPot(std::int32_t id, const CCPoint& origin, CCPageObject* parent, std::uint16_t groupBits,
                       std::int32_t boxImageId)
{
    AddKnob(id, origin, parent, groupBits, boxImageId, 30);
}

void CBackPage::AddPotCompact(std::int32_t id, const CCPoint& origin, CCPageObject* parent, std::uint16_t groupBits,
                              std::int32_t boxImageId)
{
    AddKnob(id, origin, parent, groupBits, boxImageId, 28);
}

void CBackPage::AddKnob(std::int32_t id, const CCPoint& origin, CCPageObject* parent, std::uint16_t groupBits,
                        std::int32_t boxImageId, std::int32_t boxOffset)
{
    // The knob area is fixed at 32 x 34 px and does not follow the strip's frame size; only the
    // value box is centred by the image width.
    auto* knob = new CCPotControl(id, CCRect{origin.x, origin.y, origin.x + 32, origin.y + 34}, 0, 1, kKnobStrip, 0,
                                  true, nullptr, groupBits, 0);
    knob->m_valueText = std::make_unique<char[]>(kValueTextSize);
    knob->m_showValueText = 1;
    parent->AddChild(knob);

    // The knob cached its strip, so the cache reports one frame's width.
    const std::int32_t knobWidth = ImageSize(kKnobStrip).width;
    const std::int32_t boxWidth = ImageSize(boxImageId).width;
    // The box is placed from the caller's origin and not from the knob's rect, which adding has
    // already moved. With a 32 px frame and a 40 px box its left edge is origin.x + (32 - 40) / 2
    // - 1, or origin.x - 5.
    CCTextCtrl* box = NewValueBox(
        kTagDisplay, CCPoint{origin.x + (knobWidth - boxWidth) / 2 - 1, origin.y + boxOffset}, boxImageId, groupBits);
    knob->AttachTextCtrl(box);
    // The box is a sibling of the knob, not its child. It carries the same group bits so that a
    // mask shows or hides the two together.
    parent->AddChild(box);
}

void CBackPage::AddEndValueTriple(std::int32_t parameter, const CCPoint& origin, CCPageObject* parent, bool compact,
                                  std::int32_t boxImageId)
{
    // For parameter 20 this makes knobs 155, 104 and 20. The first and last occupy the same spot,
    // so the panel's group mask must never show the fixed group and layer 2 together.
    auto add = compact ? &CBackPage::AddPotCompact : &CBackPage::AddPot;
    const std::int32_t rowStep = compact ? 44 : 48;
    (this->*add)(parameter + kLayer2Offset, origin, parent, kGroupLayer2, boxImageId);
    (this->*add)(parameter + kLayer1Offset, CCPoint{origin.x, origin.y + rowStep}, parent, kGroupLayer1, boxImageId);
    (this->*add)(parameter, origin, parent, kGroupFixedValue, boxImageId);
}

CCMenuSelector* CBackPage::NewListMenu(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width,
                                       const char* const* items, std::int32_t count, std::uint16_t groupBits)
{
    // Until the caller adds the menu to a parent, nothing else owns it.
    auto* menu = new CCMenuSelector(id, CCRect{x, y, x + width, y + kMenuHeight}, kMenuBox, 0, 0, nullptr, groupBits);
    menu->SetItems(items, count);
    menu->ResyncValue();
    menu->m_textAlign = kAlignCenter;
    menu->CreateFont(m_menuStyle, kInterfaceFontRegular, kInterfaceFontRegularSize);
    menu->SetEndCapWidth(kMenuEndCap);
    return menu;
}

CCMenuSelectorEx* CBackPage::NewMenu(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width,
                                     std::uint16_t groupBits)
{
    // Unlike NewListMenu, this leaves the menu without items, and the caller fills it afterwards.
    // Text too wide for the box is shortened with an ellipsis.
    auto* menu =
        new CCMenuSelectorEx(id, CCRect{x, y, x + width, y + kMenuHeight}, kMenuBox, 0, 0, nullptr, groupBits);
    menu->ResyncValue();
    menu->m_textAlign = kAlignCenterEllipsis;
    menu->CreateFont(m_menuStyle, kInterfaceFontRegular, kInterfaceFontRegularSize);
    menu->SetEndCapWidth(kMenuEndCap);
    menu->SetTextInsets(2, 0);
    return menu;
}

CCStaticTextCtrl* CBackPage::AddLabel(CCPageObject* parent, std::int32_t x, std::int32_t y, const char* text,
                                      std::int32_t verticalMode, bool plain, std::uint16_t groupBits)
{
    char shown[256];
    // Text that does not fit is cut to 255 characters, and a label cut this way loses its colon.
    // The width is measured on this finished string, so the colon is part of the alignment.
    std::snprintf(shown, sizeof shown, plain ? "%s" : "%s :", text);
    const CCRect bounds = m_labelFont->GetTextBounds(shown);
    const std::int32_t width = bounds.right - bounds.left;
    const std::int32_t height = bounds.bottom - bounds.top;
    const std::int32_t right = plain ? x - 3 : x - 10;
    // Modes 0 and 1 lower the text by 2 px; any other value leaves it at y. With x = 100, y = 50,
    // mode 0, not plain, and bounds of 60 x 12, the rect is (30, 52) to (90, 64).
    const std::int32_t top = (verticalMode == 0 || verticalMode == 1) ? y + 2 : y;
    return AddText(parent, CCRect{right - width, top, right, top + height}, m_labelFont, shown, kAlignRight, groupBits);
}

CCStaticTextCtrl* CBackPage::AddHeading(CCPageObject* parent, std::int32_t x, std::int32_t y, const char* text,
                                        CCFont* font)
{
    // The bounds need not start at 0, so the size is taken as a difference of edges.
    const CCRect bounds = font->GetTextBounds(text);
    return AddText(parent, CCRect{x, y, x + bounds.right - bounds.left, y + bounds.bottom - bounds.top}, font, text,
                   kAlignLeft, 0);
}

void CBackPage::AddCaptionPair(CCPageObject* parent, std::int32_t x, std::int32_t y, const char* upper,
                               const char* lower, std::uint16_t groupBits)
{
    // Each line is 53 px wide and 12 px high, with 1 px between them. The positions are fixed: a
    // lone lower caption stays next to the knob, and a lone upper one keeps the gap beneath it.
    if (upper != nullptr) {
        AddText(parent, CCRect{x - 12, y - 26, x + 41, y - 14}, m_labelFont, upper, kAlignCenter, groupBits);
    }
    if (lower != nullptr) {
        AddText(parent, CCRect{x - 12, y - 13, x + 41, y - 1}, m_labelFont, lower, kAlignCenter, groupBits);
    }
}

CCStaticTextCtrl* CBackPage::AddSwitchCaptions(CCPageObject* parent, std::int32_t x, std::int32_t y,
                                               const char* name, const char* second)
{
    CCStaticTextCtrl* nameLabel = nullptr;
    if (name != nullptr) {
        // The name stands level with the switch, and the second text goes above it, ending 1 px
        // over y. Only the name's label is returned, so the answer is null when there is no name,
        // even if a second text was made.
        nameLabel = AddText(parent, CCRect{x - 53, y + 3, x, y + 15}, m_labelFont, name, kAlignRight, 0);
    }
    if (second != nullptr) {
        AddText(parent, CCRect{x - 53, y - 13, x, y - 1}, m_labelFont, second, kAlignRight, 0);
    }
    return nameLabel;
}

CCModalPanel* CBackPage::CreateProgressDialog()
{
    const CCSize dialog = ImageSize(kProgressDialog);
    auto* panel = new CCModalPanel(DialogOrigin(dialog), kProgressDialog, 3, false, nullptr, 0);
    const CCSize frame = ImageSize(kProgressFrame);
    // Positions inside the panel; adding moves the bar by the panel's origin.
    auto* bar = new CCSimpleProgress(kProgressBarTag,
                                     CCPoint{(dialog.width - frame.width) / 2, (dialog.height - frame.height) / 2},
                                     kProgressFrame, kProgressBar, 0, 100, nullptr, 0);
    panel->AddChild(bar);
    // The dialog is not part of the page's tree when Build styles it, so it needs its own styling
    // walk.
    panel->ForEachDescendant(&CBackPage::StyleControl, nullptr);
    return panel;
}

CCPageObject* CBackPage::GetSetlistPanel()
{
    return m_setlistPanel;
}

std::int32_t CBackPage::ValueOf(std::int32_t id, std::int32_t fallback)
{
    // The cast gives null both when no object has the id and when the object found is not a
    // control, so either case yields the fallback.
    auto* control = dynamic_cast<CControl*>(FindById(id, true));
    return control != nullptr ? control->GetValue() : fallback;
}

bool CBackPage::StyleControl(void* /*unused*/, CCPageObject* object)
{
    // Panels and other objects that are not controls pass through unstyled. Returning false keeps
    // the walk going.
    if (auto* control = dynamic_cast<CControl*>(object)) {
        control->m_hoverTint = kHoverTint;
        control->SetDisabledAlpha(kStyledDisabledAlpha);
    }
    return false;
}

bool CBackPage::CheckOverlapIfUnder(void* rect, CCPageObject* object)
{
    // The rect must be in the same coordinates as the objects' rects, and it has to stay alive for
    // the whole walk.
    if (object->GetRect().Intersects(*static_cast<const CCRect*>(rect))) {
        object->SetCheckAncestorOverlap(true);
    }
    return false;
}

bool CBackPage::EnableChildIfId(void* idFlag, CCPageObject* object)
{
    const auto* wanted = static_cast<const ChildIdFlag*>(idFlag);
    // The walk goes on after a match, so every object with this id is changed. An id shared by
    // many, such as kTagDisplay, would switch all of them.
    if (object->GetId() == wanted->id) {
        object->SetEnabled(wanted->flag != 0, 0);
    }
    return false;
}

bool CBackPage::ShowChildIfId(void* idFlag, CCPageObject* object)
{
    // The pointer carries no type, so the caller must pass a ChildIdFlag. Any nonzero flag shows
    // the object and 0 hides it.
    const auto* wanted = static_cast<const ChildIdFlag*>(idFlag);
    if (object->GetId() == wanted->id) {
        object->SetShown(wanted->flag != 0);
    }
    return false;
}
