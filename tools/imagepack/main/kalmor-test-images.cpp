// Writes the test images as PAM files, with the manifest that lists them for kalmor-imagepack.
//
//   kalmor-test-images <folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/imagepack/PamImage.h"
#include "tools/imagepack/TestImages.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalmor-test-images FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // A folder that already exists is no error. If it cannot be made, writing the first image
    // fails and ends the run.
    std::filesystem::create_directories(folder, ec);
    std::string manifest = "# Test images of the image packs: <image id> <file>\n";
    for (const TestImage& t : MakeTestImages()) {
        const std::string file = t.name + ".pam";
        if (!WritePamImage((folder / file).string(), t.image)) {
            std::fprintf(stderr, "kalmor-test-images: %s cannot be written\n", (folder / file).c_str());
            return 1;
        }
        // The name is stored without the folder, because ReadImageManifest resolves it against the
        // manifest's own location. The first entry reads "60001 gradient.pam".
        manifest += std::to_string(t.id) + " " + file + "\n";
    }
    // Written after the images, so a run that fails on an image does not touch the manifest.
    std::ofstream out(folder / "images.txt", std::ios::trunc);
    out << manifest;
    if (!out.flush()) {
        std::fprintf(stderr, "kalmor-test-images: the manifest cannot be written\n");
        return 1;
    }
    return 0;
}
