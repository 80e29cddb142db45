/*
 * Turns GTK's pointer, key and focus signals on the drawing area into window events. The pointer
 * and key handlers copy the GDK event into a raw event, pass it to the host's InputTranslator and
 * deliver the window event that comes back, if there is one. Click settings and the last press are
 * also kept in the host, the latter for a window drag begun later. ConnectInput has to run after
 * the area is made, as it does in Create.
 */
#include <gtk/gtk.h>

#include <optional>

#include "platform/gtk/GtkWindowHost.h"

namespace platform {

namespace {

constexpr guint kButtonMasks = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;

std::uint32_t Modifiers(guint state)
{
    std::uint32_t bits = 0;
    if ((state & GDK_SHIFT_MASK) != 0) {
        bits |= kModifierShift;
    }
    if ((state & GDK_CONTROL_MASK) != 0) {
        bits |= kModifierControl;
    }
    if ((state & GDK_MOD1_MASK) != 0) {
        bits |= kModifierAlt;
    }
    // The Super key can show up as GDK's virtual modifier, as Mod4, or as both; the result is one
    // bit in each case.
    if ((state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0) {
        bits |= kModifierSuper;
    }
    if ((state & GDK_LOCK_MASK) != 0) {
        bits |= kModifierCapsLock;
    }
    return bits;
}

bool Contains(const PixelRect& r, double x, double y)
{
    // Left and top edges belong to the rectangle, right and bottom do not. With a width of 640, x
    // = 639.5 is inside and x = 640 is outside.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

struct GtkInputSignals {
    static RawPointerEvent Raw(const GtkWindowHost& host, guint32 time, double x, double y, double rootX, double rootY,
                               guint state)
    {
        RawPointerEvent raw;
        raw.timeMs = time;
        raw.x = x;
        raw.y = y;
        raw.rootX = rootX;
        raw.rootY = rootY;
        raw.modifiers = Modifiers(state);
        // GDK's state is that from just before the event: the press of a first button reports none
        // held, and its release reports one held.
        raw.buttonHeld = (state & kButtonMasks) != 0;
        const PixelRect content{0, 0, host.m_width, host.m_height};
        // The two tests use different coordinates: x and y are relative to the drawing area, rootX
        // and rootY to the screen, like the frame stored by OnConfigure. The second lets the title
        // bar and borders count as the window.
        raw.overWindow = Contains(content, x, y) || Contains(host.m_frame, rootX, rootY);
        return raw;
    }

    static void Deliver(GtkWindowHost& host, std::optional<WindowEvent> event)
    {
        if (event) {
            host.DeliverEvent(*event);
        }
    }

    // Runs before each counted press, so a change of the desktop's settings takes effect with the
    // next click.
    static void ReadDoubleClick(GtkWindowHost& host)
    {
        gint time = 400;
        gint distance = 5;
        g_object_get(gtk_widget_get_settings(host.m_area), "gtk-double-click-time", &time, "gtk-double-click-distance",
                     &distance, nullptr);
        // A negative time becomes 0; cast as it is, -1 would turn into a double-click time of some
        // 49 days.
        host.m_input.SetDoubleClick(static_cast<std::uint32_t>(time > 0 ? time : 0), distance);
    }

    static gboolean OnPress(GtkWidget*, GdkEventButton* e, gpointer data)
    {
        auto& host = *static_cast<GtkWindowHost*>(data);
        // GDK adds its own double and triple presses after the plain ones; we count ourselves.
        if (e->type != GDK_BUTTON_PRESS) {
            return TRUE;
        }
        ReadDoubleClick(host);
        RawPointerEvent raw = Raw(host, e->time, e->x, e->y, e->x_root, e->y_root, e->state);
        raw.xButton = e->button;
        WindowEvent event = host.m_input.Press(raw);
        // Stored before delivery, so that a BeginMoveDrag made while the event is handled already
        // finds this press. The position is the translator's, not the raw one.
        host.m_lastPress = {e->button, event.globalX, event.globalY, e->time};
        host.DeliverEvent(event);
        return TRUE;
    }

    static gboolean OnRelease(GtkWidget*, GdkEventButton* e, gpointer data)
    {
        auto& host = *static_cast<GtkWindowHost*>(data);
        RawPointerEvent raw = Raw(host, e->time, e->x, e->y, e->x_root, e->y_root, e->state);
        raw.xButton = e->button;
        Deliver(host, host.m_input.Release(raw));
        return TRUE;
    }

    static gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data)
    {
        auto& host = *static_cast<GtkWindowHost*>(data);
        Deliver(host, host.m_input.Motion(Raw(host, e->time, e->x, e->y, e->x_root, e->y_root, e->state)));
        return TRUE;
    }

    static gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data)
    {
        auto& host = *static_cast<GtkWindowHost*>(data);
        ScrollDirection direction;
        switch (e->direction) {
        case GDK_SCROLL_UP:
            direction = ScrollDirection::kUp;
            break;
        case GDK_SCROLL_DOWN:
            direction = ScrollDirection::kDown;
            break;
        case GDK_SCROLL_LEFT:
            direction = ScrollDirection::kLeft;
            break;
        case GDK_SCROLL_RIGHT:
            direction = ScrollDirection::kRight;
            break;
        // Smooth scrolling carries deltas instead of one of the four directions. ConnectInput does
        // not ask for it, and such an event ends here without reaching the translator.
        default:
            return TRUE;
        }
        Deliver(host, host.m_input.Scroll(Raw(host, e->time, e->x, e->y, e->x_root, e->y_root, e->state), direction));
        return TRUE;
    }

    static gboolean OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer data)
    {
        auto& host = *static_cast<GtkWindowHost*>(data);
        // Only a real move of the pointer out of the page counts: grabs (the hidden cursor of a
        // knob drag, a pop-up menu) and children over the page (the edit field) do not.
        if (e->mode != GDK_CROSSING_NORMAL || e->detail == GDK_NOTIFY_INFERIOR) {
            return FALSE;
        }
        Deliver(host, host.m_input.Leave(Raw(host, e->time, e->x, e->y, e->x_root, e->y_root, e->state)));
        return FALSE;
    }

    static RawKeyEvent RawKey(const GdkEventKey* e)
    {
        RawKeyEvent raw;
        raw.timeMs = e->time;
        raw.keysym = e->keyval;
        // Zero for keys without a character, such as the arrows. The key symbol follows layout and
        // Shift, while the hardware code names the physical key: A and Shift+A differ in the first
        // and share the second.
        raw.typed = static_cast<char32_t>(gdk_keyval_to_unicode(e->keyval));
        raw.keyCode = e->hardware_keycode;
        raw.modifiers = Modifiers(e->state);
        return raw;
    }

    static gboolean OnKeyDown(GtkWidget*, GdkEventKey* e, gpointer data)
    {
        auto& host = *static_cast<GtkWindowHost*>(data);
        Deliver(host, host.m_input.KeyDown(RawKey(e)));
        // TRUE ends the handling, so the toplevel's own key bindings, such as Tab moving the
        // focus, do not act on the key as well.
        return TRUE;
    }

    static gboolean OnKeyUp(GtkWidget*, GdkEventKey* e, gpointer data)
    {
        auto& host = *static_cast<GtkWindowHost*>(data);
        Deliver(host, host.m_input.KeyUp(RawKey(e)));
        return TRUE;
    }

    static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data)
    {
        // Releases of keys still held will go to another widget or window, so the translator must
        // hear of the loss here.
        static_cast<GtkWindowHost*>(data)->m_input.FocusLost();
        return FALSE;
    }
};

// A drawing area does not receive these events unless they are added to its mask. Key events also
// need the keyboard focus, which Create makes possible and Show grabs.
void GtkWindowHost::ConnectInput()
{
    gtk_widget_add_events(m_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK |
                                      GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(m_area, "button-press-event", G_CALLBACK(GtkInputSignals::OnPress), this);
    g_signal_connect(m_area, "button-release-event", G_CALLBACK(GtkInputSignals::OnRelease), this);
    g_signal_connect(m_area, "motion-notify-event", G_CALLBACK(GtkInputSignals::OnMotion), this);
    g_signal_connect(m_area, "scroll-event", G_CALLBACK(GtkInputSignals::OnScroll), this);
    g_signal_connect(m_area, "leave-notify-event", G_CALLBACK(GtkInputSignals::OnLeave), this);
    g_signal_connect(m_area, "key-press-event", G_CALLBACK(GtkInputSignals::OnKeyDown), this);
    g_signal_connect(m_area, "key-release-event", G_CALLBACK(GtkInputSignals::OnKeyUp), this);
    g_signal_connect(m_area, "focus-out-event", G_CALLBACK(GtkInputSignals::OnFocusOut), this);
}

}  // namespace platform
