/*
 * Loads images by id from a numbered sequence of pack files, makes blank 32-bit bitmaps, and
 * checks that pack files are complete. A load looks the id up in each pack's index, copies the
 * record into a new buffer, lets the registered decipher hook change it in place, and only then
 * reads the header and moves the pixels to the front. The folder and base name come from the
 * application string table, so those texts must be set before the first load that relies on them.
 * The completeness checks walk the same file sequence but look only at the indexes.
 */
#include "toolkit/CCBitmap.h"

#include <charconv>
#include <cstring>
#include <new>
#include <optional>

#include "platform/DataFolder.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/ImagePackFile.h"
#include "toolkit/Toolkit.h"

namespace {

// The header fields read below end with the bit depth in bytes 28 and 29, hence 30 bytes.
constexpr std::uint32_t kRecordHeaderBytes = 30;

// Most significant byte first: 00 00 01 02 gives 258. Each byte is widened before its shift so
// that a high top byte cannot run into the sign bit of an int.
std::uint32_t ReadBig32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint64_t ReadBig64(const std::uint8_t* p)
{
    return (std::uint64_t{ReadBig32(p)} << 32) | ReadBig32(p + 4);
}

// Where a record lies in its pack file. In a 16-byte stretch of the index entry, the id takes
// bytes 0 to 3, the offset 4 to 7 and the length 8 to 15.
struct PackEntry {
    std::uint32_t offset = 0;
    std::uint64_t length = 0;
};

}  // namespace

CCBitmap::CCBitmap() = default;

// A failed load is not reported here, so callers have to ask IsLoaded. Reset leaves m_hasAlpha
// alone, which is why the given flag survives when no record is found.
CCBitmap::CCBitmap(std::int32_t imageId, bool hasAlpha) : m_hasAlpha(hasAlpha)
{
    LoadFromImagePacks(imageId);
}

CCBitmap::~CCBitmap()
{
    FreePixels();
    m_width = 0;
    m_height = 0;
    m_loaded = false;
}

// Clears the pointer as well, so a second call or the destructor deletes nothing twice. The size
// and the loaded flag are left to the caller.
void CCBitmap::FreePixels()
{
    delete[] m_pixels;
    m_pixels = nullptr;
    m_pixelBytes = 0;
}

void CCBitmap::Reset()
{
    m_pixels = nullptr;
    m_pixelBytes = 0;
    m_width = 0;
    m_height = 0;
    m_loaded = false;
    m_topDown = false;
    m_blendScaled = true;
    m_ignoreAlpha = false;
}

std::int64_t CCBitmap::RowBytesFor(std::int64_t width, bool hasAlpha)
{
    // 24-bit rows are rounded up to a multiple of 4: width 5 gives 15 bytes, and (15 + 3) / 4 * 4
    // = 16. The 64-bit type keeps the product from overflowing for any 32-bit width.
    return hasAlpha ? width * 4 : (width * 3 + 3) / 4 * 4;
}

bool CCBitmap::Create(std::int16_t width, std::int16_t height)
{
    FreePixels();
    m_width = 0;
    m_height = 0;
    m_loaded = false;
    if (width < 0 || height < 0) {
        return false;
    }
    // The largest size, 32767 x 32767, needs 4294705156 bytes, too many for an int, so the factors
    // are widened first. A width or height of 0 succeeds with an empty buffer.
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    m_pixels = new (std::nothrow) std::uint8_t[bytes];
    if (!m_pixels) {
        return false;
    }
    std::memset(m_pixels, 0xFF, bytes);
    m_pixelBytes = bytes;
    m_width = width;
    m_height = height;
    m_hasAlpha = true;
    // Only this flag and the alpha flag are set anew; the top-down and ignore-alpha flags keep
    // their earlier values.
    m_blendScaled = false;
    m_loaded = true;
    return true;
}

bool CCBitmap::LoadFromImagePacks(std::int32_t imageId)
{
    // Must come before Reset, which drops the pointer without freeing it and would leak the old
    // pixels.
    FreePixels();
    Reset();
    const std::optional<std::string> folder = platform::GetBundleResourceFolder(GetAppString(kAppStringBundleId));
    if (!folder) {
        return false;
    }
    return LoadFromImagePackSequence(*folder, GetAppString(kAppStringImageFile), imageId);
}

bool CCBitmap::LoadFromImagePackSequence(const std::string& folder, std::string_view baseName, std::int32_t imageId)
{
    // A pack that exists but yields no image only moves the search on, while a missing file ends
    // it. The numbers must therefore have no gap: without pack 1, pack 2 is not tried. The
    // lowest-numbered pack that yields the image wins.
    for (std::int32_t n = 0; n >= 0; ++n) {
        bool exists = false;
        if (LoadFromImagePack(folder, ImagePackFileName(baseName, n), n, imageId, &exists)) {
            return true;
        }
        if (!exists) {
            break;
        }
    }
    return false;
}

bool CCBitmap::LoadFromImagePack(const std::string& folder, std::string_view fileName, std::int32_t packNumber,
                                 std::int32_t imageId, bool* fileExists)
{
    FreePixels();
    m_width = 0;
    m_height = 0;
    m_loaded = false;

    const std::optional<std::string> path = platform::FindResourceFile(folder, fileName);
    if (fileExists) {
        *fileExists = path.has_value();
    }
    if (!path) {
        return false;
    }

    // Stays 0 unless the whole record has been read, so one test after the callback covers every
    // way of failing inside it.
    std::uint32_t length = 0;
    ImagePackFile::Use(*path, [&](ImagePackFile& pack) {
        if (!pack.Usable()) {
            return;
        }
        // Only the first entry with the id counts.
        std::optional<PackEntry> entry;
        for (std::uint32_t i = 0; i < pack.Count(); ++i) {
            const std::uint8_t* e = pack.Entry(i);
            // The id is compared as a bit pattern, so -1 matches an entry holding 0xFFFFFFFF.
            if (ReadBig32(e) == static_cast<std::uint32_t>(imageId)) {
                entry = PackEntry{ReadBig32(e + 4), ReadBig64(e + 8)};
                break;
            }
        }
        // A length of 0 means that this pack has no image for the id. A record that would reach
        // past the end of the file is damaged and is not read, so a damaged index cannot ask for a
        // buffer larger than the file.
        if (!entry || entry->length == 0 || entry->length >= (std::uint64_t{1} << 32) ||
            entry->offset + entry->length > pack.Size()) {
            return;
        }
        // The length was limited to below 2^32 before the offset was added, so that sum could not
        // wrap and the 32-bit casts here lose nothing.
        m_pixels = new (std::nothrow) std::uint8_t[entry->length];
        if (!m_pixels) {
            return;
        }
        m_pixelBytes = static_cast<std::uint32_t>(entry->length);
        if (!pack.Read(m_pixels, entry->length, entry->offset)) {
            FreePixels();
            return;
        }
        length = static_cast<std::uint32_t>(entry->length);
    });
    if (length == 0) {
        return false;
    }
    // The hook gets the whole record, header included, so no header field may be read before this
    // point.
    if (ImageDecipherHook hook = GetImageDecipherHook()) {
        hook(packNumber, static_cast<std::uint32_t>(imageId), m_pixels, length);
    }

    // The header must be whole, the size positive and every pixel row inside the record.
    if (length < kRecordHeaderBytes) {
        FreePixels();
        return false;
    }
    const std::uint32_t pixelOffset = ReadBig32(m_pixels + 10);
    // A stored value of 0x80000000 or more turns negative here and is refused with the zero sizes
    // below.
    const auto width = static_cast<std::int32_t>(ReadBig32(m_pixels + 18));
    const auto height = static_cast<std::int32_t>(ReadBig32(m_pixels + 22));
    const std::uint32_t bitsPerPixel = (std::uint32_t{m_pixels[28]} << 8) | m_pixels[29];
    // Set before the size test because the row length depends on it; any depth other than 32 is
    // measured as 24-bit rows. With width 5 and height 3 a row takes 16 bytes: 48 pixel bytes
    // allow 48 / 3 = 16 and pass, 47 allow only 15 and fail.
    m_hasAlpha = pixelOffset < length && bitsPerPixel == 32;
    // Rows times height can pass 64 bits, so the rows are compared with what each row may have.
    if (pixelOffset >= length || width <= 0 || height <= 0 ||
        RowBytesFor(width, m_hasAlpha) > std::int64_t{length - pixelOffset} / height) {
        FreePixels();
        return false;
    }
    // The two ranges can overlap, which memcpy does not allow. The buffer and m_pixelBytes keep
    // the full record length, so bytes left over from the move remain at the end.
    std::memmove(m_pixels, m_pixels + pixelOffset, length - pixelOffset);
    m_width = width;
    m_height = height;
    m_loaded = true;
    return true;
}

std::string ImagePackFileName(std::string_view baseName, std::int32_t packNumber)
{
    std::string name(baseName);
    if (packNumber == 0) {
        return name;
    }
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, packNumber);
    // to_chars writes no terminating null, so the end of the digits comes from r.ptr.
    const std::string number(digits, r.ptr);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return name + number;
    }
    return name.insert(dot, number);
}

namespace {

// Judges the index alone, without reading records or running the hook. The result turns true only
// after the last entry, so an unusable file or an early return counts as not whole.
bool ImagePackIsWhole(const std::string& path)
{
    bool whole = false;
    ImagePackFile::Use(path, [&](ImagePackFile& pack) {
        if (!pack.Usable()) {
            return;
        }
        for (std::uint32_t i = 0; i < pack.Count(); ++i) {
            const std::uint8_t* e = pack.Entry(i);
            const std::uint64_t offset = ReadBig32(e + 4);
            const std::uint64_t length = ReadBig64(e + 8);
            // A length of 0 is an id this pack has no image for.
            if (length != 0 && (length < kRecordHeaderBytes || length >= (std::uint64_t{1} << 32) ||
                                offset > pack.Size() || length > pack.Size() - offset)) {
                return;
            }
        }
        whole = true;
    });
    return whole;
}

}  // namespace

bool ImagePackSequenceIsWhole(const std::string& folder, std::string_view baseName)
{
    // Stays false when pack 0 is missing, so an empty sequence is not taken for a whole one.
    bool found = false;
    for (std::int32_t n = 0; n >= 0; ++n) {
        const std::optional<std::string> path = platform::FindResourceFile(folder, ImagePackFileName(baseName, n));
        if (!path) {
            break;
        }
        found = true;
        if (!ImagePackIsWhole(*path)) {
            return false;
        }
    }
    return found;
}

bool ImagePacksAreWhole()
{
    const std::optional<std::string> folder = platform::GetBundleResourceFolder(GetAppString(kAppStringBundleId));
    return folder && ImagePackSequenceIsWhole(*folder, GetAppString(kAppStringImageFile));
}
