/*
 * Builds the modal panel in which the user picks a user slot and types a short name and a
 * description for the preset. Nothing is stored here: the caller shows the returned panel, and the
 * OK command later finds the menu and the boxes again by their ids.
 */
#include "editor/CBackPage.h"

#include "editor/CCEditor.h"
#include "editor/PageArtwork.h"
#include "pedal/KalmorProcess.h"
#include "pedal/PresetNumber.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/Toolkit.h"

using namespace artwork;

namespace {

constexpr std::int32_t kStoreDialogKind = 1;

}  // namespace

// The model may be null; the slot menu then stays unfilled and both boxes start empty. No pointer
// to the panel is kept here, so the caller has to pass it on.
CCModalPanel* CBackPage::CreateStorePresetDialog(KalmorProcess* model)
{
    auto* dialog = new CCModalPanel(DialogOrigin(ImageSize(kStoreDialog)), kStoreDialog, kStoreDialogKind, false, nullptr, 0);

    // The user slots; a user preset proposes itself, anything else the first user slot.
    CCMenuSelectorEx* slots = NewMenu(kStoreSlotMenu, 185, 45, 220, 0);
    dialog->AddChild(slots);
    slots->m_textAlign = kAlignCenterEllipsis;
    if (model != nullptr) {
        model->FillPresetMenu(slots, false, true, true, false, true);
    }
    // Without a page menu the value counts as 0.
    const std::uint32_t current = m_presetMenu != nullptr ? static_cast<std::uint32_t>(m_presetMenu->GetValue()) : 0;
    slots->SetValue(static_cast<std::int32_t>(current >= kFirstUserPreset ? current : kFirstUserPreset), true,
                    true, false);

    struct Box {
        std::int32_t id;
        CCRect rect;
        std::int32_t maxLength;
        const char* text;
    };
    const Box boxes[] = {
        {kStoreShortNameBox, {185, 77, 235, 93}, 3, model != nullptr ? model->m_presetTag.data() : ""},
        {kStoreDescriptionBox, {185, 109, 385, 125}, 20, model != nullptr ? model->m_presetName.data() : ""},
    };
    for (const Box& b : boxes) {
        CCTextCtrl* box = NewNameBox(b.id, b.rect, b.maxLength, 0);
        dialog->AddChild(box);
        box->SetText(b.text, true);
    }

    struct Button {
        std::int32_t id;
        std::int32_t x;
        std::int32_t image;
    };
    const Button buttons[] = {{kCmdStoreOk, 183, kStoreButton}, {kCmdStoreCancel, 303, kDiscardButton}};
    // Both buttons sit at y 142 and differ only in id, x and image.
    for (const Button& b : buttons) {
        auto* button = new CCOnOffButton(b.id, CCPoint{b.x, 142}, b.image, 2, kButtonPulse, 0, false, nullptr, 0);
        // The button's word is drawn below it in the dialog; a click there counts.
        button->SetHitRectInsets(0, 0, 0, 16);
        dialog->AddChild(button);
        button->ResyncValue();
    }

    // Runs after the last AddChild(), because the walk reaches only controls already in the panel;
    // one added later would miss the styling.
    dialog->ForEachDescendant(&CBackPage::StyleControl, nullptr);
    return dialog;
}
