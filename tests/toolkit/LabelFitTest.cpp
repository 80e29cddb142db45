/*
 * Measures fixed texts in the bold interface font and checks that none is wider than the rectangle
 * it is drawn into. A table pairs each text with a style and a width limit, and the single test
 * builds a font from the style of each row, measures the text and compares. The font manager is
 * initialised before the first font is made and shut down after the loop, when the last font has
 * been destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "toolkit/CCFont.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/EmbeddedFonts.h"

namespace {

// The page's text styles, all over the bold interface face.
struct PageStyle {
    const char* name;
    std::int32_t weight;
    std::uint8_t pointSize;
    std::uint8_t noHinting;
    std::int16_t spacingPercent;
};

const PageStyle kLabel{"label", 1, 11, 0, -5};
const PageStyle kLabelActive{"pressed slot", 1, 13, 0, -5};
const PageStyle kFooter{"footer", 1, 14, 1, 0};
const PageStyle kPresetNumber{"preset number", 1, 66, 0, -6};

// Texts of the page that are drawn into rectangles of a fixed width.
const struct {
    const PageStyle* style;
    const char* text;
    // An inclusive limit: a text measuring exactly this width still passes.
    std::int32_t width;
} kFixedLabels[] = {
    {&kLabel, "tuner A reference (Hz) :", 136},
    {&kLabel, "display slot \"Lnn\" :", 100},
    {&kLabel, "active setlist :", 100},
    {&kLabel, "description :", 100},
    {&kLabel, "discard changes", 100},
    {&kLabel, "edited", 100},
    {&kLabel, "Prog", 100},
    {&kLabel, "Preset", 100},
    {&kLabel, "retrigger", 53},
    {&kLabel, "optical", 53},
    {&kLabel, "fast", 53},
    {&kLabel, "duo", 53},
    {&kLabel, "level (dB)", 53},
    {&kLabel, "midi", 53},
    {&kLabel, "sustain", 53},
    {&kLabel, "tempo clock", 67},
    {&kLabel, "slot 20", 60},
    {&kLabelActive, "slot 20", 60},
    {&kLabelActive, "slot 18", 60},
    {&kFooter, "Export Preset", 180},
    {&kFooter, "Load", 180},
    {&kPresetNumber, "P99", 115},
    {&kPresetNumber, "F00", 115},
    {&kPresetNumber, "P88", 115},
};

TEST(LabelFitTest, EveryFixedWidthTextOfThePageFitsItsRectangle)
{
    ASSERT_TRUE(CCFontManager::Init());
    for (const auto& label : kFixedLabels) {
        TextStyle style;
        style.tag = 1;
        style.weight = label.style->weight;
        style.pointSize = label.style->pointSize;
        style.noHinting = label.style->noHinting;
        style.spacingPercent = label.style->spacingPercent;
        // The font lives for one pass of the loop, so none is left when Shutdown runs.
        CCFont font(style, kInterfaceFontBold, kInterfaceFontBoldSize);
        ASSERT_NE(font.GetFace(), nullptr);
        const std::int32_t width = font.GetTextWidth(label.text);
        EXPECT_LE(width, label.width) << '"' << label.text << "\" in the " << label.style->name << " font";
        // The point size is part of the key because "slot 20" is listed at 11 and at 13 points;
        // with the text alone the second width would replace the first.
        RecordProperty(std::string(label.text) + " @" + std::to_string(label.style->pointSize), width);
    }
    CCFontManager::Shutdown();
}

}  // namespace
