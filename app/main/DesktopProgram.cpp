#include "app/main/DesktopProgram.h"

#include <cstdio>
#include <string>

#include "app/ApplicationMain.h"
#include "pedal/HidDevice.h"
#include "platform/EditFieldHost.h"
#include "platform/PathRasterizer.h"
#include "platform/PopupMenuHost.h"
#include "platform/cairo/CairoPathRasterizer.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/gtk/GtkEditFieldHost.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkPopupMenuHost.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/GtkWindowHost.h"
#include "platform/posix/InstanceLock.h"

int RunDesktopProgram(int argc, char** argv, const DesktopProgram& program)
{
    platform::InstanceLock lock;
    if (lock.Acquire(std::string(program.name) + ".lock") == platform::InstanceLock::Result::kHeldElsewhere) {
        return 0;
    }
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
    {
        platform::GtkEventLoop loop;
        platform::GtkWindowHost window(loop);
        platform::GtkPopupMenuHost menus(window);
        platform::PopupMenuHost* previousMenus = platform::SetPopupMenuHost(&menus);
        platform::GtkEditFieldHost fields(window);
        platform::EditFieldHost* previousFields = platform::SetEditFieldHost(&fields);
        ApplicationPlatform app;
        app.loop = &loop;
        app.window = &window;
        app.windowShown = [&](CMacPanel& panel) {
            desktop.ShowCursorsIn(window);
            if (program.windowShown) {
                program.windowShown(panel, window);
            }
        };
        status = ApplicationMain(app);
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
