#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "platform/gtk/GdkCursorHost.h"

namespace {

TEST(GdkCursorHostTest, ShapesBecomeCursorsOfTheWindow)
{
    if (!gtk_init_check(nullptr, nullptr)) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    ASSERT_NE(gdkWindow, nullptr);

    platform::GdkCursorHost host;
    host.SetShape(platform::CursorShape::PointingHand);  // no window yet: nothing
    EXPECT_EQ(gdk_window_get_cursor(gdkWindow), nullptr);

    host.SetWindow(gdkWindow);
    host.SetShape(platform::CursorShape::PointingHand);
    GdkCursor* hand = gdk_window_get_cursor(gdkWindow);
    EXPECT_NE(hand, nullptr);
    host.SetShape(platform::CursorShape::ResizeLeftRight);
    EXPECT_NE(gdk_window_get_cursor(gdkWindow), hand);
    host.SetShape(platform::CursorShape::PointingHand);
    EXPECT_EQ(gdk_window_get_cursor(gdkWindow), hand);  // cached, not made again

    host.SetWindow(nullptr);
    gtk_widget_destroy(window);
}

}  // namespace
