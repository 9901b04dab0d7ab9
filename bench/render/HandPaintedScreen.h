#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>
#include <string>
#include <vector>

// The floor of the render benchmark: the order screen painted straight onto Cairo and Pango, with
// its layouts and images made once, the way a careful hand-written program would.
class HandPaintedScreen {
public:
    HandPaintedScreen();
    ~HandPaintedScreen();
    HandPaintedScreen(const HandPaintedScreen&) = delete;
    HandPaintedScreen& operator=(const HandPaintedScreen&) = delete;

    void paint(cairo_t* cr) const;

private:
    struct Text {
        PangoLayout* layout;
        double x, y, height;
        double r, g, b;
    };

    PangoLayout* makeLayout(const std::string& text, double size, bool bold, double width,
                            PangoAlignment alignment) const;
    void addText(const std::string& text, double size, bool bold, double x, double y, double w, double h,
                 PangoAlignment alignment, double grey);
    cairo_surface_t* loadImage(const std::string& name);
    void paintNavigationBar(cairo_t* cr) const;
    void paintBottomBar(cairo_t* cr) const;
    void paintCard(cairo_t* cr, int index) const;
    static void paintText(cairo_t* cr, const Text& text);

    PangoContext* context_;
    std::vector<Text> fixedTexts_;             // bars
    std::vector<std::vector<Text>> cardTexts_; // per card: title and rows
    std::vector<PangoLayout*> ribbons_;
    cairo_surface_t* refresh_;
    std::vector<cairo_surface_t*> tabImages_;
};
