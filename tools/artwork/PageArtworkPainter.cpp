/*
 * Finds the painter for an image id in a fixed table and runs it on a fresh canvas wide enough for
 * all the image's frames. The caller gets the finished pixels, or false when the table has no row
 * for the id.
 */
#include "tools/artwork/PageArtworkPainter.h"

#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtworkPainters.h"

using namespace artwork;

namespace {

// The painter receives the whole spec, not just its size, because one function may serve several
// ids and tell them apart by spec.id, as PaintMeter and PaintSourceFrame do.
struct PainterEntry {
    ImageId id;
    ArtPainter paint;
};

// An image added to the page's table needs a row here as well; without one DrawPageImage returns
// false, and the artwork program reports the image and ends with status 1. The order of rows
// matters only if an id appears twice, when the first row is used.
constexpr PainterEntry kPainters[] = {
    {kPageBackground, PaintPageBackground},
    {kCloseButton, PaintTitleButton},
    {kKeepOnTopButton, PaintTitleButton},
    {kCollapseButton, PaintTitleButton},
    {kWebLink, PaintWebLink},
    {kTabPresetEffects, PaintTab},
    {kTabSetlist, PaintTab},
    {kTabMidi, PaintTab},
    {kTabDeviceSettings, PaintTab},
    {kPedalMenu, PaintPedalMenu},
    {kCommandButton, PaintCommandButton},
    {kOnOffButton, PaintOnOffButton},
    {kStatusLed, PaintLed},
    {kLockLed, PaintLed},
    {kEditedLed, PaintLed},
    {kLockOverlay, PaintLockOverlay},
    {kProgressDialog, PaintProgressDialog},
    {kProgressFrame, PaintProgressFrame},
    {kProgressBar, PaintProgressBar},
    {kStoreDialog, PaintStoreDialog},
    {kKnobStrip, PaintKnob},
    {kMenuBox, PaintLightBox},
    {kValueBox, PaintLightBox},
    {kSmallValueBox, PaintLightBox},
    {kPedalNameBox, PaintLightBox},
    {kNextPresetButton, PaintStepButton},
    {kPreviousPresetButton, PaintStepButton},
    {kStoreButton, PaintWordButton},
    {kDeleteButton, PaintWordButton},
    {kDiscardButton, PaintDiscardButton},
    {kCurveFrame, PaintCurveFrame},
    {kCurveBackground, PaintCurveBackground},
    {kCurveMarker, PaintCurveMarker},
    {kMeterBackground, PaintMeter},
    {kLevelMeterFill, PaintMeter},
    {kReductionMeterAFill, PaintMeter},
    {kReductionMeterBFill, PaintMeter},
    {kPedalMeterBackground, PaintMeter},
    {kPedalMeterFill, PaintMeter},
    {kEffectGate, PaintEffectButton},
    {kEffectCompressor, PaintEffectButton},
    {kEffectLfo, PaintEffectButton},
    {kEffectVolume, PaintEffectButton},
    {kEffectLimiter, PaintEffectButton},
    {kSwitch, PaintSwitch},
    {kDivider, PaintDivider},
    {kSetlistFrame, PaintSetlistFrame},
    {kDeviceBackground, PaintDeviceBackground},
    {kPotControlButton, PaintPotControlButton},
    {kGatePanel, PaintEffectPanel},
    {kCompressorPanel, PaintEffectPanel},
    {kLfoPanel, PaintEffectPanel},
    {kVolumePanel, PaintEffectPanel},
    {kLimiterPanel, PaintEffectPanel},
    {kLfoSubPanel, PaintLfoSubPanel},
    {kLfoACaption, PaintCaptionImage},
    {kLfoBCaption, PaintCaptionImage},
    {kMidiSourceFrame, PaintSourceFrame},
    {kEnvelopeKnobFrame, PaintSourceFrame},
    {kEnvelopeFrame, PaintSourceFrame},
    {kToggleCaption, PaintCaptionImage},
    {kTogglePanel, PaintSourceFrame},
    {kLayer1Marker, PaintRowMarker},
    {kLayer2Marker, PaintRowMarker},
    {kRateCaption, PaintCaptionImage},
    {kStartCaption, PaintCaptionImage},
    {kPhaseCaption, PaintCaptionImage},
    {kDutyCaption, PaintCaptionImage},
    {kRiseFallCaption, PaintCaptionImage},
    {kLfoDecoration, PaintLfoDecoration},
    {kDefaultBitmapFont, PaintBitmapFont},
};

}  // namespace

// The image pointer must not be null. It is written only when a painter is found, so on false the
// caller's image is as it was.
bool DrawPageImage(const ImageSpec& spec, RgbImage* image)
{
    for (const PainterEntry& entry : kPainters) {
        if (entry.id == spec.id) {
            // Frames lie side by side: 2 frames of 60 x 24 need a canvas of 120 x 24. A painter
            // that draws in one frame only leaves the others as the canvas began.
            ArtCanvas canvas(spec.frames * spec.frameWidth, spec.frameHeight);
            entry.paint(canvas, spec);
            *image = canvas.ToImage(spec.alpha);
            return true;
        }
    }
    return false;
}
