/*
 * Shows the open or save chooser and turns its outcome into a path, a format index and a replace
 * flag. Run sets up the dialog, connects OnResponse and enters gtk_dialog_run, so an accepted save
 * passes through OnResponse first, which may ask about an existing target and hold the chooser
 * open. ShowsItem filters the listing of open dialogs only. The callbacks reach the request and
 * the DialogState on Run's stack through raw pointers, so both must outlive the dialog, which Run
 * destroys before returning.
 */
#include "platform/gtk/GtkFileDialogHost.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <charconv>
#include <string>
#include <vector>

#include "platform/ModalDepth.h"

namespace platform {

namespace {

constexpr const char* kFormatChoice = "format";

// Carries the request into OnResponse and its verdict back to Run; replacing is true only after a
// yes to the replace question.
struct DialogState {
    const FileDialogRequest* request;
    bool replacing = false;
};

// The result may point into text itself, so the string must outlive its use. The length is passed
// explicitly, so an embedded NUL fails validation too.
const char* Utf8OrEmpty(const std::string& text)
{
    return g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr) ? text.c_str() : "";
}

// Decides by base name and folder flag whether the chooser lists an item; without a showsItem
// callback nothing is listed.
gboolean ShowsItem(const GtkFileFilterInfo* info, gpointer data)
{
    const auto* request = static_cast<const FileDialogRequest*>(data);
    if (info->filename == nullptr) {
        return FALSE;  // not a local file: its name cannot be read
    }
    const bool isFolder = info->mime_type != nullptr && g_strcmp0(info->mime_type, "inode/directory") == 0;
    gchar* base = g_path_get_basename(info->filename);
    const bool shown = request->showsItem && request->showsItem(base, isFolder);
    g_free(base);
    return shown ? TRUE : FALSE;
}

// Turns the choice id back into an index. Ids are decimal positions: with three formats "2" gives
// 2, while "3" is out of range and "1x" does not parse to its end, so both fall back to 0, as does
// a missing choice.
std::size_t ChosenFormat(GtkFileChooser* chooser, std::size_t formatCount)
{
    const char* id = formatCount > 0 ? gtk_file_chooser_get_choice(chooser, kFormatChoice) : nullptr;
    std::size_t index = 0;
    if (id != nullptr) {
        const char* end = id + std::char_traits<char>::length(id);
        if (std::from_chars(id, end, index).ptr != end || index >= formatCount) {
            index = 0;
        }
    }
    return index;
}

// Copies the name so that GLib's buffer can be freed; empty when the chooser has no local file to
// give.
std::string ChosenPath(GtkFileChooser* chooser)
{
    gchar* filename = gtk_file_chooser_get_filename(chooser);
    std::string path = filename ? filename : "";
    g_free(filename);
    return path;
}

// True only for the Replace button: Cancel, Escape and a question destroyed along with its chooser
// all count as no.
bool AskReplace(GtkWindow* chooser, const std::string& target)
{
    gchar* base = g_path_get_basename(target.c_str());
    gchar* display = g_filename_display_name(base);
    GtkWidget* question = gtk_message_dialog_new(chooser, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                                 GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                                 "A file named \xE2\x80\x9C%s\xE2\x80\x9D already exists. "
                                                 "Do you want to replace it?",
                                                 display);
    g_free(display);
    g_free(base);
    gtk_window_set_title(GTK_WINDOW(question), "Replace File");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question), "%s",
                                             "Replacing it will overwrite its contents.");
    gtk_dialog_add_button(GTK_DIALOG(question), "_Cancel", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(question), "_Replace", GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
    gint answer = GTK_RESPONSE_CANCEL;
    // Held across the run: the question goes with the chooser, which may be destroyed from outside.
    g_object_ref(question);
    {
        ModalScope modal;
        answer = gtk_dialog_run(GTK_DIALOG(question));
    }
    gtk_widget_destroy(question);
    g_object_unref(question);
    return answer == GTK_RESPONSE_ACCEPT;
}

// The suffix is added after the name is typed, so GTK's own question would be asked about the
// wrong file: the target the caller will write is checked here, before the dialog closes.
void OnResponse(GtkDialog* dialog, gint response, gpointer data)
{
    auto* state = static_cast<DialogState*>(data);
    // Cleared first, so that the early returns below leave it false.
    state->replacing = false;
    if (response != GTK_RESPONSE_ACCEPT || state->request->kind != FileDialogKind::Save ||
        !state->request->targetPath) {
        return;
    }
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    const std::string chosen = ChosenPath(chooser);
    if (chosen.empty()) {
        return;
    }
    const std::string target =
        state->request->targetPath(chosen, ChosenFormat(chooser, state->request->formats.size()));
    struct stat info {};
    // lstat looks at the name itself, so a dangling symbolic link also brings up the question. An
    // empty target, or one lstat fails on, lets the response through unasked.
    if (target.empty() || ::lstat(target.c_str(), &info) != 0) {
        return;
    }
    if (AskReplace(GTK_WINDOW(dialog), target)) {
        state->replacing = true;
        return;
    }
    // Declined: the chooser stays up for another name.
    g_signal_stop_emission_by_name(dialog, "response");
}

}  // namespace

FileDialogReply GtkFileDialogHost::Run(const FileDialogRequest& request)
{
    const bool save = request.kind == FileDialogKind::Save;
    GtkWindow* parent = request.parent ? GTK_WINDOW(request.parent) : nullptr;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        Utf8OrEmpty(request.title), parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    if (dialog == nullptr) {
        FileDialogReply failed;
        failed.action = FileDialogReply::Action::Failed;
        return failed;
    }
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);

    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
        gtk_file_chooser_set_current_name(chooser, Utf8OrEmpty(request.defaultName));
        if (!request.formats.empty()) {
            std::vector<std::string> ids;
            for (std::size_t i = 0; i < request.formats.size(); ++i) {
                ids.push_back(std::to_string(i));
            }
            // Pointers are taken only once ids is complete: growing that vector may move its
            // strings and leave earlier c_str() results dangling. Both arrays end in a null, which
            // is how GTK finds their length.
            std::vector<const char*> idPointers;
            std::vector<const char*> labels;
            for (std::size_t i = 0; i < request.formats.size(); ++i) {
                idPointers.push_back(ids[i].c_str());
                labels.push_back(Utf8OrEmpty(request.formats[i]));
            }
            idPointers.push_back(nullptr);
            labels.push_back(nullptr);
            gtk_file_chooser_add_choice(chooser, kFormatChoice, "Format:", idPointers.data(), labels.data());
            gtk_file_chooser_set_choice(chooser, kFormatChoice, "0");
        }
    } else {
        GtkFileFilter* filter = gtk_file_filter_new();
        // The flags name the fields GTK must supply to ShowsItem: the file name, and the MIME type
        // that marks a folder.
        gtk_file_filter_add_custom(filter,
                                   static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_MIME_TYPE),
                                   ShowsItem, const_cast<FileDialogRequest*>(&request), nullptr);
        gtk_file_chooser_set_filter(chooser, filter);
    }

    DialogState state{&request};
    // Connected before gtk_dialog_run adds its own handler, so OnResponse runs first and can stop
    // the emission before the run sees it.
    g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &state);

    FileDialogReply reply;
    // Held across the run: a window destroyed from outside would otherwise be gone when it returns.
    g_object_ref(dialog);
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    // Cancel, Escape and a window destroyed from outside give other codes, so the chooser is not
    // read and reply stays as constructed.
    if (response == GTK_RESPONSE_ACCEPT) {
        reply.path = ChosenPath(chooser);
        reply.format = save ? ChosenFormat(chooser, request.formats.size()) : 0;
        reply.replacing = state.replacing;
        // An accept that yields no local path counts as cancelled.
        reply.action = reply.path.empty() ? FileDialogReply::Action::Cancelled : FileDialogReply::Action::Chosen;
    }
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    // The caller may go on for a while without returning to the main loop: make sure the
    // window is gone from the screen now, not at the next iteration.
    gdk_display_sync(gdk_display_get_default());
    return reply;
}

}  // namespace platform
