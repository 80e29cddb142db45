/*
 * Builds a GTK toplevel with an overlay and a drawing area in it, and turns its signals into calls
 * on the host. Create connects the handlers; the destroy signal leads through ForgetWindow,
 * whether Dispose or something else destroyed the window. The front buffer target is swapped under
 * the unique side of m_targetMutex and flushed into under the shared side. Posted events are
 * delivered from one idle source on the main loop, which ScheduleDrain adds and OnDrain clears.
 */
#include "platform/gtk/GtkWindowHost.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "platform/DialogParent.h"
#include "platform/ModalDepth.h"
#include "platform/PointerDelta.h"
#include "platform/gtk/GtkWindowTarget.h"

namespace platform {

namespace {

// Titles are ASCII; anything else is made valid for GTK rather than refused.
gchar* ValidTitle(const char* title) { return g_utf8_make_valid(title != nullptr ? title : "", -1); }

}  // namespace

// GTK calls plain functions, so the handlers are static and find the host in their user data;
// OnAreaRealize alone gets null there. The host names this struct a friend because the handlers
// reach its private fields.
struct GtkWindowSignals {
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
    {
        static_cast<GtkWindowHost*>(data)->RequestClose();
        // TRUE stops GTK's default handler, which would destroy the window at once; here the event
        // is only a request to close.
        return TRUE;
    }

    static void OnDestroy(GtkWidget*, gpointer data)
    {
        auto* host = static_cast<GtkWindowHost*>(data);
        // Dispose sets the flag around gtk_widget_destroy, so a clear flag means the destruction
        // began elsewhere. The report comes after ForgetWindow, so whoever receives it already
        // finds Exists() false.
        const bool fromOutside = !host->m_disposing;
        host->ForgetWindow();
        if (fromOutside) {
            host->ReportDestroyedFromOutside();
        }
    }

    static gboolean OnConfigure(GtkWidget* widget, GdkEvent*, gpointer data)
    {
        auto* host = static_cast<GtkWindowHost*>(data);
        GdkWindow* window = gtk_widget_get_window(widget);
        if (window != nullptr) {
            // A window destroyed by another client may still be known here; X errors are fatal.
            GdkDisplay* display = gdk_window_get_display(window);
            GdkRectangle frame{};
            gdk_x11_display_error_trap_push(display);
            gdk_window_get_frame_extents(window, &frame);
            gdk_x11_display_error_trap_pop_ignored(display);
            // Kept as edges in root coordinates, decorations included, for the pointer handlers to
            // test against. A frame at x 100 that is 640 wide gets right edge 740.
            host->m_frame = {frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
        }
        // FALSE lets GTK's own handler run, which the toplevel needs to take in its new size.
        return FALSE;
    }

    static void OnActiveChanged(GObject* object, GParamSpec*, gpointer data)
    {
        auto* host = static_cast<GtkWindowHost*>(data);
        WindowEvent event;
        // The property notifies on gaining and on losing activity alike, so its present value
        // tells which one happened.
        event.kind = gtk_window_is_active(GTK_WINDOW(object)) ? WindowEventKind::kActivated : WindowEventKind::kDeactivated;
        host->DeliverEvent(event);
    }

    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
    {
        auto* host = static_cast<GtkWindowHost*>(data);
        // No lock is needed to read m_target here: drawing runs on the main thread, the only one
        // that replaces it.
        if (host->m_target) {
            host->m_target->Paint(cr);
        }
        if (host->m_paintObserver) {
            host->m_paintObserver();
        }
        return TRUE;
    }

    static void OnAreaRealize(GtkWidget* area, gpointer)
    {
        // GDK would merge queued motion into its last event and could swallow the report of a
        // warp target, after which every move would be dropped.
        gdk_window_set_event_compression(gtk_widget_get_window(area), FALSE);
    }

    static gboolean OnDrain(gpointer data)
    {
        auto* host = static_cast<GtkWindowHost*>(data);
        // Cleared before draining, so that an event posted during the drain adds a new source.
        // Cleared afterwards, it could wipe out the id of that new source.
        host->m_drainSource = 0;
        host->DrainPostedEvents();
        return G_SOURCE_REMOVE;
    }
};

GtkWindowHost::GtkWindowHost(EventLoop& loop)
    : WindowHost(loop), m_input(MainPointer())
{
    // Posted events that waited for a modal call go on once it is over.
    m_modalEndObserver = AddModalEndObserver([this] {
        if (PendingPostedEvents() > 0) {
            ScheduleDrain();
        }
    });
}

GtkWindowHost::~GtkWindowHost()
{
    // The observer and the idle source both hold a pointer to this host, so both must be gone
    // before it is. The observer goes first, as it could otherwise schedule another drain.
    RemoveModalEndObserver(m_modalEndObserver);
    Dispose();
    if (m_drainSource != 0) {
        g_source_remove(m_drainSource);
        m_drainSource = 0;
    }
}

bool GtkWindowHost::Create(const char* title, std::int32_t width, std::int32_t height)
{
    if (m_window != nullptr || width <= 0 || height <= 0) {
        return false;
    }
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (m_window == nullptr) {
        return false;
    }
    GtkWindow* window = GTK_WINDOW(m_window);
    gchar* valid = ValidTitle(title);
    gtk_window_set_title(window, valid);
    g_free(valid);
    gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
    gtk_window_set_resizable(window, TRUE);
    gtk_window_set_deletable(window, TRUE);

    // The overlay lets widgets such as the edit field lie over the page.
    m_overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
    m_area = gtk_drawing_area_new();
    // The request is the area's minimum size: it gives the window its first size and keeps the
    // user from shrinking it below the content.
    gtk_widget_set_size_request(m_area, width, height);
    gtk_widget_set_can_focus(m_area, TRUE);
    gtk_container_add(GTK_CONTAINER(m_overlay), m_area);

    g_signal_connect(m_window, "delete-event", G_CALLBACK(GtkWindowSignals::OnDelete), this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(GtkWindowSignals::OnDestroy), this);
    g_signal_connect(m_window, "configure-event", G_CALLBACK(GtkWindowSignals::OnConfigure), this);
    g_signal_connect(m_window, "notify::is-active", G_CALLBACK(GtkWindowSignals::OnActiveChanged), this);
    g_signal_connect(m_area, "draw", G_CALLBACK(GtkWindowSignals::OnDraw), this);
    g_signal_connect(m_area, "realize", G_CALLBACK(GtkWindowSignals::OnAreaRealize), nullptr);
    ConnectInput();

    m_width = width;
    m_height = height;
    {
        // Waits for flushes that hold the lock shared, so none of them sees the pointer change.
        std::unique_lock<std::shared_mutex> lock(m_targetMutex);
        m_target = std::make_unique<GtkWindowTarget>(m_window, m_area, width, height);
    }

    // Alerts and dialogs open over this window, even while it is kept above others.
    SetDefaultDialogParent(window);
    return true;
}

// Drops all that refers to the window. It runs while GTK is destroying the widgets, so it only
// clears the pointers and destroys nothing itself. A second call returns at once because m_window
// is already null.
void GtkWindowHost::ForgetWindow()
{
    if (m_window == nullptr) {
        return;
    }
    {
        std::unique_lock<std::shared_mutex> lock(m_targetMutex);
        m_target.reset();
    }
    // Another window may have become the default parent since Create, and its entry must stay.
    if (DefaultDialogParent() == static_cast<void*>(m_window)) {
        SetDefaultDialogParent(nullptr);
    }
    DropPostedEvents();
    m_window = nullptr;
    m_overlay = nullptr;
    m_area = nullptr;
}

// gtk_widget_destroy emits the destroy signal before it returns, so OnDestroy has run ForgetWindow
// by the time the flag is reset, and m_window is null afterwards.
void GtkWindowHost::Dispose()
{
    if (m_window == nullptr) {
        return;
    }
    m_disposing = true;
    gtk_widget_destroy(m_window);
    m_disposing = false;
}

void GtkWindowHost::SetTitle(const char* title)
{
    if (m_window != nullptr) {
        gchar* valid = ValidTitle(title);
        gtk_window_set_title(GTK_WINDOW(m_window), valid);
        g_free(valid);
    }
}

void GtkWindowHost::SetCloseBox(bool on)
{
    if (m_window != nullptr) {
        gtk_window_set_deletable(GTK_WINDOW(m_window), on ? TRUE : FALSE);
    }
}

void GtkWindowHost::SetResizable(bool on)
{
    if (m_window != nullptr) {
        gtk_window_set_resizable(GTK_WINDOW(m_window), on ? TRUE : FALSE);
    }
}

void GtkWindowHost::Show()
{
    if (m_window != nullptr) {
        gtk_widget_show_all(m_window);
        gtk_widget_grab_focus(m_area);
    }
}

void GtkWindowHost::BringToFront()
{
    if (m_window != nullptr) {
        gtk_window_present(GTK_WINDOW(m_window));
    }
}

void GtkWindowHost::Present(const std::string& startupId)
{
    if (m_window == nullptr) {
        return;
    }
    GdkDisplay* display = gtk_widget_get_display(m_window);
    // The startup id call takes an X11 display only. Without an id, or on another kind of display,
    // the window is simply presented.
    const bool withId = !startupId.empty() && GDK_IS_X11_DISPLAY(display);
    if (withId) {
        // The launch's time stamp goes with the request, so that focus-stealing prevention sees
        // the user's click, and the launch's busy cursor ends.
        gdk_x11_display_set_startup_notification_id(display, startupId.c_str());
    }
    gtk_window_present(GTK_WINDOW(m_window));
    if (withId) {
        // Completes (and forgets) the display's startup id, the one just set.
        gdk_notify_startup_complete();
    }
}

void GtkWindowHost::Iconify()
{
    if (m_window != nullptr) {
        gtk_window_iconify(GTK_WINDOW(m_window));
    }
}

void GtkWindowHost::SetKeepAbove(bool on)
{
    if (m_window != nullptr) {
        gtk_window_set_keep_above(GTK_WINDOW(m_window), on ? TRUE : FALSE);
    }
}

void GtkWindowHost::Move(std::int32_t left, std::int32_t top)
{
    if (m_window != nullptr) {
        // Remembered because ContentRect answers with these values until the area is realized.
        m_left = left;
        m_top = top;
        gtk_window_move(GTK_WINDOW(m_window), left, top);
    }
}

void GtkWindowHost::Resize(std::int32_t width, std::int32_t height)
{
    if (m_window == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // With an unchanged size the target stays, along with what has been flushed into it.
    if (width != m_width || height != m_height) {
        std::unique_lock<std::shared_mutex> lock(m_targetMutex);
        m_target = std::make_unique<GtkWindowTarget>(m_window, m_area, width, height);
        m_width = width;
        m_height = height;
    }
    // Both calls are needed. The window cannot become smaller than the area's request, so the
    // request changes first; a window that is not resizable takes its size from the request alone.
    gtk_widget_set_size_request(m_area, width, height);
    gtk_window_resize(GTK_WINDOW(m_window), width, height);
}

// The size is that of the last Create or Resize, not the widget's allocation. The origin is asked
// of the window system once the area is realized, and is the last Move before that. After
// Move(100, 50) with a 640 by 480 content, the answer is {100, 50, 740, 530}.
PixelRect GtkWindowHost::ContentRect() const
{
    if (m_window == nullptr) {
        return {};
    }
    std::int32_t left = m_left;
    std::int32_t top = m_top;
    GdkWindow* area = gtk_widget_get_window(m_area);
    if (area != nullptr && gtk_widget_get_realized(m_area)) {
        GdkDisplay* display = gdk_window_get_display(area);
        gint x = 0;
        gint y = 0;
        gdk_x11_display_error_trap_push(display);
        gdk_window_get_origin(area, &x, &y);
        // After an X error x and y cannot be relied on, so the values of the last Move stand.
        if (gdk_x11_display_error_trap_pop(display) == 0) {
            left = x;
            top = y;
        }
    }
    return {left, top, left + m_width, top + m_height};
}

GdkMonitor* GtkWindowHost::PrimaryMonitor() const
{
    GdkDisplay* display = m_window != nullptr ? gtk_widget_get_display(m_window) : gdk_display_get_default();
    if (display == nullptr) {
        return nullptr;
    }
    // A display may have no primary monitor, in which case the first one serves. That is null as
    // well when no monitor is connected, so the callers check the result.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}

PixelRect GtkWindowHost::MainDisplayBounds() const
{
    GdkMonitor* monitor = PrimaryMonitor();
    if (monitor == nullptr) {
        return {};
    }
    GdkRectangle r{};
    gdk_monitor_get_geometry(monitor, &r);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

PixelRect GtkWindowHost::WorkArea() const
{
    GdkMonitor* monitor = PrimaryMonitor();
    if (monitor == nullptr) {
        return {};
    }
    GdkRectangle r{};
    // Unlike the full geometry, the work area leaves out the space taken by panels and docks.
    gdk_monitor_get_workarea(monitor, &r);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

bool GtkWindowHost::IsMapped() const { return m_window != nullptr && gtk_widget_get_mapped(m_window); }

void GtkWindowHost::FlushRect(const PageImage& page, const PixelRect& source, std::int32_t x, std::int32_t y)
{
    // Held for the whole flush, so that Resize or ForgetWindow cannot destroy the target in the
    // middle of it.
    std::shared_lock<std::shared_mutex> lock(m_targetMutex);
    if (m_target) {
        m_target->FlushRect(page, source, x, y);
    }
}

void GtkWindowHost::OnEventPosted(std::uint32_t, std::uint32_t) { ScheduleDrain(); }

void GtkWindowHost::ScheduleDrain()
{
    // One source serves any number of posts: ten events posted before the loop turns lead to one
    // drain. Default priority is that of GDK's own events, ahead of redraws.
    if (m_drainSource == 0) {
        m_drainSource = g_idle_add_full(G_PRIORITY_DEFAULT, GtkWindowSignals::OnDrain, this, nullptr);
    }
}

void GtkWindowHost::BeginMoveDrag()
{
    if (m_window != nullptr) {
        // The window manager carries out the drag and has to be told which press began it. The
        // button, root position and time are those OnPress saved last.
        gtk_window_begin_move_drag(GTK_WINDOW(m_window), static_cast<gint>(m_lastPress.button), m_lastPress.rootX,
                                   m_lastPress.rootY, m_lastPress.timeMs);
    }
}

}  // namespace platform
