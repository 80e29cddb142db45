#include "toolkit/AppStringTable.h"

#include <cstdlib>
#include <map>
#include <string>

namespace {

// Plain pointers and counts are constant-initialised, so the table can be used by any other
// static initialiser, whatever the order in which they run.
std::map<std::uint32_t, std::string>* g_table = nullptr;
std::int32_t g_references = 0;

void ReleaseAtExit()
{
    ReleaseAppStringTable();
}

[[maybe_unused]] const bool g_staticReference = [] {
    AcquireAppStringTable();
    std::atexit(ReleaseAtExit);
    return true;
}();

}  // namespace

void AcquireAppStringTable()
{
    if (g_references++ == 0 && !g_table) {
        g_table = new std::map<std::uint32_t, std::string>;
    }
}

void ReleaseAppStringTable()
{
    if (g_references <= 0) {
        return;
    }
    if (--g_references == 0) {
        delete g_table;
        g_table = nullptr;
    }
}

std::int32_t GetAppStringTableReferenceCount()
{
    return g_references;
}

void SetAppString(std::uint32_t key, std::string_view text)
{
    if (g_table) {
        g_table->try_emplace(key, text);
    }
}

const char* GetAppString(std::uint32_t key)
{
    if (g_table) {
        auto it = g_table->find(key);
        if (it != g_table->end()) {
            return it->second.c_str();
        }
    }
    return "";
}
