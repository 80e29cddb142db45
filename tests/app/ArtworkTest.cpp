/*
 * Checks the page's images, as loaded from the built packs, against the tables and positions the
 * page is drawn with. Before each test the fixture loads the images of kImages and keeps only
 * their measurements, which the first two tests compare with the image table and with the limits
 * of the layout. Tests that need an image's pixels fetch its bitmap again from the bitmap manager
 * and release it once they have counted. The caption tests work from kCaptions and not from the
 * loaded pictures, so for them the rectangle given in the table is what counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/ApplicationMain.h"
#include "app/DecipherImageResource.h"
#include "editor/PageArtwork.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapFont.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/Toolkit.h"

using namespace artwork;

namespace {

// What the built packs hold for an image: its whole size, its frame and its pixels' layout.
struct Loaded {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t frameWidth = 0;
    bool alpha = false;
    bool found = false;
};

// The page's images as the program loads them: from the packs of the data folder the tests are
// given, through the bitmap cache and the program's own decipher and bitmap-font hooks.
class ArtworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The strings and hooks are set before ToolkitInit and the first GetBitmap, since loading
        // goes through them.
        SetAppString(kAppStringBundleId, "com.brevan");
        SetAppString(kAppStringImageFile, "Kalmor.dat");
        RegisterToolkitCallback(kToolkitHookImageDecipher, &DecipherImageResource);
        RegisterToolkitCallback(kToolkitHookDefaultBitmapFont, &DefaultBitmapFontProvider);
        ToolkitInit();
        ASSERT_NE(GetBitmapManager(), nullptr);
        for (const ImageSpec& spec : kImages) {
            // The entry is made even when no bitmap comes back. Its zeros would pass a plain "at
            // most" limit, so a missing image is caught for sure only by the found check of the
            // first test.
            Loaded& loaded = m_images[spec.id];
            if (CCBitmap* bitmap = GetBitmapManager()->GetBitmap(spec.id, spec.alpha)) {
                loaded = {bitmap->Width(), bitmap->Height(), bitmap->Width() / spec.frames, bitmap->HasAlpha(), true};
                GetBitmapManager()->Release(bitmap);
            }
        }
    }
    void TearDown() override
    {
        // Shutdown comes first, while the hooks are still registered; clearing them keeps these
        // functions from staying registered for later tests in the same process.
        ToolkitShutdown();
        RegisterToolkitCallback(kToolkitHookImageDecipher, ImageDecipherHook{nullptr});
        RegisterToolkitCallback(kToolkitHookDefaultBitmapFont, DefaultBitmapFontHook{nullptr});
    }

    const Loaded& Image(ImageId id) { return m_images[id]; }

    std::map<std::int32_t, Loaded> m_images;
};

TEST_F(ArtworkTest, EveryImageLoadsFromTheBuiltPacksWithItsFramesAndLayout)
{
    for (const ImageSpec& spec : kImages) {
        const Loaded& loaded = Image(spec.id);
        ASSERT_TRUE(loaded.found) << spec.id << " " << spec.use;
        // Compares the whole strip, because the rounded frame width would hide a remainder: 49
        // pixels in 2 frames still give 24.
        EXPECT_EQ(loaded.width, spec.frames * spec.frameWidth) << spec.id << " " << spec.use;
        EXPECT_EQ(loaded.height, spec.frameHeight) << spec.id << " " << spec.use;
        EXPECT_EQ(loaded.alpha, spec.alpha) << spec.id << " " << spec.use;
    }
}

// Each row pairs a sentence for the failure message with the check that decides. Numbers such as
// 212 or w162 in the sentences are image ids. The check repeats the sentence's sizes by hand, so a
// changed limit has to be changed in both.
TEST_F(ArtworkTest, EveryImageKeepsWithinTheLimitsThePageGeometrySets)
{
    // Widths are those of one frame, not of the whole strip; where the strip matters, a check
    // reads Image(id).width itself.
    auto w = [this](ImageId id) { return Image(id).frameWidth; };
    auto h = [this](ImageId id) { return Image(id).height; };
    auto within = [&](ImageId id, std::int32_t maxWidth, std::int32_t maxHeight) {
        return w(id) <= maxWidth && h(id) <= maxHeight;
    };
    // Each image is compared with the first of the list, so one limit checked on that image then
    // holds for them all.
    auto same = [&](std::initializer_list<ImageId> ids) {
        for (ImageId id : ids) {
            if (w(id) != w(*ids.begin()) || h(id) != h(*ids.begin())) {
                return false;
            }
        }
        return true;
    };
    // Finds the entry by image and full text. The cast on the last return gives it the same type
    // as &c, which a lambda without a declared return type needs.
    auto caption = [](ImageId id, const char* text) {
        for (const Caption& c : kCaptions) {
            if (c.image == id && std::string(c.text) == text) {
                return &c;
            }
        }
        return static_cast<const Caption*>(nullptr);
    };
    const struct {
        const char* limit;
        std::function<bool()> holds;
    } limits[] = {
        {"200 is exactly 640 x 650 and opaque",
         [&] { return w(kPageBackground) == 640 && h(kPageBackground) == 650 && !Image(kPageBackground).alpha; }},
        {"212, 213, 214 frames at most 24 x 19",
         [&] { return within(kCloseButton, 24, 19) && within(kKeepOnTopButton, 24, 19) && within(kCollapseButton, 24, 19); }},
        {"the tabs are equal, frames at most 153 x 26, 231 two frames wide",
         [&] {
             // The last part asks for a strip of two frames: a frame 150 wide needs a strip of
             // 300.
             return same({kTabPresetEffects, kTabSetlist, kTabMidi, kTabDeviceSettings}) &&
                    within(kTabDeviceSettings, 153, 26) && Image(kTabDeviceSettings).width == 2 * w(kTabDeviceSettings);
         }},
        {"242 at most 153 x 35", [&] { return within(kPedalMenu, 153, 35); }},
        {"216 frames at most 48 x 26", [&] { return within(kCommandButton, 48, 26); }},
        {"186 + w162 + 2 x w161 at most 250 (the lock LED)",
         [&] { return 186 + w(kOnOffButton) + 2 * w(kStatusLed) <= 250; }},
        {"160 at most 19 high", [&] { return h(kEditedLed) <= 19; }},
        {"565 at most 640 x 160 (from y 440 to the footer at 600)", [&] { return within(kLockOverlay, 640, 160); }},
        {"572 at least 410 wide and 142 + h165 + 16 high",
         [&] { return w(kStoreDialog) >= 410 && h(kStoreDialog) >= 142 + h(kStoreButton) + 16; }},
        {"203 frames 32 wide, at most 34 high", [&] { return w(kKnobStrip) == 32 && h(kKnobStrip) <= 34; }},
        {"240 at least 260 wide and exactly 16 high", [&] { return w(kMenuBox) >= 260 && h(kMenuBox) == 16; }},
        {"252 and 253 at most 38 x 14", [&] { return within(kValueBox, 38, 14) && within(kSmallValueBox, 38, 14); }},
        {"250 at least 100 x 15", [&] { return w(kPedalNameBox) >= 100 && h(kPedalNameBox) >= 15; }},
        {"217, 218 at most 21 wide, 26 + h217 + h218 at most 86",
         [&] {
             // Both heights share what 26 leaves of 86, so 60 rows together: 30 and 30 pass, 30
             // and 31 fail.
             return w(kNextPresetButton) <= 21 && w(kPreviousPresetButton) <= 21 &&
                    26 + h(kNextPresetButton) + h(kPreviousPresetButton) <= 86;
         }},
        {"165 at most 50 wide, 164 at most 54", [&] { return w(kStoreButton) <= 50 && w(kDeleteButton) <= 54; }},
        {"187 at most 370 x 172 with W - 29 and H - 22 multiples of 108",
         [&] {
             // The conditions leave few sizes: the widest that passes is 29 + 3 x 108 = 353, the
             // highest 22 + 108 = 130.
             return within(kCurveBackground, 370, 172) && (w(kCurveBackground) - 29) % 108 == 0 &&
                    (h(kCurveBackground) - 22) % 108 == 0;
         }},
        {"180, 181, 185, 184 equal, at most 36 x 146",
         [&] {
             return same({kMeterBackground, kLevelMeterFill, kReductionMeterAFill, kReductionMeterBFill}) &&
                    within(kMeterBackground, 36, 146);
         }},
        {"182, 183 equal, at most 68 x 171",
         [&] { return same({kPedalMeterBackground, kPedalMeterFill}) && within(kPedalMeterBackground, 68, 171); }},
        {"170 to 174 equal frames at most 116 x 50, at least 36 high",
         [&] {
             return same({kEffectGate, kEffectCompressor, kEffectLfo, kEffectVolume, kEffectLimiter}) &&
                    within(kEffectGate, 116, 50) && h(kEffectGate) >= 36;
         }},
        {"241 at most 26 x 24", [&] { return within(kSwitch, 26, 24); }},
        {"403 542 to 572 wide and 334 to 408 high",
         [&] { return w(kSetlistFrame) >= 542 && w(kSetlistFrame) <= 572 && h(kSetlistFrame) >= 334 && h(kSetlistFrame) <= 408; }},
        {"400 565 to 575 wide and 508 to 528 high",
         [&] {
             return w(kDeviceBackground) >= 565 && w(kDeviceBackground) <= 575 && h(kDeviceBackground) >= 508 &&
                    h(kDeviceBackground) <= 528;
         }},
        {"215 exactly 28 x 22 a frame", [&] { return w(kPotControlButton) == 28 && h(kPotControlButton) == 22; }},
        {"590, 591, 592, 594, 595 at most 571 x 228",
         [&] {
             return within(kGatePanel, 571, 228) && within(kCompressorPanel, 571, 228) && within(kLfoPanel, 571, 228) &&
                    within(kVolumePanel, 571, 228) && within(kLimiterPanel, 571, 228);
         }},
        {"593 at most 416 x 113", [&] { return within(kLfoSubPanel, 416, 113); }},
        {"582 at most 95 x 41", [&] { return within(kMidiSourceFrame, 95, 41); }},
        {"586 at most 62 x 94", [&] { return within(kEnvelopeKnobFrame, 62, 94); }},
        {"583 at most 324 x 190", [&] { return within(kEnvelopeFrame, 324, 190); }},
        {"584 at most 44 x 13", [&] { return within(kToggleCaption, 44, 13); }},
        {"585 at most 59 x 96", [&] { return within(kTogglePanel, 59, 96); }},
        {"577 at most 12 x 13, 578 at most 12 x 16",
         [&] { return within(kLayer1Marker, 12, 13) && within(kLayer2Marker, 12, 16); }},
        {"566, 575, 568 at most 46, 48, 39 wide and 12 high",
         [&] { return within(kRateCaption, 46, 12) && within(kStartCaption, 48, 12) && within(kPhaseCaption, 39, 12); }},
        {"587 at most 79 x 25", [&] { return within(kDutyCaption, 79, 25); }},
        {"571 at most 6 wide", [&] { return w(kLfoDecoration) <= 6; }},
        {"255 at most 120 x 44", [&] { return within(kWebLink, 120, 44); }},
        {"163 at most 50 x 44", [&] { return within(kLockLed, 50, 44); }},
        {"186 at most 588 x 174", [&] { return within(kCurveFrame, 588, 174); }},
        {"201 and 202 inside 573, 202 no larger than 201",
         [&] {
             return within(kProgressFrame, w(kProgressDialog), h(kProgressDialog)) &&
                    within(kProgressBar, w(kProgressFrame), h(kProgressFrame));
         }},
        {"581 at most 3 high", [&] { return h(kDivider) <= 3; }},
        {"588, 589 at most 416 x 13", [&] { return within(kLfoACaption, 416, 13) && within(kLfoBCaption, 416, 13); }},
        {"569 puts \"rise\" in the 10 rows above the rise knob and \"fall\" beside the fall knob",
         [&] {
             // 569 lies at (351, 16) in the LFO sub-panel, the rise knob at (350, 26), the fall
             // knob at (350, 70): columns 350 to 381, its dial in rows 70 to 97.
             const Caption* rise = caption(kRiseFallCaption, "rise");
             const Caption* fall = caption(kRiseFallCaption, "fall");
             // The rise text may end at row 16 + 10 = 26, where its knob begins. The fall text
             // needs a left of at least 32, as 351 + 32 = 383 is clear of the knob's last column
             // 381, and has to stay in rows 54 to 81 of the image, which are 70 to 97 in the
             // sub-panel.
             return rise != nullptr && fall != nullptr && rise->bottom <= 10 && fall->left + 351 >= 383 &&
                    fall->top + 16 >= 70 && fall->bottom + 16 <= 98;
         }},
        {"1000 has 224 cells 7 px wide", [&] { return w(kDefaultBitmapFont) == 7 && Image(kDefaultBitmapFont).width == 7 * 224; }},
    };
    // EXPECT and not ASSERT, so that one run names every limit that is broken.
    for (const auto& limit : limits) {
        EXPECT_TRUE(limit.holds()) << limit.limit;
    }
}

// Rows 28 and below of every knob frame stay clear: the value box is drawn there.
TEST_F(ArtworkTest, TheKnobDrawsOnlyInTheRowsOfItsDial)
{
    CCBitmap* strip = GetBitmapManager()->GetBitmap(kKnobStrip, true);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->HasAlpha());
    std::int32_t inkBelow = 0;
    std::int32_t inkInDial = 0;
    for (std::int32_t row = 0; row < strip->Height(); ++row) {
        // Bottom-up rows of B, G, R, A.
        const std::uint8_t* line = strip->Pixels() + (strip->Height() - 1 - row) * strip->RowBytes();
        for (std::int32_t x = 0; x < strip->Width(); ++x) {
            (row >= 28 ? inkBelow : inkInDial) += line[x * 4 + 3] != 0 ? 1 : 0;
        }
    }
    GetBitmapManager()->Release(strip);
    EXPECT_EQ(inkBelow, 0);
    // Without this a blank strip would pass.
    EXPECT_GT(inkInDial, 0);
}

// A box is drawn from the menu image's left part and its last 7 columns: every column between
// the left end and the end cap must be alike, or a cut box shows a seam.
TEST_F(ArtworkTest, TheMenuBoxCutsToAnyWidthWithoutASeam)
{
    CCBitmap* box = GetBitmapManager()->GetBitmap(kMenuBox, true);
    ASSERT_NE(box, nullptr);
    std::int32_t seams = 0;
    for (std::int32_t row = 0; row < box->Height(); ++row) {
        // The stored order of the rows does not matter here, as each row is compared only with
        // itself.
        const std::uint8_t* line = box->Pixels() + row * box->RowBytes();
        // Column 7 is the sample. In an image 260 wide, columns 8 to 252 are held against it, and
        // 253 to 259 are the end cap. Each differing channel counts, so one wrong pixel can add up
        // to 4.
        for (std::int32_t x = 8; x < box->Width() - 7; ++x) {
            for (int c = 0; c < 4; ++c) {
                seams += line[x * 4 + c] != line[7 * 4 + c] ? 1 : 0;
            }
        }
    }
    GetBitmapManager()->Release(box);
    EXPECT_EQ(seams, 0);
}

// Every caption, measured and drawn in its font as the page draws its labels, lies inside its
// rectangle, and the rectangle inside the image's frame. The drawn ink is what counts for the
// height: the measured box reaches a row above the glyphs.
TEST_F(ArtworkTest, EveryCaptionFitsItsPlaceInOurFonts)
{
    for (const Caption& c : kCaptions) {
        const ImageSpec* spec = Find(c.image);
        ASSERT_NE(spec, nullptr) << c.text;
        const std::string what = std::string("\"") + c.text + "\" in image " + std::to_string(c.image);
        // Right and bottom are exclusive, so they may equal the frame's size, and an empty
        // rectangle is refused.
        EXPECT_TRUE(c.left >= 0 && c.top >= 0 && c.right <= spec->frameWidth && c.bottom <= spec->frameHeight &&
                    c.left < c.right && c.top < c.bottom)
            << what << ": its rectangle leaves the frame";
        const FaceData face = FaceOf(c.style);
        TextStyle style = TextStyleOf(c.style);
        // The style's own colour gives way to black, so that the brightness test below works for
        // each caption alike.
        style.colour = {0, 0, 0, 255};
        CCFont font(style, face.bytes, face.size);
        const CCRect bounds = font.GetTextBounds(c.text);
        EXPECT_LE(bounds.Width(), c.right - c.left) << what << " is too wide";

        // Drawn black on white into a page a margin larger than the frame: no ink outside.
        constexpr std::int32_t kMargin = 16;
        // The margin gives stray ink pixels to land on: without it, ink beyond the frame would
        // have no place on the page and would not be counted.
        CCDrawContext page(static_cast<std::uint16_t>(spec->frameWidth + 2 * kMargin),
                           static_cast<std::uint16_t>(spec->frameHeight + 2 * kMargin));
        font.DrawText(&page, c.text, {c.left + kMargin, c.top + kMargin, c.right + kMargin, c.bottom + kMargin},
                      c.align);
        const CCBitmap* pixels = page.GetOffscreenBitmap();
        std::int32_t inside = 0;
        std::int32_t outside = 0;
        for (std::int32_t y = 0; y < pixels->Height(); ++y) {
            const std::uint8_t* row = pixels->Pixels() + y * pixels->RowBytes();
            for (std::int32_t x = 0; x < pixels->Width(); ++x) {
                // One channel is enough for black on white. Values from 0 to 230 count as ink,
                // which leaves out the faint edge of smoothed glyphs.
                if (row[x * 4] > 230) {
                    continue;  // too faint to see
                }
                const bool in = x >= c.left + kMargin && x < c.right + kMargin && y >= c.top + kMargin &&
                                y < c.bottom + kMargin;
                (in ? inside : outside) += 1;
            }
        }
        // A caption that draws nothing has no ink outside either, so the next check alone would
        // pass it.
        EXPECT_GT(inside, 0) << what << " draws nothing";
        EXPECT_EQ(outside, 0) << what << " draws outside its rectangle";
    }
}

// A meter's scale numbers end before the tick marks that stand left of its bar, so that no number
// runs into a tick.
TEST_F(ArtworkTest, TheMeterScaleNumbersEndBeforeTheirTicks)
{
    // Has to run from left to right, because the search below takes the first bar that lies right
    // of the number.
    const std::int16_t bars[] = {kLevelMeterLeft + kMeterBarLeft, kReductionMeterALeft + kMeterBarLeft,
                                 kReductionMeterBLeft + kMeterBarLeft};
    std::int32_t numbers = 0;
    for (const Caption& c : kCaptions) {
        if (c.image != kCurveFrame || c.style != kScaleCaption) {
            continue;
        }
        ++numbers;
        // The meter the number belongs to is the first whose bar lies right of it.
        const auto* bar = std::find_if(std::begin(bars), std::end(bars), [&](std::int16_t x) { return x > c.left; });
        ASSERT_NE(bar, std::end(bars)) << c.text << " stands right of every meter";
        // Right is exclusive and the comparison strict, so a column stays free: with a bar at 100
        // and ticks 4 long, right is at most 95, the rectangle's last column 94, and the ticks
        // begin at 96.
        EXPECT_LT(c.right, *bar - kScaleTickLength) << "\"" << c.text << "\" at row " << c.top << " reaches the ticks";
    }
    EXPECT_GT(numbers, 0);
}

// The first control finds the default bitmap font through the program's hook, in the packs.
TEST_F(ArtworkTest, ControlsGetTheDefaultBitmapFontFromThePacks)
{
    CCStaticTextCtrl label(285, CCRect{0, 0, 40, 12}, nullptr, 0, nullptr, 0);
    CCBitmapFont* font = CCFontManager::GetDefaultBitmapFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetGlyphStrip(), nullptr);
    EXPECT_EQ(font->GetGlyphStrip()->FrameWidth(), 7);
    EXPECT_EQ(font->GetGlyphStrip()->FrameCount(), 224);
    // Six letters at 7 pixels each, the width of one cell.
    EXPECT_EQ(font->GetTextWidth("Kalmor"), 42);
}

}  // namespace
