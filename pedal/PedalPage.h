#pragma once

#include <cstdint>

class CCModalPanel;
class CCPageObject;
class KalmorProcess;

// What the pedal model needs of the editor's page: its status displays, its connection state,
// the setting of a control from a file, and the setlist panel. The page implements it; the model
// reaches the page's menus and setlist rows by their tags. Main thread only.
class PedalPage {
public:
    virtual ~PedalPage() = default;

    // After every (re)connection attempt.
    virtual void SetConnected(std::uint8_t connected) = 0;
    // After a read of the pedal and after its name was written: versions, id, connected flag.
    virtual void ShowDeviceInfo(KalmorProcess* model) = 0;
    // Status bits 6, 0 and 1 and the model's edited flag, each 0 or 1.
    virtual void SetStatusIndicators(std::uint8_t on, std::uint8_t ledA, std::uint8_t ledB, std::uint8_t edited) = 0;
    // Status bytes 8, 13, 10 and 9, and the two levels in 1/128 dB.
    virtual void SetLevelMeters(std::uint8_t pedal, std::uint8_t controlPosition, std::uint8_t reductionA,
                                std::uint8_t reductionB, std::int16_t level, std::int16_t level2) = 0;
    // The pedal's lock bit.
    virtual void SetLocked(std::uint8_t locked) = 0;
    // A value read from a file into the control of the tag, notified like a user's change; forced,
    // it is notified even when the control already shows it.
    virtual void SetControlValue(std::int32_t tag, std::int32_t value, bool forced) = 0;
    // The panel of the setlist entries, enabled only for an editable setlist; null when none.
    virtual CCPageObject* GetSetlistPanel() = 0;
    // A new progress panel, not shown, with its bar (range 0 to 100) as the control with tag 1.
    virtual CCModalPanel* CreateProgressDialog() = 0;
};
