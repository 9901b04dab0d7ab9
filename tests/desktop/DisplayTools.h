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
bool samePixels(const WindowPixels& a, const WindowPixels& b);
// Until the window shows the same pixels for half a second, captured 0.1 s apart: a slide or a
// fade is over, and so is the keyboard's slide away (0.25 s), whose keys take clicks until it has
// gone though its picture went at once.
bool untilStill(unsigned long windowId, double seconds = 30);

// Holds the X display for as long as it lives: tests that move the pointer, type or change the
// keymap take it, so two test processes on one display never interleave. Blocks until free.
class DisplayLock {
public:
    DisplayLock();
    ~DisplayLock();
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    int fd_ = -1;
};

// Characters that no key of the keyboard types, each bound to a spare keycode of its own for as
// long as this lives. xdotool would otherwise remap one scratch keycode per character and put it
// back at once, and a client that reads the keymap after the put-back sees no symbol at all.
class ExtraKeys {
public:
    explicit ExtraKeys(const std::vector<char32_t>& characters);
    // Keys by their X keysym, for keys the keyboard lacks that are no character (Linefeed).
    struct Keysym {
        unsigned long value;
        std::string name;
    };
    explicit ExtraKeys(const std::vector<Keysym>& keys);
    ~ExtraKeys();
    ExtraKeys(const ExtraKeys&) = delete;
    ExtraKeys& operator=(const ExtraKeys&) = delete;

    // Waits until GDK's keymap of this process holds every bound key.
    bool waitUntilKnown(double seconds) const;
    // The keys' names for `xdotool key` ("U738B").
    const std::vector<std::string>& names() const { return names_; }

private:
    void* display_ = nullptr; // an Xlib Display of its own
    std::size_t wanted_ = 0;
    int symbolsPerCode_ = 0;
    std::vector<unsigned> keysyms_;
    std::vector<int> keycodes_;
    std::vector<std::string> names_;
};

} // namespace desktoptest
