// Writes the image packs of the data folder from a manifest of source images, enciphering each
// record as the program's decipher hook expects, then loads every image back through the
// program's own loader and fails when any differs.
//
//   kalmor-imagepack --manifest images.txt --out <folder> [--name Kalmor.dat]
//                    [--max-pack-bytes N] [--max-entries N]

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/DecipherImageResource.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/ImagePackFile.h"
#include "toolkit/Toolkit.h"
#include "tools/imagepack/ImageManifest.h"
#include "tools/imagepack/ImagePackWriter.h"
#include "tools/imagepack/PackImage.h"

namespace {

// Settings from the command line. The manifest and output folder have no default, so ParseOptions
// can tell when they were left out; the limits start at the PackLimits defaults.
struct Options {
    std::string manifest;
    std::string out;
    std::string name = "Kalmor.dat";
    PackLimits limits;
};

// Accepts the text only if all of it is a number that fits T: 5000000000 is fine for the 64-bit
// byte limit but fails for the 32-bit entry limit. A minus sign fails for both, as they are
// unsigned.
template <typename T>
bool ParseNumber(const char* text, T* value)
{
    const char* end = text + std::strlen(text);
    const std::from_chars_result r = std::from_chars(text, end, *value);
    return r.ec == std::errc() && r.ptr == end;
}

bool ParseOptions(int argc, char** argv, Options* o)
{
    // Walks key and value pairs; the i + 1 bound keeps argv[i + 1] a real argument. When an option
    // is repeated, the later value wins.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--manifest") {
            o->manifest = value;
        } else if (key == "--out") {
            o->out = value;
        } else if (key == "--name") {
            o->name = value;
        } else if (key == "--max-pack-bytes") {
            if (!ParseNumber(value, &o->limits.maxFileBytes)) {
                return false;
            }
        } else if (key == "--max-entries") {
            if (!ParseNumber(value, &o->limits.maxEntries)) {
                return false;
            }
        } else {
            return false;
        }
    }
    // The program name plus whole pairs makes argc odd, so a last key without a value, which the
    // loop never visits, is caught here. A "/" in the name is refused because the name is joined
    // to the output folder.
    return argc % 2 == 1 && !o->manifest.empty() && !o->out.empty() && !o->name.empty() &&
           o->name.find('/') == std::string::npos;
}

// Loads every image back through the program's loader and its decipher hook.
bool Verify(const Options& o, const std::vector<ManifestImage>& sources, std::string* error)
{
    // Has to come before the loads, because the records on disk were enciphered by
    // EncipherImageResource.
    RegisterToolkitCallback(kToolkitHookImageDecipher, &DecipherImageResource);
    // Named so that it lives until the function returns and spans all the loads; an unnamed
    // temporary would end on this line.
    const ScopedImagePackRun run;
    for (const ManifestImage& s : sources) {
        CCBitmap bitmap;
        // The order matters: size and alpha are compared first, and the PixelBytes test keeps
        // memcmp from reading past the bitmap's pixels. A larger bitmap buffer is accepted, and
        // its extra bytes are not compared.
        const bool same = bitmap.LoadFromImagePackSequence(o.out, o.name, static_cast<std::int32_t>(s.id)) &&
                          bitmap.Width() == s.image.width && bitmap.Height() == s.image.height &&
                          bitmap.HasAlpha() == s.image.alpha && bitmap.PixelBytes() >= s.image.pixels.size() &&
                          std::memcmp(bitmap.Pixels(), s.image.pixels.data(), s.image.pixels.size()) == 0;
        if (!same) {
            *error = "image " + std::to_string(s.id) + " does not load back as it was written";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: kalmor-imagepack --manifest FILE --out FOLDER [--name NAME] [--max-pack-bytes N] "
                     "[--max-entries N]\n");
        // Exit code 2 means a bad command line; failures in reading, writing or verifying give 1.
        return 2;
    }
    std::string error;
    std::vector<ManifestImage> sources;
    if (!ReadImageManifest(options.manifest, &sources, &error)) {
        std::fprintf(stderr, "kalmor-imagepack: %s\n", error.c_str());
        return 1;
    }
    // The sources are kept beside their encoded records, since Verify compares the loaded pixels
    // with them.
    std::vector<PackRecord> records;
    for (const ManifestImage& s : sources) {
        records.push_back({s.id, EncodeImageRecord(s.image)});
    }
    std::vector<std::string> written;
    // Verify runs only after every pack was written, and either step leaves its message in error.
    // A failed check does not remove the new packs.
    if (!WriteImagePacks(options.out, options.name, records, &EncipherImageResource, options.limits, &written,
                         &error) ||
        !Verify(options, sources, &error)) {
        std::fprintf(stderr, "kalmor-imagepack: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& path : written) {
        std::printf("kalmor-imagepack: wrote %s\n", path.c_str());
    }
    return 0;
}
