// Full-page composition: the page background and a representative set of panels, knob and
// button frames and value boxes blended into a 640 x 650 page, by our blending and by cairo
// (pixman) compositing the same images with OVER.
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/PixelBlend.h"

namespace {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 650;

// An image as the packs give them: bottom-up, 24-bit opaque or 32-bit premultiplied.
class BenchImage : public CCBitmap {
public:
    BenchImage(std::int32_t w, std::int32_t h, bool alpha, unsigned seed)
    {
        m_width = w;
        m_height = h;
        m_hasAlpha = alpha;
        m_blendScaled = true;
        m_loaded = true;
        m_pixelBytes = static_cast<std::size_t>(RowBytes()) * static_cast<std::size_t>(h);
        m_pixels = new std::uint8_t[m_pixelBytes]();
        for (std::int32_t y = 0; y < h; ++y) {
            // Image row 0 goes last in the buffer: with h = 650, y = 0 is written at stored row
            // 649.
            std::uint8_t* row = m_pixels + static_cast<std::size_t>(h - 1 - y) * RowBytes();
            for (std::int32_t x = 0; x < w; ++x) {
                // The casts wrap at 256, giving patterns that repeat exactly for a given seed: x =
                // 100 with seed 1 makes 301, stored as 45.
                const std::uint8_t r = static_cast<std::uint8_t>(x * 3 + seed);
                const std::uint8_t g = static_cast<std::uint8_t>(y * 5 + seed * 7);
                const std::uint8_t b = static_cast<std::uint8_t>((x ^ y) + seed * 13);
                if (!alpha) {
                    row[x * 3] = b;
                    row[x * 3 + 1] = g;
                    row[x * 3 + 2] = r;
                    continue;
                }
                // A rounded shape: opaque inside, a soft edge, transparent corners.
                const double dx = (x + 0.5 - w / 2.0) / (w / 2.0);
                const double dy = (y + 0.5 - h / 2.0) / (h / 2.0);
                // The sum of fourth powers is near 0 at the centre and near 2 in the corners.
                // Alpha falls from 255 to 0 as d goes from 0.7 to 1.0, so d = 0.85 gives 127.
                const double d = dx * dx * dx * dx + dy * dy * dy * dy;
                const int a = d < 0.7 ? 255 : d > 1.0 ? 0 : static_cast<int>((1.0 - d) / 0.3 * 255);
                std::uint8_t* p = row + x * 4;
                // Colours are scaled by alpha, so none exceeds it: 200 at alpha 127 is stored as
                // 99. Cairo's ARGB32 expects this form too.
                p[0] = static_cast<std::uint8_t>(b * a / 255);
                p[1] = static_cast<std::uint8_t>(g * a / 255);
                p[2] = static_cast<std::uint8_t>(r * a / 255);
                p[3] = static_cast<std::uint8_t>(a);
            }
        }
    }
};

// The image is owned here, but the surface is a plain pointer that copies nothing and frees
// nothing; main destroys it after the runs.
struct Placed {
    std::unique_ptr<BenchImage> image;
    int x;
    int y;
    cairo_surface_t* surface = nullptr;
};

// The same pixels as a cairo surface: rows turned top-down; B, G, R(, A) is cairo's byte order.
cairo_surface_t* SurfaceOf(const BenchImage& image)
{
    const cairo_format_t format = image.HasAlpha() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    cairo_surface_t* s = cairo_image_surface_create(format, image.Width(), image.Height());
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        // Output row 0 reads the last stored row, which undoes the bottom-up order. Each side
        // steps by its own row length, since cairo chooses its stride.
        const std::uint8_t* in = image.Pixels() + static_cast<std::size_t>(image.Height() - 1 - y) * image.RowBytes();
        std::uint8_t* out = data + static_cast<std::size_t>(y) * stride;
        for (std::int32_t x = 0; x < image.Width(); ++x) {
            if (image.HasAlpha()) {
                std::memcpy(out + x * 4, in + x * 4, 4);
            } else {
                // Cairo's RGB24 still takes four bytes a pixel, so the three stored bytes are
                // spread out and the fourth is filler that cairo ignores.
                out[x * 4] = in[x * 3];
                out[x * 4 + 1] = in[x * 3 + 1];
                out[x * 4 + 2] = in[x * 3 + 2];
                out[x * 4 + 3] = 0xFF;
            }
        }
    }
    // Cairo must be told that the pixels were written behind its back, or it may go on using what
    // it had cached.
    cairo_surface_mark_dirty(s);
    return s;
}

// The background, five panels, knob and button frames and value boxes of one page.
std::vector<Placed>& Scene()
{
    // Built once, on the first call, and shared by both benchmarks, so they blend the same pixels.
    // Both call this before their timed loop, which keeps the building out of the result.
    static std::vector<Placed> scene = [] {
        std::vector<Placed> s;
        unsigned seed = 1;
        // The order of the calls is the drawing order, background first. The seed moves on with
        // each image, so their colours differ.
        auto add = [&](int w, int h, bool alpha, int x, int y) {
            s.push_back({std::make_unique<BenchImage>(w, h, alpha, seed++), x, y});
        };
        add(kPageWidth, kPageHeight, false, 0, 0);
        add(593, 540, true, 24, 51);   // tab panel
        add(571, 228, true, 34, 361);  // effect panel
        add(571, 40, true, 34, 320);   // effect selector
        for (int k = 0; k < 4; ++k) {
            add(128, 24, true, 30 + k * 140, 20);  // tab buttons
        }
        for (int k = 0; k < 40; ++k) {
            // Ten to a row: k = 23 is column 3 of row 2, at x = 208 and y = 240.
            add(32, 34, true, 40 + (k % 10) * 56, 120 + (k / 10) * 60);  // knobs
            add(40, 14, false, 36 + (k % 10) * 56, 150 + (k / 10) * 60);  // value boxes
        }
        for (int k = 0; k < 24; ++k) {
            add(22, 22, true, 40 + (k % 12) * 48, 400 + (k / 12) * 40);  // buttons and LEDs
        }
        for (int k = 0; k < 12; ++k) {
            add(90, 16, true, 60 + (k % 4) * 140, 500 + (k / 4) * 24);  // menus
        }
        for (Placed& p : s) {
            p.surface = SurfaceOf(*p.image);
        }
        return s;
    }();
    return scene;
}

void OursComposePage(benchmark::State& state)
{
    // The page is not cleared between iterations; the opaque background, drawn first at full page
    // size, covers what the last one left.
    CCDrawContext page(kPageWidth, kPageHeight);
    std::vector<Placed>& scene = Scene();
    for (auto _ : state) {
        for (const Placed& p : scene) {
            page.DrawBitmap(p.image.get(), {p.x, p.y}, {0, 0}, {0, 0});
        }
        // Without these two the compiler could treat the blended pixels as unused and drop work
        // that should be timed.
        benchmark::DoNotOptimize(page.GetOffscreenBitmap()->Pixels());
        benchmark::ClobberMemory();
    }
}

void CairoComposePage(benchmark::State& state)
{
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(page);
    std::vector<Placed>& scene = Scene();
    for (auto _ : state) {
        for (const Placed& p : scene) {
            cairo_set_source_surface(cr, p.surface, p.x, p.y);
            // Cairo's default operator is OVER, and a source surface is transparent outside its
            // bounds, so a paint changes only the image's own rectangle.
            cairo_paint(cr);
        }
        // Drawing that cairo still holds back has to finish inside the timed loop, before the
        // pixels are looked at.
        cairo_surface_flush(page);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(page));
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(page);
}

// Both use microseconds because the ratio divides the reported numbers without converting units.
BENCHMARK(OursComposePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(CairoComposePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("blending rows: %s\n", ActiveBlendKernels().name);
    // A ratio above 1.0 shows only in the printed line; the exit status is 0 either way.
    reporter.PrintRatio("OursComposePage", "CairoComposePage", 1.0);
    // This has to follow the runs, which paint from these surfaces. If a filter skipped both
    // benchmarks, the call builds the scene here first.
    for (Placed& p : Scene()) {
        cairo_surface_destroy(p.surface);
    }
    benchmark::Shutdown();
    return 0;
}
