#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pedal/HidCommandReport.h"
#include "pedal/HidDevice.h"
#include "pedal/ParameterAddress.h"
#include "pedal/PedalCommand.h"
#include "pedal/SetlistRecord.h"
#include "toolkit/CDevProcess.h"

class CControl;
class PARAMETER;
class ParameterTable;

// The editor's mirror of the pedal. It owns the parameter table and the pedal in use, and moves
// parameter data between the pedal and the page's controls. Main thread only.
class KalmorProcess : public CDevProcess {
public:
    KalmorProcess();
    ~KalmorProcess() override;

    // The parameter list and its traffic (KalmorProcessParameters.cpp).
    void CreateParameters() override;
    // Reads every address-table row: with `values` false it installs ranges, with it true values
    // (forced: the controls notify even when their value stays).
    void ReadAllParameters(bool values, bool forced);
    void SetParameterRange(std::int32_t index, std::int16_t minimum, std::int16_t maximum, std::int16_t value,
                           bool shown, std::uint16_t setGroups, std::uint16_t clearGroups);
    // Re-reads the rows the pedal names as changed, then dispatches the change queue.
    void PollChangedParameters();
    void ReadChangedParameter(std::uint8_t block, std::uint8_t section, std::uint8_t item);
    // Index 10 to 219; nothing while the echo guard is set.
    void WriteParameter(std::int32_t index, float value);

    // The control bound to a parameter index, or null (KalmorProcessControls.cpp).
    CControl* GetControl(std::int32_t index);

    // Setlists (KalmorProcessSetlists.cpp).
    void ReadSetlists();

    bool m_connected = false;
    HidDevice m_device;
    // Set while the model itself puts pedal values into controls, so they are not written back.
    bool m_echoGuard = false;
    std::uint8_t m_setlistCount = 0;
    std::uint8_t m_setlistSize = 0;
    std::vector<SetlistRecord> m_setlists;
    // The controls of the page by index, filled once on the first look-up with a page manager.
    std::array<CControl*, kParameterTableSize> m_controls{};
    bool m_controlsCached = false;

private:
    // One address-table row read and put into the controls of its index and layer copies.
    void ReadParameterRow(const ParameterAddress& row, bool forced);
    // A value read from the pedal into the control of an index under the echo guard, queued for
    // dispatch; an index without a control gets it in the parameter table.
    void PutPedalValue(std::int32_t index, std::int32_t value, bool forced);

    // One command with the pedal in use (KalmorProcessLink.cpp). A read clears the reply first.
    bool ReadCommand(const PedalCommand& command, const HidCommandArgs& args, HidReport& reply);
    bool WriteCommand(const PedalCommand& command, const HidCommandArgs& args, HidReport payload);

    // The table and the parameters live as long as the model; the parameters go first, since
    // each empties its own slot.
    std::unique_ptr<ParameterTable> m_ownedTable;
    std::vector<std::unique_ptr<PARAMETER>> m_ownedParameters;
};
