/*
 * Makes the real hidapi, libudev and GLib calls behind the HidrawCalls interface, through one
 * shared object. Lists and events are copied into C++ values before the library's own memory is
 * freed, so what callers get owns its strings. The object's state is the udev context and monitor:
 * UdevMonitorOpen sets both, and the descriptor and receive calls rely on the monitor until
 * UdevMonitorClose.
 */
#include <glib-unix.h>
#include <glib.h>
#include <hidapi/hidapi.h>
#include <libudev.h>

#include "platform/hid/HidrawCalls.h"

namespace platform {

namespace {

class SystemCalls final : public HidrawCalls {
public:
    int HidInit() override { return hid_init(); }
    void HidExit() override { hid_exit(); }

    std::vector<HidrawDeviceInfo> HidEnumerate(std::uint16_t vendorId, std::uint16_t productId) override
    {
        std::vector<HidrawDeviceInfo> found;
        hid_device_info* list = hid_enumerate(vendorId, productId);
        for (const hid_device_info* info = list; info != nullptr; info = info->next) {
            HidrawDeviceInfo entry;
            // A std::string cannot be built from a null pointer; the empty path that stands in for
            // one is skipped by Rescan.
            entry.path = info->path ? info->path : "";
            entry.vendorId = info->vendor_id;
            entry.productId = info->product_id;
            if (info->serial_number != nullptr) {
                entry.serial = std::wstring(info->serial_number);
            }
            found.push_back(std::move(entry));
        }
        // The list pointer still marks the head, and freeing the head frees the whole chain.
        hid_free_enumeration(list);
        return found;
    }

    HidrawHandle HidOpenPath(const std::string& path) override { return hid_open_path(path.c_str()); }
    void HidClose(HidrawHandle handle) override { hid_close(static_cast<hid_device*>(handle)); }

    int HidWrite(HidrawHandle handle, const std::uint8_t* data, std::size_t length) override
    {
        return hid_write(static_cast<hid_device*>(handle), data, length);
    }

    int HidGetInputReport(HidrawHandle handle, std::uint8_t* data, std::size_t length) override
    {
        return hid_get_input_report(static_cast<hid_device*>(handle), data, length);
    }

    bool UdevMonitorOpen(const char* subsystem) override
    {
        m_udev = udev_new();
        if (m_udev == nullptr) {
            return false;
        }
        // Events from the "udev" source come after the udev daemon has processed the device, so
        // its node is set up by then; the "kernel" source would report earlier.
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, subsystem, nullptr) < 0 ||
            udev_monitor_enable_receiving(m_monitor) < 0) {
            // This serves each failure above, because it tests both pointers and releases only
            // what was made.
            UdevMonitorClose();
            return false;
        }
        return true;
    }

    int UdevMonitorFd() override { return m_monitor ? udev_monitor_get_fd(m_monitor) : -1; }

    std::optional<UdevEvent> UdevMonitorReceive() override
    {
        if (m_monitor == nullptr) {
            return std::nullopt;
        }
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (device == nullptr) {
            return std::nullopt;
        }
        UdevEvent event;
        if (const char* action = udev_device_get_action(device)) {
            event.action = action;
        }
        if (const char* node = udev_device_get_devnode(device)) {
            event.devnode = node;
        }
        // The action and devnode strings belong to the device, so they are copied before this
        // call.
        udev_device_unref(device);
        return event;
    }

    void UdevMonitorClose() override
    {
        if (m_monitor != nullptr) {
            udev_monitor_unref(m_monitor);
            m_monitor = nullptr;
        }
        if (m_udev != nullptr) {
            udev_unref(m_udev);
            m_udev = nullptr;
        }
    }

    unsigned WatchReadable(int fd, std::function<void()> onReadable) override
    {
        // The callable is on the heap because the source outlives this call. GLib runs the delete
        // below when the source is destroyed, so RemoveWatch also frees it.
        auto* callback = new std::function<void()>(std::move(onReadable));
        return g_unix_fd_add_full(
            G_PRIORITY_DEFAULT, fd, G_IO_IN,
            [](gint, GIOCondition, gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                // Any other answer would remove the source after its first event.
                return G_SOURCE_CONTINUE;
            },
            callback, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void RemoveWatch(unsigned sourceId) override
    {
        // GLib source ids are greater than 0, so 0 can stand for no watch.
        if (sourceId != 0) {
            g_source_remove(sourceId);
        }
    }

private:
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};

}  // namespace

HidrawCalls& SystemHidrawCalls()
{
    // Built on the first call; later callers share it, and with it the one udev monitor.
    static SystemCalls calls;
    return calls;
}

}  // namespace platform
