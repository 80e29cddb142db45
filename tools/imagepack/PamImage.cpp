/*
 * Reads a PAM header line by line and then the samples as one block, and writes images in the same
 * form. ReadPamImage checks the complete header before it allocates, and touches *image only once
 * all pixel bytes have arrived, so a failed read leaves the caller's image as it was.
 */
#include "tools/imagepack/PamImage.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace {

bool ParseInt(std::string_view text, std::int64_t* value)
{
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, *value);
    // from_chars stops quietly at the first character that is no digit, so "12x" would pass as 12
    // without the pointer test. Empty text fails as well.
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

bool ReadPamImage(const std::string& path, RgbImage* image, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be opened";
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != "P7") {
        *error = path + ": not a PAM file";
        return false;
    }
    // -1 marks a field the header never set; the range and depth checks after the loop then reject
    // it.
    std::int64_t width = -1;
    std::int64_t height = -1;
    std::int64_t depth = -1;
    std::int64_t maxval = -1;
    std::string tupleType;
    bool ended = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line == "ENDHDR") {
            ended = true;
            break;
        }
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        // A key without a space gets an empty value, which ParseInt refuses for the numeric
        // fields. Keys not named below are skipped.
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        bool ok = true;
        if (key == "WIDTH") {
            ok = ParseInt(value, &width);
        } else if (key == "HEIGHT") {
            ok = ParseInt(value, &height);
        } else if (key == "DEPTH") {
            ok = ParseInt(value, &depth);
        } else if (key == "MAXVAL") {
            ok = ParseInt(value, &maxval);
        } else if (key == "TUPLTYPE") {
            tupleType = value;
        }
        if (!ok) {
            *error = path + ": bad header line \"" + line + "\"";
            return false;
        }
    }
    const bool rgb = tupleType == "RGB" && depth == 3;
    const bool rgba = tupleType == "RGB_ALPHA" && depth == 4;
    // These limits also bound the size computed next: 65535 * 65535 * 4 is about 17 billion, well
    // inside 64 bits.
    if (!ended || (!rgb && !rgba) || maxval != 255 || width < 1 || height < 1 || width > 65535 || height > 65535) {
        *error = path + ": only 8-bit RGB or RGB_ALPHA images of 1 to 65535 pixels a side are packed";
        return false;
    }
    const auto bytes = static_cast<std::size_t>(width * height * depth);
    std::string samples(bytes, '\0');
    // The getline that took ENDHDR also consumed its newline, so the stream stands at the first
    // sample. Bytes after the last sample are not looked at.
    if (!in.read(samples.data(), static_cast<std::streamsize>(bytes))) {
        *error = path + ": the pixels end early";
        return false;
    }
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    image->alpha = rgba;
    image->samples.assign(samples.begin(), samples.end());
    return true;
}

bool WritePamImage(const std::string& path, const RgbImage& image)
{
    std::ostringstream header;
    // A locale with digit grouping could write 1024 as "1,024", which ParseInt would reject on
    // reading.
    header.imbue(std::locale::classic());
    header << "P7\nWIDTH " << image.width << "\nHEIGHT " << image.height << "\nDEPTH " << (image.alpha ? 4 : 3)
           << "\nMAXVAL 255\nTUPLTYPE " << (image.alpha ? "RGB_ALPHA" : "RGB") << "\nENDHDR\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string h = header.str();
    out.write(h.data(), static_cast<std::streamsize>(h.size()));
    out.write(reinterpret_cast<const char*>(image.samples.data()), static_cast<std::streamsize>(image.samples.size()));
    // Flushing brings out write errors still hidden in the buffer. A failed open is reported here
    // too, since writes to a failed stream do nothing.
    return static_cast<bool>(out.flush());
}
