#pragma once

#include <cstdint>
#include <span>

// Every image the page draws: its id in the image packs, what shows it, how many frames it has and
// the size of one frame. The artwork generator draws each id at this size, the page refers to the
// ids by these names, and the artwork test loads every id back from the built packs.
namespace artwork {

enum ImageId : std::int32_t {
    kEditedLed = 160,
    kStatusLed = 161,
    kOnOffButton = 162,
    kLockLed = 163,
    kDeleteButton = 164,
    kStoreButton = 165,
    kDiscardButton = 166,
    kEffectGate = 170,
    kEffectCompressor = 171,
    kEffectLfo = 172,
    kEffectVolume = 173,
    kEffectLimiter = 174,
    kMeterBackground = 180,
    kLevelMeterFill = 181,
    kPedalMeterBackground = 182,
    kPedalMeterFill = 183,
    kReductionMeterBFill = 184,
    kReductionMeterAFill = 185,
    kCurveFrame = 186,
    kCurveBackground = 187,
    kCurveMarker = 188,
    kPageBackground = 200,
    kProgressFrame = 201,
    kProgressBar = 202,
    kKnobStrip = 203,
    kCloseButton = 212,
    kKeepOnTopButton = 213,
    kCollapseButton = 214,
    kPotControlButton = 215,
    kCommandButton = 216,
    kNextPresetButton = 217,
    kPreviousPresetButton = 218,
    kTabPresetEffects = 230,
    kTabDeviceSettings = 231,
    kTabMidi = 234,
    kTabSetlist = 235,
    kMenuBox = 240,
    kSwitch = 241,
    kPedalMenu = 242,
    kPedalNameBox = 250,
    kValueBox = 252,
    kSmallValueBox = 253,
    kWebLink = 255,
    kDeviceBackground = 400,
    kSetlistFrame = 403,
    kLockOverlay = 565,
    kRateCaption = 566,
    kPhaseCaption = 568,
    kRiseFallCaption = 569,
    kLfoDecoration = 571,
    kStoreDialog = 572,
    kProgressDialog = 573,
    kStartCaption = 575,
    kLayer1Marker = 577,
    kLayer2Marker = 578,
    kDivider = 581,
    kMidiSourceFrame = 582,
    kEnvelopeFrame = 583,
    kToggleCaption = 584,
    kTogglePanel = 585,
    kEnvelopeKnobFrame = 586,
    kDutyCaption = 587,
    kLfoACaption = 588,
    kLfoBCaption = 589,
    kGatePanel = 590,
    kCompressorPanel = 591,
    kLfoPanel = 592,
    kLfoSubPanel = 593,
    kVolumePanel = 594,
    kLimiterPanel = 595,
    kDefaultBitmapFont = 1000,
};

struct ImageSpec {
    ImageId id;
    const char* use;
    std::uint16_t frames;
    std::uint16_t frameWidth;
    std::uint16_t frameHeight;
    bool alpha;  // 32-bit with an alpha channel; otherwise opaque 24-bit
};

inline constexpr ImageSpec kImages[] = {
    {kPageBackground, "page background", 1, 640, 650, false},
    {kCloseButton, "close button (pulse)", 2, 20, 18, true},
    {kKeepOnTopButton, "keep-on-top toggle", 2, 20, 18, true},
    {kCollapseButton, "collapse button (pulse)", 2, 20, 18, true},
    {kWebLink, "web-link button", 1, 120, 40, true},
    {kTabPresetEffects, "tab: preset & effects", 2, 150, 24, true},
    {kTabSetlist, "tab: setlist", 2, 150, 24, true},
    {kTabMidi, "tab: midi", 2, 150, 24, true},
    {kTabDeviceSettings, "tab: device settings", 2, 150, 24, true},
    {kPedalMenu, "pedal menu", 1, 150, 30, true},
    {kCommandButton, "export, load, reset and firmware buttons", 2, 40, 22, true},
    {kOnOffButton, "pedal on/off button", 2, 16, 16, true},
    {kStatusLed, "status LEDs A and B", 2, 12, 12, true},
    {kLockLed, "lock LED", 2, 12, 12, true},
    {kEditedLed, "edited LED", 2, 12, 12, true},
    {kLockOverlay, "lock overlay", 1, 400, 140, true},
    {kProgressDialog, "progress dialog", 1, 300, 80, true},
    {kProgressFrame, "progress bar frame", 1, 220, 14, true},
    {kProgressBar, "progress bar", 1, 216, 10, true},
    {kStoreDialog, "store dialog", 1, 420, 190, true},
    {kKnobStrip, "knob", 64, 32, 34, true},
    {kMenuBox, "menus and text boxes", 1, 264, 16, true},
    {kValueBox, "value box", 1, 36, 14, true},
    {kSmallValueBox, "value box of the LFO and limiter panels", 1, 36, 14, true},
    {kPedalNameBox, "pedal name box", 1, 100, 15, true},
    {kNextPresetButton, "next preset (pulse)", 2, 18, 20, true},
    {kPreviousPresetButton, "previous preset (pulse)", 2, 18, 20, true},
    {kStoreButton, "store, and the store dialog's OK", 2, 48, 18, true},
    {kDeleteButton, "delete", 2, 48, 18, true},
    {kDiscardButton, "discard changes, and the store dialog's Cancel", 2, 48, 18, true},
    {kCurveFrame, "frame of the curve and the meters", 1, 583, 170, true},
    {kCurveBackground, "compressor curve background", 1, 353, 130, false},
    {kCurveMarker, "compressor curve marker", 1, 9, 9, true},
    {kMeterBackground, "level and reduction meter background", 1, 30, 140, true},
    {kLevelMeterFill, "level meter fill", 1, 30, 140, true},
    {kReductionMeterAFill, "reduction meter A fill", 1, 30, 140, true},
    {kReductionMeterBFill, "reduction meter B fill", 1, 30, 140, true},
    {kPedalMeterBackground, "pedal meter background", 1, 60, 160, true},
    {kPedalMeterFill, "pedal meter fill", 1, 60, 160, true},
    {kEffectGate, "effect selector: gate", 2, 112, 46, true},
    {kEffectCompressor, "effect selector: compressor", 2, 112, 46, true},
    {kEffectLfo, "effect selector: LFO", 2, 112, 46, true},
    {kEffectVolume, "effect selector: volume", 2, 112, 46, true},
    {kEffectLimiter, "effect selector: limiter", 2, 112, 46, true},
    {kSwitch, "switch", 2, 22, 20, true},
    {kDivider, "divider", 1, 593, 3, true},
    {kSetlistFrame, "setlist slot frame", 1, 550, 345, true},
    {kDeviceBackground, "device tab background", 1, 570, 515, true},
    {kPotControlButton, "knob control preference", 2, 28, 22, true},
    {kGatePanel, "gate panel", 1, 571, 228, true},
    {kCompressorPanel, "compressor panel", 1, 571, 228, true},
    {kLfoPanel, "LFO panel", 1, 571, 228, true},
    {kVolumePanel, "volume panel", 1, 571, 228, true},
    {kLimiterPanel, "limiter panel", 1, 571, 228, true},
    {kLfoSubPanel, "LFO sub-panel", 1, 416, 113, true},
    {kLfoACaption, "LFO A caption", 1, 80, 13, true},
    {kLfoBCaption, "LFO B caption", 1, 80, 13, true},
    {kMidiSourceFrame, "MIDI controller frame", 1, 95, 40, true},
    {kEnvelopeKnobFrame, "envelope knob frame", 1, 60, 90, true},
    {kEnvelopeFrame, "volume envelope frame", 1, 300, 180, true},
    {kToggleCaption, "volume toggle caption", 1, 40, 12, true},
    {kTogglePanel, "volume toggle panel", 1, 58, 95, true},
    {kLayer1Marker, "layer-1 row marker", 1, 12, 13, true},
    {kLayer2Marker, "layer-2 row marker", 1, 12, 16, true},
    {kRateCaption, "rate caption", 1, 40, 12, true},
    {kStartCaption, "start caption", 1, 40, 12, true},
    {kPhaseCaption, "phase caption", 1, 36, 12, true},
    {kDutyCaption, "duty caption", 1, 60, 24, true},
    {kRiseFallCaption, "rise and fall caption", 1, 65, 90, true},
    {kLfoDecoration, "LFO decoration", 1, 6, 215, true},
};

// The spec of an id, or null.
constexpr const ImageSpec* Find(std::int32_t id)
{
    for (const ImageSpec& spec : kImages) {
        if (spec.id == id) {
            return &spec;
        }
    }
    return nullptr;
}

}  // namespace artwork
