// The Kalmor editor.
#include "app/main/DesktopProgram.h"
#include "platform/HidBackend.h"
#include "platform/hid/HidrawBackend.h"

int main(int argc, char** argv)
{
    platform::HidrawBackend hid;
    platform::HidBackend* previous = platform::SetHidBackend(&hid);
    DesktopProgram program;
    program.name = "kalmor";
    const int status = RunDesktopProgram(argc, argv, program);
    // The backend that was set before goes back while hid still exists, so no pointer to this
    // stack object stays registered after main.
    platform::SetHidBackend(previous);
    return status;
}
