/*
 * Hands out the process file replacer: the installed one, or the POSIX one while none is set. The
 * pointer is not owned here.
 */
#include "platform/FileReplacer.h"

#include "platform/posix/PosixFileReplacer.h"

namespace platform {

namespace {
FileReplacer* g_replacer = nullptr;
}

FileReplacer& GetFileReplacer()
{
    return g_replacer ? *g_replacer : PosixFileReplacer::Instance();
}

FileReplacer* SetFileReplacer(FileReplacer* replacer)
{
    FileReplacer* previous = g_replacer;
    g_replacer = replacer;
    return previous;
}

}  // namespace platform
