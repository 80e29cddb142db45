#include "platform/gtk/GtkEditFieldHost.h"

#include <gtk/gtk.h>

#include <utility>

#include "platform/MacRomanKeys.h"
#include "platform/gtk/GtkWindowHost.h"

namespace platform {

namespace {

// The theme's entry is far taller than a value box: no frame, no rounding, a pixel of padding
// at the sides, black 10-pixel text on white.
constexpr char kFieldCss[] =
    "entry.kalmor-edit-field { min-height: 0; min-width: 0; padding: 0 1px; margin: 0; border: none;"
    " border-radius: 0; box-shadow: none; outline: none; background: white; color: black;"
    " font-size: 10px; }";

GtkCssProvider* FieldStyle()
{
    static GtkCssProvider* provider = [] {
        GtkCssProvider* p = gtk_css_provider_new();
        gtk_css_provider_load_from_data(p, kFieldCss, -1, nullptr);
        return p;
    }();
    return provider;
}

gfloat XAlign(EditAlignment alignment)
{
    switch (alignment) {
    case EditAlignment::kCenter:
        return 0.5f;
    case EditAlignment::kRight:
        return 1.0f;
    case EditAlignment::kLeft:
        break;
    }
    return 0.0f;
}

class GtkEditField final : public EditField {
public:
    GtkEditField(GtkWidget* entry, GtkWidget* overlay, GtkWidget* area, const PixelRect& rect, EditKeyHandler onKey)
        : m_entry(entry), m_overlay(overlay), m_area(area), m_rect(rect), m_onKey(std::move(onKey))
    {
        g_object_add_weak_pointer(G_OBJECT(m_entry), reinterpret_cast<gpointer*>(&m_entry));
        g_object_add_weak_pointer(G_OBJECT(m_overlay), reinterpret_cast<gpointer*>(&m_overlay));
        g_object_add_weak_pointer(G_OBJECT(m_area), reinterpret_cast<gpointer*>(&m_area));
        g_signal_connect(m_entry, "key-press-event", G_CALLBACK(&OnKey), this);
        g_signal_connect(m_overlay, "get-child-position", G_CALLBACK(&OnPlace), this);
    }

    ~GtkEditField() override
    {
        if (m_overlay != nullptr) {
            g_signal_handlers_disconnect_by_data(m_overlay, this);
            g_object_remove_weak_pointer(G_OBJECT(m_overlay), reinterpret_cast<gpointer*>(&m_overlay));
        }
        if (m_entry != nullptr) {
            g_signal_handlers_disconnect_by_data(m_entry, this);
            // The keys go back to the page, unless another field has taken the focus meanwhile.
            if (gtk_widget_is_focus(m_entry) && m_area != nullptr) {
                gtk_widget_grab_focus(m_area);
            }
            GtkWidget* entry = m_entry;
            g_object_remove_weak_pointer(G_OBJECT(m_entry), reinterpret_cast<gpointer*>(&m_entry));
            gtk_widget_destroy(entry);
        }
        if (m_area != nullptr) {
            g_object_remove_weak_pointer(G_OBJECT(m_area), reinterpret_cast<gpointer*>(&m_area));
        }
    }

protected:
    std::string Utf8Text() const override
    {
        return m_entry != nullptr ? std::string(gtk_entry_get_text(GTK_ENTRY(m_entry))) : std::string();
    }

private:
    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        auto* field = static_cast<GtkEditField*>(data);
        const std::optional<std::uint8_t> character =
            MacCharFromKey(event->keyval, static_cast<char32_t>(gdk_keyval_to_unicode(event->keyval)));
        if (!character || !field->m_onKey) {
            return FALSE;
        }
        // The handler may close the field, which deletes it: nothing of it is touched after.
        const EditKeyHandler handler = field->m_onKey;
        return handler(*character) ? TRUE : FALSE;
    }

    // Exactly the box's rect, even where the theme's text is taller: the field is clipped to it
    // rather than let out over the page.
    static gboolean OnPlace(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, gpointer data)
    {
        auto* field = static_cast<GtkEditField*>(data);
        if (widget != field->m_entry) {
            return FALSE;
        }
        *allocation = {field->m_rect.left, field->m_rect.top, field->m_rect.Width(), field->m_rect.Height()};
        return TRUE;
    }

    GtkWidget* m_entry;
    GtkWidget* m_overlay;
    GtkWidget* m_area;
    PixelRect m_rect;
    EditKeyHandler m_onKey;
};

}  // namespace

std::unique_ptr<EditField> GtkEditFieldHost::Create(const EditFieldRequest& request, EditKeyHandler onKey)
{
    GtkWidget* overlay = m_window.Overlay();
    GtkWidget* area = m_window.DrawingArea();
    if (overlay == nullptr || area == nullptr || request.rect.IsEmpty()) {
        return nullptr;
    }
    GtkWidget* entry = gtk_entry_new();
    GtkStyleContext* style = gtk_widget_get_style_context(entry);
    gtk_style_context_add_class(style, "kalmor-edit-field");
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(FieldStyle()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_entry_set_has_frame(GTK_ENTRY(entry), FALSE);
    // Without a width in characters the entry asks for 150 pixels at least.
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
    gtk_entry_set_alignment(GTK_ENTRY(entry), XAlign(request.alignment));
    gtk_entry_set_text(GTK_ENTRY(entry), request.text.c_str());
    gtk_widget_set_size_request(entry, request.rect.Width(), request.rect.Height());
    auto field = std::make_unique<GtkEditField>(entry, overlay, area, request.rect, std::move(onKey));
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), entry);
    gtk_widget_show(entry);
    gtk_widget_grab_focus(entry);
    return field;
}

}  // namespace platform
