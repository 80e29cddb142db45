#pragma once

#include <cstdint>
#include <span>

#include "toolkit/CCFont.h"
#include "toolkit/EmbeddedFonts.h"
#include "toolkit/TextStyle.h"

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
    {kDefaultBitmapFont, "default bitmap font: bytes 32 to 255, the upper half Mac Roman", 224, 7, 12, true},
};

// The fonts the artwork's captions are drawn with, over the interface faces the page's own texts
// use: where a caption stands beside a label of the page it takes the label's font.
struct CaptionStyle {
    std::uint8_t pointSize;
    bool bold;
    std::uint8_t noHinting;
    std::int16_t spacingPercent;

    constexpr bool operator==(const CaptionStyle&) const = default;
};

inline constexpr CaptionStyle kLabelCaption{11, true, 0, -5};     // the page's label font
inline constexpr CaptionStyle kHeadingCaption{17, true, 1, -8};   // the page's heading font
inline constexpr CaptionStyle kTabCaption{13, true, 1, -4};       // tabs and effect buttons
inline constexpr CaptionStyle kButtonCaption{11, true, 0, -2};    // words on buttons
inline constexpr CaptionStyle kScaleCaption{9, false, 0, 0};      // meter scales
inline constexpr CaptionStyle kWordmarkCaption{22, true, 1, -6};  // the name on the web link
inline constexpr CaptionStyle kSectionCaption{10, true, 0, 10};   // titles printed on the panels' sections

inline TextStyle TextStyleOf(const CaptionStyle& caption)
{
    TextStyle style;
    style.tag = 1;
    style.weight = caption.bold ? 1 : 0;
    style.pointSize = caption.pointSize;
    style.noHinting = caption.noHinting;
    style.colour = {255, 255, 255, 255};
    style.spacingPercent = caption.spacingPercent;
    return style;
}

inline FaceData FaceOf(const CaptionStyle& caption)
{
    return caption.bold ? FaceData{kInterfaceFontBold, kInterfaceFontBoldSize}
                        : FaceData{kInterfaceFontRegular, kInterfaceFontRegularSize};
}

// A text drawn into an image: into the rectangle {left, top, right, bottom} of every frame, with
// the toolkit's alignment (kAlignLeft, kAlignRight, kAlignCenter), as a CCStaticTextCtrl of that
// rectangle draws it on the page. `names` says what the caption stands for.
struct Caption {
    ImageId image;
    const char* text;
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
    std::int32_t align;
    CaptionStyle style;
    const char* names;
};

// A label box ending 10 px left of a control at (x, y) of an image, as the page's own labels end
// (dy: how far below the control's top the text starts).
constexpr Caption LeftOf(ImageId image, const char* text, std::int16_t left, std::int16_t x, std::int16_t y,
                         std::int16_t dy, const char* names)
{
    return {image, text, left, static_cast<std::int16_t>(y + dy), static_cast<std::int16_t>(x - 10),
            static_cast<std::int16_t>(y + dy + 14), kAlignRight, kLabelCaption, names};
}

// A caption centred over a knob whose frame starts at (x, y) of an image.
constexpr Caption Above(ImageId image, const char* text, std::int16_t x, std::int16_t y, std::int16_t halfWidth,
                        const char* names)
{
    return {image,
            text,
            static_cast<std::int16_t>(x + 16 - halfWidth),
            static_cast<std::int16_t>(y - 13),
            static_cast<std::int16_t>(x + 16 + halfWidth),
            static_cast<std::int16_t>(y - 1),
            kAlignCenter,
            kLabelCaption,
            names};
}

// A scale mark's number, right-aligned to x and centred on row y.
constexpr Caption ScaleMark(ImageId image, const char* text, std::int16_t left, std::int16_t x, std::int16_t y,
                            const char* names)
{
    return {image, text, left, static_cast<std::int16_t>(y - 6), x, static_cast<std::int16_t>(y + 6), kAlignRight,
            kScaleCaption, names};
}

// Where the meters of the curve frame (kCurveFrame) sit, in the frame: the level meter and the two
// reduction meters are kMeterBackground images at these columns from row kMeterTop, the pedal
// meter a kPedalMeterBackground at (kPedalMeterLeft, kPedalMeterTop). Each meter image draws its
// bar at its right (from kMeterBarLeft, kPedalMeterBarLeft) and leaves its left part clear, where
// the frame shows the meter's scale.
inline constexpr std::int16_t kLevelMeterLeft = 27;
inline constexpr std::int16_t kReductionMeterALeft = 72;
inline constexpr std::int16_t kReductionMeterBLeft = 114;
inline constexpr std::int16_t kMeterTop = 28;
inline constexpr std::int16_t kMeterBarLeft = 15;
inline constexpr std::int16_t kPedalMeterLeft = 520;
inline constexpr std::int16_t kPedalMeterTop = 3;
inline constexpr std::int16_t kPedalMeterBarLeft = 32;
// The scale's tick marks stand in the kScaleTickLength columns left of a meter's bar; its numbers
// end kScaleGap columns before them.
inline constexpr std::int16_t kScaleTickLength = 4;
inline constexpr std::int16_t kScaleGap = 2;
constexpr std::int16_t ScaleRight(std::int16_t meterLeft)
{
    return static_cast<std::int16_t>(meterLeft + kMeterBarLeft - kScaleTickLength - kScaleGap);
}

// Row of a level in dB on the level meter (-70 at its bottom, +20 at its top), and of a gain
// reduction on the reduction meters (0 dB at their top, 48 at their bottom), in the curve frame.
constexpr std::int16_t LevelRow(std::int32_t db)
{
    return static_cast<std::int16_t>(kMeterTop + (140 * (20 - db) + 45) / 90);
}
constexpr std::int16_t ReductionRow(std::int32_t db)
{
    return static_cast<std::int16_t>(kMeterTop + (140 * db + 24) / 48);
}

// Tab-panel coordinates of the device tab minus the background's place (14, 12) in the panel.
constexpr std::int16_t DeviceX(std::int16_t x)
{
    return static_cast<std::int16_t>(x - 14);
}
constexpr std::int16_t DeviceY(std::int16_t y)
{
    return static_cast<std::int16_t>(y - 12);
}

// Every text the artwork draws. Captions the page makes no label for are drawn into the images
// under the controls they name; the positions follow the controls' places on the page.
inline constexpr Caption kCaptions[] = {
    // The page: the title and the footer's words by the on/off button, the LEDs and the lock LED.
    {kPageBackground, "Kalmor", 16, 3, 200, 23, kAlignLeft, kHeadingCaption, "window title"},
    {kPageBackground, "on/off", 163, 597, 203, 609, kAlignCenter, kLabelCaption, "on/off button (tag 6)"},
    {kPageBackground, "A", 208, 597, 220, 609, kAlignCenter, kLabelCaption, "LED A"},
    {kPageBackground, "B", 220, 597, 232, 609, kAlignCenter, kLabelCaption, "LED B"},
    {kPageBackground, "lock", 271, 599, 301, 613, kAlignLeft, kLabelCaption, "lock LED"},

    // Tabs and effect buttons, the same text in both frames.
    {kTabPresetEffects, "preset & effects", 0, 5, 150, 22, kAlignCenter, kTabCaption, "tab 0"},
    {kTabSetlist, "setlist", 0, 5, 150, 22, kAlignCenter, kTabCaption, "tab 1"},
    {kTabMidi, "midi", 0, 5, 150, 22, kAlignCenter, kTabCaption, "tab 2"},
    {kTabDeviceSettings, "device settings", 0, 5, 150, 22, kAlignCenter, kTabCaption, "tab 3"},
    {kEffectGate, "gate", 10, 2, 88, 17, kAlignLeft, kTabCaption, "effect 0"},
    {kEffectCompressor, "compressor", 10, 2, 88, 17, kAlignLeft, kTabCaption, "effect 1"},
    {kEffectLfo, "tremolo", 10, 2, 88, 17, kAlignLeft, kTabCaption, "effect 2"},
    {kEffectVolume, "volume", 10, 2, 88, 17, kAlignLeft, kTabCaption, "effect 3"},
    {kEffectLimiter, "limiter", 10, 2, 88, 17, kAlignLeft, kTabCaption, "effect 4"},
    {kStoreButton, "store", 0, 2, 48, 16, kAlignCenter, kButtonCaption, "store (314), store dialog OK (306)"},
    {kDeleteButton, "delete", 0, 2, 48, 16, kAlignCenter, kButtonCaption, "delete (316)"},

    // The curve frame: meter captions and scales.
    {kCurveFrame, "level", 34, 7, 64, 21, kAlignCenter, kLabelCaption, "level meter"},
    {kCurveFrame, "gr A", 80, 7, 108, 21, kAlignCenter, kLabelCaption, "reduction meter A"},
    {kCurveFrame, "gr B", 122, 7, 150, 21, kAlignCenter, kLabelCaption, "reduction meter B"},
    ScaleMark(kCurveFrame, "+20", 2, ScaleRight(kLevelMeterLeft), LevelRow(20), "level scale"),
    ScaleMark(kCurveFrame, "0", 2, ScaleRight(kLevelMeterLeft), LevelRow(0), "level scale"),
    ScaleMark(kCurveFrame, "-20", 2, ScaleRight(kLevelMeterLeft), LevelRow(-20), "level scale"),
    ScaleMark(kCurveFrame, "-40", 2, ScaleRight(kLevelMeterLeft), LevelRow(-40), "level scale"),
    ScaleMark(kCurveFrame, "-60", 2, ScaleRight(kLevelMeterLeft), LevelRow(-60), "level scale"),
    ScaleMark(kCurveFrame, "0", 58, ScaleRight(kReductionMeterALeft), ReductionRow(0), "reduction A scale"),
    ScaleMark(kCurveFrame, "12", 58, ScaleRight(kReductionMeterALeft), ReductionRow(12), "reduction A scale"),
    ScaleMark(kCurveFrame, "24", 58, ScaleRight(kReductionMeterALeft), ReductionRow(24), "reduction A scale"),
    ScaleMark(kCurveFrame, "36", 58, ScaleRight(kReductionMeterALeft), ReductionRow(36), "reduction A scale"),
    ScaleMark(kCurveFrame, "0", 104, ScaleRight(kReductionMeterBLeft), ReductionRow(0), "reduction B scale"),
    ScaleMark(kCurveFrame, "12", 104, ScaleRight(kReductionMeterBLeft), ReductionRow(12), "reduction B scale"),
    ScaleMark(kCurveFrame, "24", 104, ScaleRight(kReductionMeterBLeft), ReductionRow(24), "reduction B scale"),
    ScaleMark(kCurveFrame, "36", 104, ScaleRight(kReductionMeterBLeft), ReductionRow(36), "reduction B scale"),
    {kCurveFrame, "pedal", 512, 151, 550, 165, kAlignRight, kLabelCaption, "pedal meter"},

    // Dialogs and the lock overlay.
    {kLockOverlay, "The Kalmor is locked", 0, 82, 400, 106, kAlignCenter, kHeadingCaption, "lock overlay"},
    {kProgressDialog, "Please wait", 0, 9, 300, 27, kAlignCenter, kTabCaption, "progress dialog"},
    {kStoreDialog, "store preset", 16, 10, 300, 32, kAlignLeft, kHeadingCaption, "store dialog title"},
    LeftOf(kStoreDialog, "slot :", 40, 185, 45, 2, "slot menu (tag 3)"),
    LeftOf(kStoreDialog, "short name :", 40, 185, 77, 2, "short name (tag 4)"),
    LeftOf(kStoreDialog, "name :", 40, 185, 109, 2, "name (tag 5)"),
    // The OK button's own image says "store"; the Cancel button shows an arrow turning back.
    {kStoreDialog, "cancel", 293, 162, 361, 176, kAlignCenter, kLabelCaption, "Cancel (307)"},

    // The web link.
    {kWebLink, "Kalmor", 34, 6, 118, 32, kAlignLeft, kWordmarkCaption, "web link (295)"},

    // Effect panels: the knobs' captions.
    // Titles printed into the top edge of the sections the panels' art draws behind knob rows.
    {kGatePanel, "noise gate", 172, 48, 262, 60, kAlignLeft, kSectionCaption, "section of p34 to p37"},
    {kCompressorPanel, "compressor", 142, 48, 242, 60, kAlignLeft, kSectionCaption, "section of p38 to p42"},
    {kLimiterPanel, "limiter", 230, 48, 320, 60, kAlignLeft, kSectionCaption, "section of p83 and p84"},
    {kEnvelopeFrame, "envelope", 10, 8, 100, 20, kAlignLeft, kSectionCaption, "the volume envelope's section"},
    {kVolumePanel, "envelope: with the Envelope source", 257, 46, 500, 58, kAlignLeft, kSectionCaption,
     "the envelope's place, under its frame"},
    {kLfoPanel, "LFO B: duo off", 165, 119, 300, 131, kAlignLeft, kSectionCaption, "where LFO B shows with duo on"},
    Above(kGatePanel, "strength", 181, 82, 29, "p34"),
    Above(kGatePanel, "threshold", 241, 82, 29, "p35"),
    Above(kGatePanel, "attack", 301, 82, 29, "p36"),
    Above(kGatePanel, "release", 361, 82, 29, "p37"),
    Above(kCompressorPanel, "strength", 152, 82, 29, "p38"),
    Above(kCompressorPanel, "threshold", 212, 82, 29, "p39"),
    Above(kCompressorPanel, "make-up", 272, 82, 29, "p40"),
    Above(kCompressorPanel, "attack", 332, 82, 29, "p41"),
    Above(kCompressorPanel, "release", 392, 82, 29, "p42"),
    Above(kVolumePanel, "volume", 192, 82, 29, "p72"),
    {kVolumePanel, "pedal curve", 0, 184, 100, 197, kAlignCenter, kLabelCaption, "p73 and its curve"},
    Above(kLimiterPanel, "threshold", 241, 82, 29, "p83"),
    Above(kLimiterPanel, "release", 301, 82, 29, "p84"),
    Above(kLfoSubPanel, "depth", 40, 26, 20, "p59 + d"),
    Above(kLfoSubPanel, "smoothing", 88, 26, 28, "p58 + d"),
    {kLfoSubPanel, "wave", 200, 57, 262, 70, kAlignRight, kLabelCaption, "p54 + d"},
    {kLfoSubPanel, "rate", 200, 77, 262, 90, kAlignRight, kLabelCaption, "p53 + d"},
    {kLfoACaption, "LFO A", 2, 0, 80, 13, kAlignLeft, kLabelCaption, "LFO A"},
    {kLfoBCaption, "LFO B", 2, 0, 80, 13, kAlignLeft, kLabelCaption, "LFO B"},
    {kEnvelopeFrame, "attack", 0, 31, 42, 43, kAlignCenter, kLabelCaption, "p76"},
    {kEnvelopeFrame, "decay", 52, 31, 110, 43, kAlignCenter, kLabelCaption, "p77"},
    {kEnvelopeFrame, "sustain", 112, 31, 170, 43, kAlignCenter, kLabelCaption, "p78"},
    {kEnvelopeFrame, "release", 172, 31, 230, 43, kAlignCenter, kLabelCaption, "p79"},
    {kEnvelopeFrame, "sensitivity", 232, 31, 290, 43, kAlignCenter, kLabelCaption, "p80"},
    {kMidiSourceFrame, "midi ctrl", 1, 0, 95, 12, kAlignLeft, kLabelCaption, "p21, p25, p29, p33"},
    {kEnvelopeKnobFrame, "envelope", 0, 27, 60, 39, kAlignCenter, kLabelCaption, "p24, p32"},
    {kToggleCaption, "toggle", 0, 0, 32, 12, kAlignCenter, kLabelCaption, "p74"},
    {kTogglePanel, "toggle level", 0, 1, 58, 13, kAlignCenter, kLabelCaption, "p75"},
    {kLayer1Marker, "1", 0, 0, 12, 13, kAlignCenter, kLabelCaption, "layer-1 row"},
    {kLayer2Marker, "2", 0, 1, 12, 15, kAlignCenter, kLabelCaption, "layer-2 row"},
    {kRateCaption, "rate", 0, 0, 24, 12, kAlignCenter, kLabelCaption, "p45"},
    {kStartCaption, "start", 0, 0, 36, 12, kAlignCenter, kLabelCaption, "p50, p61"},
    {kPhaseCaption, "phase", 0, 0, 36, 12, kAlignCenter, kLabelCaption, "p51, p63"},
    {kDutyCaption, "duty", 0, 11, 58, 23, kAlignCenter, kLabelCaption, "p57 + d"},
    {kRiseFallCaption, "rise", 0, 0, 30, 10, kAlignCenter, kLabelCaption, "p55 + d"},
    {kRiseFallCaption, "fall", 33, 61, 65, 73, kAlignLeft, kLabelCaption, "p56 + d, beside its knob"},

    // The device tab's background, its captions left of and above the controls they name.
    LeftOf(kDeviceBackground, "pedal name :", 8, DeviceX(172), DeviceY(33), 2, "p9"),
    LeftOf(kDeviceBackground, "reset all settings :", 8, DeviceX(172), DeviceY(58), 4, "317"),
    LeftOf(kDeviceBackground, "firmware update :", 8, DeviceX(172), DeviceY(84), 4, "302"),
    LeftOf(kDeviceBackground, "knob control :", 8, DeviceX(169), DeviceY(108), 4, "Pot Control (287)"),
    LeftOf(kDeviceBackground, "instrument :", 316, DeviceX(489), DeviceY(33), 2, "p86"),
    LeftOf(kDeviceBackground, "switch mode :", 316, DeviceX(489), DeviceY(59), 2, "p89"),
    LeftOf(kDeviceBackground, "bypass :", DeviceX(429), DeviceX(489), DeviceY(85), 2, "p88"),
    LeftOf(kDeviceBackground, "hold time :", 316, DeviceX(489), DeviceY(111), 2, "p91"),
    LeftOf(kDeviceBackground, "display flip :", 316, DeviceX(489), DeviceY(137), 3, "p93"),
    Above(kDeviceBackground, "output level", DeviceX(355), DeviceY(227), 45, "p87"),
    Above(kDeviceBackground, "dead zone", DeviceX(496), DeviceY(227), 45, "p90"),
    Above(kDeviceBackground, "input level", DeviceX(355), DeviceY(309), 45, "p85"),
    Above(kDeviceBackground, "brightness", DeviceX(496), DeviceY(309), 45, "p92"),
    LeftOf(kDeviceBackground, "firmware version :", 8, DeviceX(172), DeviceY(422), 0, "first version text"),
    LeftOf(kDeviceBackground, "hardware version :", 8, DeviceX(172), DeviceY(448), 0, "second version text"),
    LeftOf(kDeviceBackground, "editor version :", 8, DeviceX(172), DeviceY(474), 0, "editor version text"),
    LeftOf(kDeviceBackground, "pedal id :", 8, DeviceX(100), DeviceY(504), 0, "pedal id text"),
    // The name printed on the side of the pedal's picture.
    {kDeviceBackground, "Kalmor", 100, 345, 180, 359, kAlignCenter, kSectionCaption, "the pedal's picture"},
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
