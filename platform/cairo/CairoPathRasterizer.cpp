/*
 * Draws a stroked path into an 8-bit coverage mask no larger than the visible part of the stroke.
 * Stroke applies the path and style twice: to a scratch context for measuring, then to a surface
 * laid over the mask's own bytes. The measured box, cut to the clip, sets the mask's size and the
 * shift of the second drawing. Every failure leaves the mask empty.
 */
#include "platform/cairo/CairoPathRasterizer.h"

#include <cairo.h>

#include <cmath>
#include <limits>

namespace platform {

namespace {

cairo_line_cap_t ToCairo(LineCap cap)
{
    switch (cap) {
    case LineCap::kButt:
        return CAIRO_LINE_CAP_BUTT;
    case LineCap::kRound:
        return CAIRO_LINE_CAP_ROUND;
    case LineCap::kSquare:
        break;
    }
    // Reached by kSquare and by any value outside the enumerators, so the function always returns
    // a cap.
    return CAIRO_LINE_CAP_SQUARE;
}

cairo_line_join_t ToCairo(LineJoin join)
{
    switch (join) {
    case LineJoin::kRound:
        return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::kBevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case LineJoin::kMiter:
        break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

void ApplyStroke(cairo_t* cr, const Path& path, const StrokeStyle& style)
{
    cairo_new_path(cr);
    for (const Path::Segment& s : path.Segments()) {
        switch (s.verb) {
        case Path::Verb::kMove:
            cairo_move_to(cr, s.x3, s.y3);
            break;
        case Path::Verb::kLine:
            cairo_line_to(cr, s.x3, s.y3);
            break;
        case Path::Verb::kCurve:
            cairo_curve_to(cr, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3);
            break;
        }
    }
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, ToCairo(style.cap));
    cairo_set_line_join(cr, ToCairo(style.join));
    cairo_set_miter_limit(cr, style.miterLimit);
    // A count of zero turns dashing off. Negative or all-zero dashes put the context into an error
    // state, which Stroke sees through cairo_status.
    cairo_set_dash(cr, style.dashes.empty() ? nullptr : style.dashes.data(), static_cast<int>(style.dashes.size()),
                   style.dashPhase);
}

// Whole pixels that hold a coordinate range, kept within 32-bit limits.
std::int32_t FloorToPixel(double v)
{
    const double lo = std::numeric_limits<std::int32_t>::min();
    const double hi = std::numeric_limits<std::int32_t>::max();
    // Clamped before the cast, since converting an out-of-range double is undefined: -0.25 gives
    // -1 and 3e9 gives 2147483647.
    return static_cast<std::int32_t>(std::fmax(lo, std::fmin(hi, std::floor(v))));
}

std::int32_t CeilToPixel(double v)
{
    const double lo = std::numeric_limits<std::int32_t>::min();
    const double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::fmax(lo, std::fmin(hi, std::ceil(v))));
}

}  // namespace

bool CairoPathRasterizer::Stroke(const Path& path, const StrokeStyle& style, const PixelRect& clip,
                                 CoverageMask& mask)
{
    mask = CoverageMask{};
    // Written as a negated comparison so that a NaN width is rejected too.
    if (clip.IsEmpty() || path.Segments().empty() || !(style.width > 0.0)) {
        return false;
    }

    // The stroke's extents, measured on a scratch context; they ignore the surface's size.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* probe = cairo_create(scratch);
    ApplyStroke(probe, path, style);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_stroke_extents(probe, &x0, &y0, &x1, &y1);
    // A cairo context keeps its first error, so one check here covers all the calls above.
    const bool measured = cairo_status(probe) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(probe);
    cairo_surface_destroy(scratch);
    if (!measured) {
        return false;
    }

    // Rounding goes outward to keep partly covered pixels: extents from 1.2 to 4.1 give the edges
    // 1 and 5.
    const PixelRect box =
        PixelRect{FloorToPixel(x0), FloorToPixel(y0), CeilToPixel(x1), CeilToPixel(y1)}.Intersection(clip);
    if (box.IsEmpty()) {
        return false;
    }

    // Cairo pads rows for alignment, so a width of 5 gives a stride of 8; a width it cannot handle
    // gives -1.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, box.Width());
    if (stride <= 0) {
        return false;
    }
    mask.coverage.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(box.Height()), 0);
    // Cairo draws straight into the vector's memory, so the vector must not be resized until the
    // surface is destroyed.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(mask.coverage.data(), CAIRO_FORMAT_A8,
                                                                   box.Width(), box.Height(), stride);
    cairo_t* cr = cairo_create(surface);
    // Must precede ApplyStroke, because points are transformed as they are added. With box.left at
    // 10, x = 12 lands in column 2.
    cairo_translate(cr, -static_cast<double>(box.left), -static_cast<double>(box.top));
    ApplyStroke(cr, path, style);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_stroke(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!drawn) {
        mask = CoverageMask{};
        return false;
    }
    mask.box = box;
    mask.stride = static_cast<std::size_t>(stride);
    return true;
}

}  // namespace platform
