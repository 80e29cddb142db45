/*
 * Carries out the page's commands. OnCommand() finds the message's id in a table and calls the
 * matching function with a Command, which bundles the editor, model, page, window and value. The
 * functions hold no state; they test the pointers they need and pass the work on to the model,
 * page, window or editor. Storing takes two steps: Store() opens the dialog, and StoreOk() or
 * StoreCancel() later asks the model to close it.
 */
#include <cstdint>
#include <span>
#include <string>

#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "editor/CEditorHostWindow.h"
#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "pedal/PresetNumber.h"
#include "pedal/PresetText.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCMsg.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CCTimerSet.h"
#include "toolkit/PlatformUtilities.h"

namespace {

constexpr const char* kDiscardQuestion =
    "Do you want to discard any changes you have made\nand return to the current preset?";
constexpr const char* kDeleteQuestion = "Do you want to delete the current preset?";
constexpr const char* kStoreFailed = "The preset could not be stored.";

// Built afresh for each message and used for one call. The model, page and window may be null, so
// each function tests those it uses.
struct Command {
    CCEditor& editor;
    KalmorProcess* model;
    CBackPage* page;
    CEditorHostWindow* window;
    std::int32_t value;

    // The address of the timer set serves as the alerts' owner; it is null when the editor has no
    // timers.
    void* AlertOwner() const { return editor.m_timers.get(); }
};

// Leaving the tab, the window or the program takes the pedal out of its setlist position first.
void ResetSetlistPosition(const Command& c)
{
    if (c.model != nullptr) {
        c.model->ResetSetlistPosition();
    }
}

void SelectTab(const Command& c)
{
    ResetSetlistPosition(c);
    if (c.page != nullptr) {
        // The page also keeps this number in m_tab, which Export() and Load() consult later.
        c.page->SetExportMode(static_cast<std::uint32_t>(c.value));
    }
}

void SelectEffect(const Command& c)
{
    if (c.page != nullptr) {
        c.page->SetEffectTab(c.value);
    }
}

void OpenWebSite(const Command& c)
{
    // A hold button: 1 on the press, 0 on the release, wherever that happens.
    if (c.value == 0) {
        OpenURL(settings::kWebAddress);
    }
}

void Close(const Command& c)
{
    ResetSetlistPosition(c);
    if (c.window != nullptr) {
        // The window receives the same command id again, this time as a set-value message.
        CCMsg quit(kMsgSetValue, kCmdClose, 1, true);
        c.window->PostMessage(quit);
    }
}

void StayOnTop(const Command& c)
{
    // Only 1 floats; any other value returns the window to the normal level.
    if (c.window != nullptr) {
        c.window->SetFloating(c.value == 1);
    }
}

void Collapse(const Command& c)
{
    ResetSetlistPosition(c);
    if (c.window != nullptr) {
        c.window->Collapse();
    }
}

void Export(const Command& c)
{
    if (c.model == nullptr || c.page == nullptr) {
        return;
    }
    // The preset tab exports the current preset; the other tabs save the whole pedal.
    const std::int32_t tab = c.page->m_tab;
    if (tab == 0) {
        c.model->SaveToFile(0);
    } else if (tab >= 1 && tab <= 3) {
        // A tab number outside 0 to 3 saves nothing.
        c.model->SaveToFile(1);
    }
}

void UpdateFirmware(const Command& c)
{
    if (c.model == nullptr) {
        return;
    }
    static const char* const kTypes[] = {"sfu"};
    std::string path;
    // When the dialog returns false, nothing happens and the pedal stays in its normal mode.
    if (OpenFileDialog(nullptr, "Open File", kTypes, kTypes, 1, path)) {
        // This is the editor's method, not the function of the same name around it.
        c.editor.UpdateFirmware(path);
    }
}

void NextPreset(const Command& c)
{
    if (c.model != nullptr) {
        c.model->StepPreset(true);
    }
}

void PreviousPreset(const Command& c)
{
    if (c.model != nullptr) {
        c.model->StepPreset(false);
    }
}

// A missing control, or one that is no text box, leaves the buffer as it was. StoreOk() passes
// zeroed buffers, so such a field is stored blank.
void ReadBox(CCEditor& editor, std::int32_t id, std::span<char> text)
{
    if (auto* box = dynamic_cast<CCTextCtrl*>(editor.FindById(id, true))) {
        box->GetText(text.data(), text.size());
    }
}

void StoreOk(const Command& c)
{
    // A second OK before the tick closes the dialog stores nothing more.
    if (c.model == nullptr || c.model->m_closePanelPending) {
        return;
    }
    // The page has no members for the dialog's controls, so they are searched for by id from the
    // editor down. If the menu is not found, nothing is stored and no alert appears, but the panel
    // is still asked to close.
    auto* slotMenu = dynamic_cast<CCMenuSelectorEx*>(c.editor.FindById(kStoreSlotMenu, true));
    if (slotMenu != nullptr) {
        const std::int32_t value = slotMenu->GetValue();
        bool stored = false;
        // Only the user slots can be stored into; anything else would overwrite the wrong preset.
        if (value >= static_cast<std::int32_t>(kFirstUserPreset) && value <= static_cast<std::int32_t>(kLastPreset)) {
            PresetTag tag{};
            PresetName name{};
            ReadBox(c.editor, kStoreShortNameBox, tag);
            ReadBox(c.editor, kStoreDescriptionBox, name);
            // The model counts user slots from zero: the menu value kFirstUserPreset becomes slot
            // 0, the next one slot 1.
            stored = c.model->StorePreset(static_cast<std::uint32_t>(value) - kFirstUserPreset, tag, name);
        }
        // A value outside the user slots ends here too, with the same alert as a store that
        // failed.
        if (!stored) {
            ShowErrorAlert(c.AlertOwner(), kStoreFailed);
        }
    }
    // Reached after success and failure alike, so a failed store also closes the dialog and the
    // typed names are gone.
    c.model->RequestPanelClose();
}

void StoreCancel(const Command& c)
{
    if (c.model != nullptr) {
        c.model->RequestPanelClose();
    }
}

void Load(const Command& c)
{
    // The cast turns a negative tab into a huge number, so one comparison checks both ends: -1
    // becomes 4294967295 and is refused.
    if (c.model != nullptr && c.page != nullptr && static_cast<std::uint32_t>(c.page->m_tab) <= 3) {
        c.model->LoadFile();
    }
}

void Store(const Command& c)
{
    if (c.model != nullptr && c.page != nullptr) {
        // The dialog is built anew each time, so it starts from the model's present names and the
        // page's present preset.
        c.editor.ShowModal(c.page->CreateStorePresetDialog(c.model));
    }
}

void DiscardChanges(const Command& c)
{
    // The order matters: without a model no question is asked, and without a yes nothing is
    // discarded.
    if (c.model != nullptr && ShowWarningAlert(c.AlertOwner(), kDiscardQuestion)) {
        c.model->DiscardChanges();
    }
}

void DeletePreset(const Command& c)
{
    if (c.model != nullptr && ShowWarningAlert(c.AlertOwner(), kDeleteQuestion)) {
        c.model->DeleteUserPreset();
    }
}

void ResetSettings(const Command& c)
{
    // It asks for confirmation itself.
    if (c.model != nullptr) {
        c.model->ResetAllSettings();
    }
}

struct CommandEntry {
    std::int32_t id;
    void (*run)(const Command&);
};

// A new command needs a line here and an id from kFirstCommand to kLastCommand, or
// HandleManagerMessage() does not pass it on. Ids in that range without a line, such as 293, do
// nothing.
constexpr CommandEntry kCommands[] = {
    {kCmdSelectTab, SelectTab},
    {kCmdSelectEffect, SelectEffect},
    {kCmdOpenWebSite, OpenWebSite},
    {kCmdClose, Close},
    {kCmdStayOnTop, StayOnTop},
    {kCmdCollapse, Collapse},
    {kCmdExport, Export},
    {kCmdUpdateFirmware, UpdateFirmware},
    {kCmdNextPreset, NextPreset},
    {kCmdPreviousPreset, PreviousPreset},
    {kCmdStoreOk, StoreOk},
    {kCmdStoreCancel, StoreCancel},
    {kCmdLoad, Load},
    {kCmdStore, Store},
    {kCmdDiscardChanges, DiscardChanges},
    {kCmdDeletePreset, DeletePreset},
    {kCmdResetSettings, ResetSettings},
};

}  // namespace

bool CCEditor::OnCommand(CCMsg* msg)
{
    if (msg == nullptr) {
        return true;
    }
    for (const CommandEntry& entry : kCommands) {
        if (entry.id == msg->m_id) {
            // The pointers are read at the moment of the call, so a command sees the session as it
            // is now.
            entry.run(Command{*this, m_process, m_page, m_mainWindow, msg->m_intValue});
            break;
        }
    }
    // Every id counts as handled, a command or not.
    return true;
}
