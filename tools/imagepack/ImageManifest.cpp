/*
 * Turns a text manifest into packed images held in memory, one line at a time. A line gives an id
 * and a file name; the file passes through ReadPamImage and PackImageFromRgb, and the result is
 * appended in manifest order. The first bad line ends the read with false, and images appended
 * before it stay in *images.
 */
#include "tools/imagepack/ImageManifest.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <locale>
#include <set>
#include <sstream>

#include "tools/imagepack/PamImage.h"

bool ReadImageManifest(const std::string& path, std::vector<ManifestImage>* images, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be opened";
        return false;
    }
    const std::filesystem::path base = std::filesystem::path(path).parent_path();
    std::set<std::uint32_t> ids;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = path + ":" + std::to_string(number) + ": ";
        // Without a "#", find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        std::string idText;
        std::string file;
        std::string rest;
        if (!(fields >> idText)) {
            continue;
        }
        std::uint32_t id = 0;
        const char* end = idText.data() + idText.size();
        const std::from_chars_result r = std::from_chars(idText.data(), end, id);
        // The r.ptr test rejects an id such as "12x". A third field is an error too, so file names
        // cannot contain spaces.
        if (r.ec != std::errc() || r.ptr != end || !(fields >> file) || (fields >> rest)) {
            *error = where + "expected \"<image id> <file>\"";
            return false;
        }
        if (!ids.insert(id).second) {
            *error = where + "image id " + idText + " is listed twice";
            return false;
        }
        RgbImage rgb;
        if (!ReadPamImage((base / file).string(), &rgb, error)) {
            *error = where + *error;
            return false;
        }
        images->push_back({id, PackImageFromRgb(rgb)});
    }
    return true;
}
