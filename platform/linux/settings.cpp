// Linux settings window: GTK 3, with the same caption, labels, items and places as
// on Windows. Unlike the Windows window it behaves as Linux users expect of a
// desktop window: Tab moves between the controls and Enter presses the start button.
#include <gtk/gtk.h>

#include "platform/linux/backend.h"
#include "platform/platform.h"

static struct {
    GtkWidget *window;
    GtkWidget *layout;
    GtkWidget *controls[32];  // by control id
    int changingControls;     // 1 while the program itself sets a control
} gtkSettings;

int gtkInitSettings() {
    static int initialised = 0;
    if (initialised) return 1;
    initialised = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    if (!initialised) return 0;
    // The controls stand at the Windows window's places, 30 pixels apart: slimmer
    // combo boxes than GTK's default keep them from overlapping.
    GtkCssProvider *css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        css,
        "combobox entry, combobox button { min-height: 0; padding-top: 2px; padding-bottom: 2px; }",
        -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    return 1;
}

static void sendCommand(int controlId, int selection, const char *text) {
    if (gtkSettings.changingControls) return;
    PlatformMessage message = {};
    message.kind = MessageCommand;
    message.controlId = controlId;
    message.selection = selection;
    message.text = text;
    settingsWindowProc(message);
}

static gboolean onDelete(GtkWidget *, GdkEvent *, gpointer) {
    PlatformMessage message = {};
    message.kind = MessageClose;
    settingsWindowProc(message);
    return TRUE;
}

// Called for a chosen item and for every change of the entry's text, keystroke by
// keystroke: typing leaves no active item (-1), and the typed text goes along with it.
static void onComboChanged(GtkComboBox *box, gpointer id) {
    int selection = gtk_combo_box_get_active(box);
    const char *text = nullptr;
    if (selection < 0) text = gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(box))));
    sendCommand(GPOINTER_TO_INT(id), selection, text);
}

static void onButton(GtkWidget *, gpointer id) { sendCommand(GPOINTER_TO_INT(id), -1, nullptr); }

static GtkWidget *createControl(const SettingsControl &control) {
    switch (control.kind) {
    case ControlLabel: return gtk_label_new(control.text);
    case ControlComboBox: {
        GtkWidget *box = gtk_combo_box_text_new_with_entry();
        GtkWidget *entry = gtk_bin_get_child(GTK_BIN(box));
        gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
        gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
        gtk_widget_set_size_request(box, control.width, -1);
        g_signal_connect(box, "changed", G_CALLBACK(onComboChanged), GINT_TO_POINTER(control.id));
        return box;
    }
    case ControlCheckBox: {
        GtkWidget *box = gtk_check_button_new_with_label(control.text);
        g_signal_connect(box, "toggled", G_CALLBACK(onButton), GINT_TO_POINTER(control.id));
        return box;
    }
    case ControlStartButton: {
        GtkWidget *button = gtk_button_new_with_label(control.text);
        gtk_widget_set_size_request(button, control.width, control.height);
        gtk_widget_set_can_default(button, TRUE);
        g_signal_connect(button, "clicked", G_CALLBACK(onButton), GINT_TO_POINTER(control.id));
        return button;
    }
    default: return nullptr;
    }
}

void platformCreateSettingsControl(PlatformInstance, const SettingsControl &control) {
    gtkInitSettings();
    if (control.kind == ControlWindow) {
        gtkSettings.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(gtkSettings.window), control.text);
        gtk_window_set_default_size(GTK_WINDOW(gtkSettings.window), control.width, control.height);
        gtk_window_move(GTK_WINDOW(gtkSettings.window), control.x, control.y);
        g_signal_connect(gtkSettings.window, "delete-event", G_CALLBACK(onDelete), nullptr);
        gtkSettings.layout = gtk_fixed_new();
        gtk_container_add(GTK_CONTAINER(gtkSettings.window), gtkSettings.layout);
        return;
    }
    GtkWidget *widget = createControl(control);
    if (!widget || !gtkSettings.layout) return;
    gtk_fixed_put(GTK_FIXED(gtkSettings.layout), widget, control.x, control.y);
    if (control.id > 0 && control.id < 32) gtkSettings.controls[control.id] = widget;
    if (control.kind == ControlStartButton)
        gtk_window_set_default(GTK_WINDOW(gtkSettings.window), widget);
}

static GtkWidget *controlWidget(int controlId) {
    return controlId > 0 && controlId < 32 ? gtkSettings.controls[controlId] : nullptr;
}

void platformAddComboItem(int controlId, const char *text) {
    if (GtkWidget *box = controlWidget(controlId))
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(box), text);
}

void platformSetComboSelection(int controlId, int index) {
    GtkWidget *box = controlWidget(controlId);
    if (!box) return;
    gtkSettings.changingControls = 1;
    gtk_combo_box_set_active(GTK_COMBO_BOX(box), index);
    gtkSettings.changingControls = 0;
}

void platformSetCheckBox(int controlId, int checked) {
    GtkWidget *box = controlWidget(controlId);
    if (!box) return;
    gtkSettings.changingControls = 1;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), checked ? TRUE : FALSE);
    gtkSettings.changingControls = 0;
}

void platformRunSettingsWindow() {
    if (!gtkSettings.window) return;
    gtk_widget_show_all(gtkSettings.window);
    gtk_main();
    // Let the window really disappear before the demo window takes the screen.
    while (gtk_events_pending()) gtk_main_iteration();
}

void platformEndSettingsWindow() {
    if (gtkSettings.window) gtk_widget_destroy(gtkSettings.window);
    gtkSettings.window = nullptr;
    gtkSettings.layout = nullptr;
    gtk_main_quit();
}
