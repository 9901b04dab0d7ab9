// The floor of the headless start: the least a program does to lay out a first screen with
// the app's text engine (Pango over Cairo, the app's font through fontconfig): a screen-sized
// surface, one line of text measured in the app's font, then out.
#include "platform/core/StartupProbe.h"

#include <pango/pangocairo.h>
#include <string>
#include <unistd.h>

int main() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 17");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "登录 Pelorin", -1);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    const std::string line =
        std::string(platform::StartupProbe::marker) + std::string(platform::StartupProbe::laidOut) + "\n";
    [[maybe_unused]] const auto written = write(STDOUT_FILENO, line.data(), line.size());
    _exit(width > 0 && height > 0 ? 0 : 1);
}
