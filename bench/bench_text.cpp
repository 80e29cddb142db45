// Text: the page's labels drawn by our fonts and by cairo with the same face and size, in the
// same run.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "BenchRatio.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/EmbeddedFonts.h"

namespace {

// The 49 labels fill the three columns of LabelRect to row 16, whose bottom edge is at 602. The
// 650 px page holds 18 such rows, so up to 54 labels fit.
const char* const kLabels[] = {
    "tuner A reference (Hz) :", "display slot \"Lnn\" :", "active setlist :", "description :", "discard changes",
    "edited", "Prog", "Preset", "retrigger", "optical", "fast", "duo", "level (dB)", "midi", "sustain",
    "tempo clock", "slot 1", "slot 2", "slot 3", "slot 4", "slot 5", "slot 6", "slot 7", "slot 8", "slot 9",
    "slot 10", "MIDI out ch :", "expression ctrl :", "range :", "midi channel in :", "footswitch controller :",
    "midi clock freerun :", "gate enable :", "compress enable :", "LFO enable :", "volume enable :",
    "limiter enable :", "chromatic tuner :", "midi channel out :", "send program changes :", "5-pin midi thru :",
    "send LFO midi clock :", "expression controller :", "send only 7-bit controller :", "curve :",
    "footswitch A controller :", "footswitch B controller :", "Export Preset", "Load",
};
constexpr int kLabelCount = sizeof kLabels / sizeof kLabels[0];

TextStyle LabelStyle()
{
    TextStyle s;
    s.tag = 1;
    s.weight = 1;
    s.pointSize = 11;
    s.noHinting = 0;
    // The alpha of 181 has to match the 181 / 255.0 that CairoDrawLabels sets, and the 11 above
    // its font size, or the two sides draw different work.
    s.colour = {255, 255, 255, 181};
    s.spacingPercent = 0;
    return s;
}

CCRect LabelRect(int k)
{
    // Labels run left to right, then down: k = 4 gives column 1 of row 1, so x = 220 and y = 46.
    const int x = 10 + (k % 3) * 210;
    const int y = 10 + (k / 3) * 36;
    return {x, y, x + 200, y + 16};
}

void OursDrawLabels(benchmark::State& state)
{
    CCFontManager::Init();
    {
        // This inner block ends the font and the page before the font manager shuts down.
        CCFont font(LabelStyle(), kInterfaceFontBold, kInterfaceFontBoldSize);
        CCDrawContext page(640, 650);
        for (auto _ : state) {
            for (int k = 0; k < kLabelCount; ++k) {
                font.DrawText(&page, kLabels[k], LabelRect(k), kAlignLeft);
            }
            // Keeps the compiler from treating the pixels as unread and dropping the drawing.
            benchmark::ClobberMemory();
        }
    }
    CCFontManager::Shutdown();
}

void CairoDrawLabels(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    // FreeType reads the face from this array without copying it, so the bytes must outlive the
    // face.
    FT_New_Memory_Face(library, kInterfaceFontBold, static_cast<FT_Long>(kInterfaceFontBoldSize), 0, &face);
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_FORCE_AUTOHINT);
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 650);
    cairo_t* cr = cairo_create(page);
    cairo_set_font_face(cr, cairoFace);
    cairo_set_font_size(cr, 11);
    cairo_set_source_rgba(cr, 1, 1, 1, 181 / 255.0);
    for (auto _ : state) {
        for (int k = 0; k < kLabelCount; ++k) {
            const CCRect r = LabelRect(k);
            // cairo places text by its baseline, not its top, hence the 11 px added to the rect's
            // top.
            cairo_move_to(cr, r.left, r.top + 11);
            cairo_show_text(cr, kLabels[k]);
        }
        // Completes pending drawing inside the timed pass.
        cairo_surface_flush(page);
        benchmark::ClobberMemory();
    }
    // Teardown runs from user to used: the FreeType face outlasts the cairo objects made on it,
    // and the library goes last.
    cairo_destroy(cr);
    cairo_surface_destroy(page);
    cairo_font_face_destroy(cairoFace);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

BENCHMARK(OursDrawLabels)->Unit(benchmark::kMicrosecond);
BENCHMARK(CairoDrawLabels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both names must equal the functions registered above.
    reporter.PrintRatio("OursDrawLabels", "CairoDrawLabels", 1.0);
    benchmark::Shutdown();
    return 0;
}
