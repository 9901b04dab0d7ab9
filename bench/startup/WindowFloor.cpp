// The floor of the window's start: the least a GTK 4 program does to put one Cairo and Pango
// frame on screen (a window of the phone's size, one drawing area, a white page and a line of
// text in the app's font), timed to the frame clock's first paint as the app is, then out.
#include "platform/core/StartupProbe.h"

#include <gtk/gtk.h>
#include <string>
#include <unistd.h>

namespace {

void painted(GdkFrameClock*, gpointer) {
    const std::string line =
        std::string(platform::StartupProbe::marker) + std::string(platform::StartupProbe::painted) + "\n";
    [[maybe_unused]] const auto written = write(STDOUT_FILENO, line.data(), line.size());
    _exit(0);
}

void draw(GtkDrawingArea* area, cairo_t* cr, int, int, gpointer) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 17");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "登录 Pelorin", -1);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, 20, 30);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_signal_connect(gtk_widget_get_frame_clock(GTK_WIDGET(area)), "after-paint", G_CALLBACK(painted),
                     nullptr);
}

} // namespace

int main() {
    gtk_init();
    GtkWidget* window = gtk_window_new();
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(area), 375);
    gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(area), 667);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area), draw, nullptr, nullptr);
    gtk_window_set_child(GTK_WINDOW(window), area);
    gtk_window_present(GTK_WINDOW(window));
    for (;;)
        g_main_context_iteration(nullptr, TRUE);
}
