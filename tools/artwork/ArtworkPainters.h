#pragma once

#include <functional>

#include "editor/PageArtwork.h"
#include "tools/artwork/ArtCanvas.h"

// The drawing of each image of the page, onto a canvas of the image's whole size (its frames side
// by side). Grouped by where the images show: ArtworkControls.cpp, ArtworkFrame.cpp,
// ArtworkPresetTab.cpp, ArtworkPanels.cpp, ArtworkDialogs.cpp, ArtworkBitmapFont.cpp.
using ArtPainter = void (*)(ArtCanvas& canvas, const artwork::ImageSpec& spec);

// Calls paint once per frame with cairo moved to the frame's left edge.
void ForEachFrame(ArtCanvas& canvas, const artwork::ImageSpec& spec, const std::function<void(cairo_t* cr, int frame)>& paint);
// Every caption of the table that belongs to the image, in the table's order.
void ForEachCaption(artwork::ImageId image, const std::function<void(const artwork::Caption&)>& paint);
// Paints every caption of the image in one colour, in every frame.
void PaintCaptionsOf(ArtCanvas& canvas, const artwork::ImageSpec& spec, ArtColour colour);
// Paints the image's captions into its first frame: titles (above 12 points) in cream, the others
// in the labels' colour.
void PaintTitlesAndLabels(ArtCanvas& canvas, const artwork::ImageSpec& spec);

// Controls.
void PaintKnob(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintSwitch(ArtCanvas& canvas, const artwork::ImageSpec& spec);
// The light boxes of menus, values and names.
void PaintLightBox(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintLed(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintTitleButton(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintCommandButton(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintOnOffButton(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintStepButton(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintWordButton(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintDiscardButton(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintPotControlButton(ArtCanvas& canvas, const artwork::ImageSpec& spec);

// The frame of the window.
void PaintPageBackground(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintTab(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintPedalMenu(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintWebLink(ArtCanvas& canvas, const artwork::ImageSpec& spec);

// The preset tab.
void PaintCurveFrame(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintCurveBackground(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintCurveMarker(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintMeter(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintEffectButton(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintDivider(ArtCanvas& canvas, const artwork::ImageSpec& spec);

// Effect panels, the setlist and device tabs.
void PaintEffectPanel(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintLfoSubPanel(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintCaptionImage(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintRowMarker(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintSourceFrame(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintLfoDecoration(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintSetlistFrame(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintDeviceBackground(ArtCanvas& canvas, const artwork::ImageSpec& spec);

// Dialogs and the lock overlay.
void PaintLockOverlay(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintProgressDialog(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintProgressFrame(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintProgressBar(ArtCanvas& canvas, const artwork::ImageSpec& spec);
void PaintStoreDialog(ArtCanvas& canvas, const artwork::ImageSpec& spec);

// The controls' default bitmap font.
void PaintBitmapFont(ArtCanvas& canvas, const artwork::ImageSpec& spec);

// The application's icon, a volume pedal, at any size (also the alerts' icon).
void PaintAppIcon(ArtCanvas& canvas);
