#include "platform/gtk/GtkAlertHost.h"

#include <gtk/gtk.h>

namespace platform {

namespace {

GtkMessageType MessageType(AlertLevel level)
{
    switch (level) {
    case AlertLevel::Stop:
        return GTK_MESSAGE_ERROR;
    case AlertLevel::Caution:
        return GTK_MESSAGE_WARNING;
    case AlertLevel::Plain:
        break;
    }
    return GTK_MESSAGE_OTHER;
}

// GTK needs valid UTF-8; callers hand ASCII, so anything else is dropped rather than shown broken.
const char* Utf8OrEmpty(const std::string& text)
{
    return g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr) ? text.c_str() : "";
}

}  // namespace

AlertAnswer GtkAlertHost::Run(const AlertRequest& request)
{
    GtkWindow* parent = request.parent ? GTK_WINDOW(request.parent) : nullptr;
    // The texts go in through "%s": a '%' or '<' in a message is shown as it stands.
    GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               MessageType(request.level), GTK_BUTTONS_NONE, "%s",
                                               Utf8OrEmpty(request.title));
    if (dialog == nullptr) {
        return AlertAnswer::Failed;
    }
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", Utf8OrEmpty(request.message));
    gtk_window_set_title(GTK_WINDOW(dialog), Utf8OrEmpty(request.title));
    if (parent == nullptr) {
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    }

    if (!request.iconPath.empty()) {
        GdkPixbuf* icon = gdk_pixbuf_new_from_file(request.iconPath.c_str(), nullptr);
        if (icon != nullptr) {
            gtk_window_set_icon(GTK_WINDOW(dialog), icon);
            // The message dialog's own image slot is the only place beside the text that GTK 3
            // lays out for it; it still works, only its name is marked old.
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            GtkWidget* image = gtk_image_new_from_pixbuf(icon);
            gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
            gtk_widget_show(image);
            G_GNUC_END_IGNORE_DEPRECATIONS
            g_object_unref(icon);
        }
    }

    if (!request.alternateButton.empty()) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), Utf8OrEmpty(request.alternateButton), GTK_RESPONSE_CANCEL);
    }
    GtkWidget* defaultButton =
        gtk_dialog_add_button(GTK_DIALOG(dialog), Utf8OrEmpty(request.defaultButton), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    // Return answers with the default button even where a text would otherwise take the focus.
    gtk_widget_grab_focus(defaultButton);

    // The alert goes with its parent: when the main window is destroyed from outside while it is
    // up, this reference keeps the object valid until it is let go here.
    g_object_ref(dialog);
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    // The caller may go on for a while without returning to the main loop: make sure the
    // window is gone from the screen now, not at the next iteration.
    gdk_display_sync(gdk_display_get_default());
    // Escape and closing the window give the negative answer, as the alternate button does.
    return response == GTK_RESPONSE_OK ? AlertAnswer::Default : AlertAnswer::Alternate;
}

}  // namespace platform
