// Draws every image of the page as a PAM file, with the manifest that lists them for
// kalmor-imagepack, and the program's icons as PNG files.
//
//   kalmor-artwork --out FOLDER [--alert-icon FILE] [--icons FOLDER --icon-name NAME]
//                  [--preview FILE]
//
// --icons writes <FOLDER>/hicolor/<size>x<size>/apps/<NAME>.png for the usual sizes; --preview
// a contact sheet of every image at twice its size.

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/PageArtwork.h"
#include "toolkit/CCFontManager.h"
#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"
#include "tools/artwork/PageArtworkPainter.h"
#include "tools/imagepack/PamImage.h"

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kAlertIconSize = 64;

// An empty string means the option was not given; ParseOptions insists on out alone.
struct Options {
    std::string out;
    std::string alertIcon;
    std::string icons;
    std::string iconName;
    std::string preview;
};

// Reads the arguments as pairs of key and value. An option given twice keeps its last value, and
// an unknown key fails at once, with the options before it already stored.
bool ParseOptions(int argc, char** argv, Options* o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--out") {
            o->out = value;
        } else if (key == "--alert-icon") {
            o->alertIcon = value;
        } else if (key == "--icons") {
            o->icons = value;
        } else if (key == "--icon-name") {
            o->iconName = value;
        } else if (key == "--preview") {
            o->preview = value;
        } else {
            return false;
        }
    }
    // The program's name counts in argc, so whole pairs make it odd: "--out art" gives 3, while a
    // trailing "--icons" without its value gives 4 and is refused. The icon folder and name must
    // come together or not at all.
    return argc % 2 == 1 && !o->out.empty() && o->icons.empty() == o->iconName.empty();
}

bool WriteIcon(const std::string& path, int size)
{
    std::error_code ec;
    // The error code keeps this from throwing and is not looked at: the result of WritePng
    // decides. A bare file name has no parent folder, and that is no reason to stop.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    ArtCanvas canvas(size, size);
    PaintAppIcon(canvas);
    return canvas.WritePng(path);
}

// Every image at twice its size on the page's dark, in rows, with a thin outline round each.
bool WritePreview(const std::string& path, const std::vector<std::pair<const artwork::ImageSpec*, RgbImage>>& images)
{
    constexpr int kWidth = 2400;
    constexpr int kGap = 12;
    // Points at the caller's image instead of copying it, so the list passed in must stay
    // unchanged until the sheet is painted.
    struct Placed {
        const RgbImage* image;
        int x, y, scale;
    };
    // Places are worked out before anything is painted, because the sheet's height is known only
    // after the last row is laid out.
    std::vector<Placed> placed;
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    for (const auto& [spec, image] : images) {
        // An image too wide to double within the gaps keeps its own size: 1188 becomes 2376, which
        // with two gaps of 12 just fits 2400, while 1189 stays at scale 1.
        const int scale = image.width * 2 + 2 * kGap > kWidth ? 1 : 2;
        const int w = image.width * scale;
        const int h = image.height * scale;
        // Starts a new row below the tallest image of the current one.
        if (x + w + kGap > kWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&image, x, y, scale});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    // The last row's height has not been added to y yet. With no images the sheet is 24 high, just
    // the two gaps.
    ArtCanvas sheet(kWidth, y + rowHeight + kGap);
    cairo_t* cr = sheet.Cairo();
    cairo_rectangle(cr, 0, 0, sheet.Width(), sheet.Height());
    SetColour(cr, {58, 54, 48});
    cairo_fill(cr);
    for (const Placed& p : placed) {
        cairo_rectangle(cr, p.x - 0.5, p.y - 0.5, p.image->width * p.scale + 1, p.image->height * p.scale + 1);
        SetColour(cr, {120, 120, 120, 90});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        PaintImage(sheet, *p.image, p.x, p.y, p.scale);
    }
    return sheet.WritePng(path);
}

}  // namespace

// Returns 2 for bad arguments and 1 when the fonts do not start or an output fails. A failed
// image, icon or preview does not end the run, so one run reports them all.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: kalmor-artwork --out FOLDER [--alert-icon FILE] [--icons FOLDER --icon-name NAME] "
                             "[--preview FILE]\n");
        return 2;
    }
    // Has to come before the first drawing, since the captions are drawn with the toolkit's fonts.
    if (!CCFontManager::Init()) {
        std::fprintf(stderr, "kalmor-artwork: the font system does not start\n");
        return 1;
    }
    const std::filesystem::path folder = options.out;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string manifest = "# The page's images, drawn by kalmor-artwork: <image id> <file>\n";
    std::vector<std::pair<const artwork::ImageSpec*, RgbImage>> drawn;
    int status = 0;
    for (const artwork::ImageSpec& spec : artwork::kImages) {
        RgbImage image;
        if (!DrawPageImage(spec, &image)) {
            std::fprintf(stderr, "kalmor-artwork: no drawing for image %d (%s)\n", spec.id, spec.use);
            status = 1;
            continue;
        }
        const std::string file = std::to_string(spec.id) + ".pam";
        if (!WritePamImage((folder / file).string(), image)) {
            std::fprintf(stderr, "kalmor-artwork: %s cannot be written\n", (folder / file).c_str());
            status = 1;
            continue;
        }
        manifest += std::to_string(spec.id) + " " + file + "\n";
        // Reached only once the file is written, so the manifest and the preview hold the same
        // images. The spec's address stays good because it points into the page's own table.
        drawn.emplace_back(&spec, std::move(image));
    }
    if (!options.alertIcon.empty() && !WriteIcon(options.alertIcon, kAlertIconSize)) {
        std::fprintf(stderr, "kalmor-artwork: %s cannot be written\n", options.alertIcon.c_str());
        status = 1;
    }
    if (!options.icons.empty()) {
        for (const int size : kIconSizes) {
            const std::string dir = std::to_string(size) + "x" + std::to_string(size);
            const std::filesystem::path path =
                std::filesystem::path(options.icons) / "hicolor" / dir / "apps" / (options.iconName + ".png");
            if (!WriteIcon(path.string(), size)) {
                std::fprintf(stderr, "kalmor-artwork: %s cannot be written\n", path.c_str());
                status = 1;
            }
        }
    }
    if (!options.preview.empty() && !WritePreview(options.preview, drawn)) {
        std::fprintf(stderr, "kalmor-artwork: %s cannot be written\n", options.preview.c_str());
        status = 1;
    }
    // After the images, icons and preview, the last things drawn; writing the manifest needs no
    // fonts.
    CCFontManager::Shutdown();
    // The manifest last, so that a failed run leaves none behind that the pack tool would take.
    if (status == 0) {
        std::ofstream out(folder / "images.txt", std::ios::trunc);
        out << manifest;
        // The stream buffers its text, so a full disk may show only at the flush. A file that
        // could not be opened is caught here too, as the stream is already in a failed state.
        if (!out.flush()) {
            std::fprintf(stderr, "kalmor-artwork: the manifest cannot be written\n");
            status = 1;
        }
    }
    return status;
}
