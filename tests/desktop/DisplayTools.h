#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _GtkWindow GtkWindow;

namespace desktoptest {

// The X window behind a GTK window.
unsigned long xidOf(GtkWindow* window);

// Spins GLib's default context for `seconds`, or until `done` holds.
bool spinUntil(const std::function<bool()>& done, double seconds);
void spin(double seconds);

// Runs a command to its end while GLib's loop keeps turning (so an in-process window keeps
// answering); its standard output, or nullopt-like empty with ok=false on failure.
struct CommandResult {
    bool ok = false;
    std::string output;
};
CommandResult runCommand(const std::vector<std::string>& argv, double timeout = 20);
bool haveProgram(const std::string& name);

// An X window's size in pixels (0 × 0 when there is no such window). Unlike a capture it
// works for a window larger than the screen.
struct PixelSize {
    int width = 0, height = 0;
};
PixelSize windowSize(unsigned long windowId);

// One pixel of an X window's content, read back from the X server.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(Rgb other, int tolerance = 24) const;
};
class WindowPixels {
public:
    // Captures the whole window (by X id); empty when it cannot.
    static WindowPixels capture(unsigned long windowId);
    bool empty() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

} // namespace desktoptest
