#include "app/main/DesktopProgram.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/ApplicationMain.h"
#include "app/CMacPanel.h"
#include "pedal/HidDevice.h"
#include "platform/EditFieldHost.h"
#include "platform/PathRasterizer.h"
#include "platform/PopupMenuHost.h"
#include "platform/cairo/CairoPathRasterizer.h"
#include "platform/gtk/GlibReadWatch.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/gtk/GtkEditFieldHost.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkPopupMenuHost.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/GtkWindowHost.h"
#include "platform/posix/InstanceChannel.h"
#include "platform/posix/InstanceLock.h"

namespace {

std::string StartupId()
{
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    return id != nullptr ? std::string(id) : std::string();
}

}  // namespace

int RunDesktopProgram(int argc, char** argv, const DesktopProgram& program)
{
    // Before anything else: from here to the end a termination signal is a quit request, never
    // the end of the process.
    platform::GtkEventLoop loop;

    platform::InstanceLock lock;
    const std::string name(program.name);
    const platform::InstanceLock::Result locked = lock.Acquire(name + ".lock");
    if (locked == platform::InstanceLock::Result::kHeldElsewhere) {
        // As a launch of a running program does: the running editor comes to the front.
        if (!platform::InstanceChannel::AskToPresent(lock.Folder(), name + ".socket", StartupId())) {
            std::fprintf(stderr, "%s: the editor runs already, but its window could not be brought to the front\n",
                         program.name);
        }
        return 0;
    }
    // Made after the lock and gone before it: only the running editor listens.
    platform::InstanceChannel channel;
    if (locked == platform::InstanceLock::Result::kAcquired) {
        channel.Listen(lock.Folder(), name + ".socket");
    }
    CMacPanel* shownPanel = nullptr;
    const platform::GlibReadWatch launches(channel.Descriptor(), [&] {
        const std::optional<std::string> startupId = channel.TakeRequest();
        if (startupId && shownPanel != nullptr) {
            shownPanel->OnReopenApplication(*startupId);
        }
    });

    if (!platform::StartGtk(&argc, &argv)) {
        std::fprintf(stderr, "%s: cannot open the display\n", program.name);
        return 1;
    }
    platform::GtkDesktop desktop;
    platform::CairoPathRasterizer rasterizer;
    platform::PathRasterizer* previousRasterizer = platform::SetPathRasterizer(&rasterizer);
    int status = 0;
    if (program.servicesReady) {
        program.servicesReady();
    }
    // A quit request that came while the program started ends it before any window is made.
    loop.RunPendingEvents();
    if (!loop.QuitAsked()) {
        platform::GtkWindowHost window(loop);
        platform::GtkPopupMenuHost menus(window);
        platform::PopupMenuHost* previousMenus = platform::SetPopupMenuHost(&menus);
        platform::GtkEditFieldHost fields(window);
        platform::EditFieldHost* previousFields = platform::SetEditFieldHost(&fields);
        ApplicationPlatform app;
        app.loop = &loop;
        app.window = &window;
        app.windowShown = [&](CMacPanel& panel) {
            shownPanel = &panel;
            desktop.ShowCursorsIn(window);
            if (program.windowShown) {
                program.windowShown(panel, window);
            }
        };
        status = ApplicationMain(app);
        shownPanel = nullptr;
        if (program.runEnded) {
            program.runEnded();
        }
        window.SetPaintObserver(nullptr);
        desktop.ShowCursorsIn(window);
        platform::SetEditFieldHost(previousFields);
        platform::SetPopupMenuHost(previousMenus);
    }
    // The pedal list lets go of its devices while the backend is still in place.
    ResetHidTransport();
    platform::SetPathRasterizer(previousRasterizer);
    return status;
}
