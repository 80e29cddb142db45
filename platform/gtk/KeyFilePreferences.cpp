/*
 * Keeps preferences as escaped byte strings in one group of a GLib key file, with a folder for
 * each domain. Reads are answered from a parsed copy in memory, loaded on the first read. A write
 * loads the file afresh, sets one key, replaces the file and then adopts the result as the copy in
 * memory. A file that exists but cannot be loaded is not overwritten, and reads report it as
 * unreadable.
 */
#include "platform/gtk/KeyFilePreferences.h"

#include <glib.h>

#include <cstdio>

#include "platform/posix/XdgUserFolders.h"

namespace platform {

namespace {

constexpr const char* kGroup = "Preferences";
constexpr const char* kFileName = "preferences.conf";
// Each write puts the whole file back, so without these flags comments and translated entries
// would be lost from it.
constexpr GKeyFileFlags kLoadFlags = static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// The path is built from m_folder, as the parameter has been moved from by then; m_folder must
// therefore be declared before m_path.
KeyFilePreferenceStore::KeyFilePreferenceStore(std::string folder)
    : m_folder(std::move(folder)), m_path(m_folder + "/" + kFileName)
{
}

KeyFilePreferenceStore::~KeyFilePreferenceStore()
{
    if (m_file != nullptr) {
        g_key_file_free(m_file);
    }
}

// The result is printable ASCII without blanks or line breaks, so any bytes fit on one line of the
// file. The bytes 0x41, 0x20, 0x5C become A\x20\\.
std::string KeyFilePreferenceStore::EscapeValue(const std::vector<std::uint8_t>& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        // Blanks are escaped too: the key file would lose them at either end of a value.
        if (b > 0x20 && b < 0x7F && b != '\\') {
            text += static_cast<char>(b);
        } else if (b == '\\') {
            text += "\\\\";
        } else {
            text += "\\x";
            text += kHex[b >> 4];
            text += kHex[b & 0x0F];
        }
    }
    return text;
}

// Accepts just the two escapes that EscapeValue writes and fails on others. On failure the bytes
// decoded so far are still in the vector, so the caller has to discard them.
bool KeyFilePreferenceStore::UnescapeValue(const char* text, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != '\\') {
            bytes.push_back(static_cast<std::uint8_t>(*c));
            continue;
        }
        if (c[1] == '\\') {
            bytes.push_back('\\');
            ++c;
            continue;
        }
        // Each character is looked at only if the one before it fitted, so a text that breaks off
        // within an escape is not read past its end.
        const int high = c[1] == 'x' ? HexDigit(c[2]) : -1;
        const int low = high >= 0 ? HexDigit(c[3]) : -1;
        if (low < 0) {
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        // Three here and one from the loop step over the four characters of an escape such as
        // \x20.
        c += 3;
    }
    return true;
}

// The caller owns the result. A missing file gives an empty key file, the normal state before the
// first write; null means the file is there but could not be loaded.
GKeyFile* KeyFilePreferenceStore::LoadFile()
{
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    if (g_key_file_load_from_file(file, m_path.c_str(), kLoadFlags, &error)) {
        return file;
    }
    const bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
    if (!missing && !m_reported) {
        // Nothing will be saved until the file is mended, and the program shows no other sign of
        // it: the user hears once which file it is.
        m_reported = true;
        const char* program = g_get_prgname();
        std::fprintf(stderr,
                     "%s: the preferences file %s cannot be read (%s); it is left as it is, and no "
                     "preference is saved until it is mended or removed\n",
                     program != nullptr ? program : "kalmor", m_path.c_str(),
                     error->message != nullptr ? error->message : "unknown error");
    }
    g_error_free(error);
    if (missing) {
        return file;
    }
    g_key_file_free(file);
    return nullptr;
}

void KeyFilePreferenceStore::Refresh()
{
    GKeyFile* file = LoadFile();
    if (m_file != nullptr) {
        g_key_file_free(m_file);
    }
    m_file = file;
    m_state = file != nullptr ? FileState::Read : FileState::Unreadable;
}

PreferenceEntry KeyFilePreferenceStore::DoRead(const std::string& key)
{
    // Read once, then kept current by the writes; a file that could not be read is tried again.
    if (m_state != FileState::Read) {
        Refresh();
    }
    PreferenceEntry entry;
    if (m_state != FileState::Read) {
        entry.state = PreferenceEntry::State::Unreadable;
        return entry;
    }
    // Fetches the raw text. The string getter of GLib would interpret the backslashes before
    // UnescapeValue sees them.
    gchar* value = g_key_file_get_value(m_file, kGroup, key.c_str(), nullptr);
    if (value == nullptr) {
        return entry;
    }
    entry.state = UnescapeValue(value, entry.bytes) ? PreferenceEntry::State::Present
                                                    : PreferenceEntry::State::Unreadable;
    if (entry.state == PreferenceEntry::State::Unreadable) {
        entry.bytes.clear();
    }
    g_free(value);
    return entry;
}

bool KeyFilePreferenceStore::DoWrite(const std::string& key, const std::vector<std::uint8_t>& bytes)
{
    if (!MakePrivateFolders(m_folder)) {
        return false;
    }
    // Merge into the file as it is now on disk, not as this process last saw it.
    GKeyFile* file = LoadFile();
    if (file == nullptr) {
        return false;
    }
    g_key_file_set_value(file, kGroup, key.c_str(), EscapeValue(bytes).c_str());
    gsize length = 0;
    gchar* data = g_key_file_to_data(file, &length, nullptr);
    GError* error = nullptr;
    // The consistent flag makes a crash leave either the old or the new contents, and the durable
    // one asks for the data to be synced to disk. Mode 0600 restricts the file to its owner.
    const gboolean written = data != nullptr &&
        g_file_set_contents_full(m_path.c_str(), data, static_cast<gssize>(length),
                                 static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                                    G_FILE_SET_CONTENTS_DURABLE),
                                 0600, &error);
    g_free(data);
    if (error != nullptr) {
        g_error_free(error);
    }
    // The copy in memory is left as it was, so later reads do not show a value that was not saved.
    if (!written) {
        g_key_file_free(file);
        return false;
    }
    if (m_file != nullptr) {
        g_key_file_free(m_file);
    }
    m_file = file;
    m_state = FileState::Read;
    return true;
}

// The map owns the stores, so a returned pointer lasts as long as its entry and repeated calls for
// a domain share one store. Without a configuration folder the result is null and nothing is
// remembered, so the next call tries again.
PreferenceStore* KeyFilePreferenceBackend::Store(const std::string& domain)
{
    auto found = m_stores.find(domain);
    if (found != m_stores.end()) {
        return found->second.get();
    }
    const std::optional<std::string> configHome = XdgUserFolders::ConfigHome();
    if (!configHome) {
        return nullptr;
    }
    auto store = std::make_unique<KeyFilePreferenceStore>(*configHome + "/" + domain);
    return m_stores.emplace(domain, std::move(store)).first->second.get();
}

}  // namespace platform
