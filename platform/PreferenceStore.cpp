/*
 * Checks keys and domains before a backend sees them, and keeps the pointer to the installed
 * backend. Read and Write filter the key, then pass it to the virtual DoRead and DoWrite.
 */
#include "platform/PreferenceStore.h"

#include <algorithm>

namespace platform {

namespace {

PreferenceBackend* g_backend = nullptr;

bool IsPrintableAscii(const std::string& text)
{
    // Bytes above 0x7F fail whether char is signed or not: they are either negative or greater
    // than 0x7E.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

PreferenceEntry PreferenceStore::Read(const std::string& key)
{
    if (!IsUsablePreferenceKey(key)) {
        return {};
    }
    return DoRead(key);
}

bool PreferenceStore::Write(const std::string& key, const std::vector<std::uint8_t>& bytes)
{
    return IsUsablePreferenceKey(key) && DoWrite(key, bytes);
}

bool IsUsablePreferenceKey(const std::string& key)
{
    // The empty test must come first, since front() and back() need a character. "a b" passes; "
    // ab" and "a=b" do not.
    return !key.empty() && IsPrintableAscii(key) && key.find_first_of("=[]") == std::string::npos &&
           key.front() != '#' && key.front() != ' ' && key.back() != ' ';
}

bool IsUsablePreferenceDomain(const std::string& domain)
{
    return !domain.empty() && domain != "." && domain != ".." && IsPrintableAscii(domain) &&
           domain.find('/') == std::string::npos;
}

PreferenceStore* GetPreferenceStore(const std::string& domain)
{
    if (g_backend == nullptr || !IsUsablePreferenceDomain(domain)) {
        return nullptr;
    }
    return g_backend->Store(domain);
}

PreferenceBackend* SetPreferenceBackend(PreferenceBackend* backend)
{
    PreferenceBackend* previous = g_backend;
    g_backend = backend;
    return previous;
}

}  // namespace platform
