/*
 * Sound files play through GTK media streams that own themselves: each stream holds a copy of a
 * shared counter as object data and gives up its own reference when it ends or fails. The bell and
 * the shake reach the window through a weak reference, so they do nothing once it is gone. The
 * shake is a per-frame tick callback on the window's child that moves its start and end margins
 * for 0.3 s and then puts them back.
 */
#include "platform/desktop/GtkSoundOutput.h"

#include "platform/core/Log.h"

#include <cmath>

namespace platform {
namespace {

// Frame-clock times are in microseconds, so 300000 is 0.3 s; the amplitude is in pixels.
constexpr gint64 shakeMicroseconds = 300000;
constexpr double shakeAmplitude = 8;

// start stays 0 until the first frame; the two margins are what the shake puts back.
struct Shake {
    gint64 start = 0;
    int marginStart = 0;
    int marginEnd = 0;
};

void streamChanged(GtkMediaStream* stream, GParamSpec*, gpointer);

constexpr const char* playingKey = "pelorin-playing";

// Disconnecting first keeps a later notify from releasing the stream twice; clearing the data runs
// its destroy function, which deletes the counter copy, and the unref drops the reference
// gtk_media_file_new_for_filename returned.
void releaseStream(GtkMediaStream* stream) {
    g_signal_handlers_disconnect_by_func(stream, reinterpret_cast<gpointer>(streamChanged), nullptr);
    if (auto* playing = static_cast<std::shared_ptr<int>*>(g_object_get_data(G_OBJECT(stream), playingKey)))
        --**playing;
    g_object_set_data(G_OBJECT(stream), playingKey, nullptr);
    g_object_unref(stream);
}

void streamChanged(GtkMediaStream* stream, GParamSpec*, gpointer) {
    // An error takes precedence over the end; either releases the stream.
    if (const GError* error = gtk_media_stream_get_error(stream)) {
        log(std::string("sound: cannot play: ") + error->message);
        releaseStream(stream);
    } else if (gtk_media_stream_get_ended(stream)) {
        releaseStream(stream);
    }
}

// Moves the content left and right, a few times, then puts it back where it was.
gboolean shakeStep(GtkWidget* content, GdkFrameClock* clock, gpointer data) {
    auto* shake = static_cast<Shake*>(data);
    gint64 now = gdk_frame_clock_get_frame_time(clock);
    if (shake->start == 0)
        shake->start = now;
    // t is the fraction of the shake done: 150000 µs in gives t = 0.5.
    double t = static_cast<double>(now - shake->start) / shakeMicroseconds;
    if (t >= 1) {
        gtk_widget_set_margin_start(content, shake->marginStart);
        gtk_widget_set_margin_end(content, shake->marginEnd);
        return G_SOURCE_REMOVE;
    }
    // Six full cycles, fading linearly to nothing: at t = 0.125 the sine is sin(1.5π) = -1 and the
    // amplitude 8 × 0.875 = 7, so the offset is -7 px.
    int offset = static_cast<int>(std::lround(shakeAmplitude * (1 - t) * std::sin(t * 6 * 2 * M_PI)));
    // Start gains what end loses, so the content moves sideways; both are clamped at zero because
    // margins cannot be negative.
    gtk_widget_set_margin_start(content, std::max(0, shake->marginStart + offset));
    gtk_widget_set_margin_end(content, std::max(0, shake->marginEnd - offset));
    return G_SOURCE_CONTINUE;
}

} // namespace

GtkSoundOutput::GtkSoundOutput(GtkWindow* window) {
    g_weak_ref_init(&window_, window);
}

GtkSoundOutput::~GtkSoundOutput() {
    g_weak_ref_clear(&window_);
}

void GtkSoundOutput::playFile(const std::string& path) {
    // The stream keeps itself until it ends or fails; nothing waits for it.
    GtkMediaStream* stream = gtk_media_file_new_for_filename(path.c_str());
    // Counted before the early return below, whose release takes the count back down.
    ++*playing_;
    g_object_set_data_full(G_OBJECT(stream), playingKey, new std::shared_ptr<int>(playing_),
                           [](gpointer data) { delete static_cast<std::shared_ptr<int>*>(data); });
    g_signal_connect(stream, "notify::ended", G_CALLBACK(streamChanged), nullptr);
    g_signal_connect(stream, "notify::error", G_CALLBACK(streamChanged), nullptr);
    // Without a media module GTK fails the stream as it makes it, and no change follows.
    if (gtk_media_stream_get_error(stream)) {
        // The error is already set, so this releases the stream at once.
        streamChanged(stream, nullptr, nullptr);
        return;
    }
    gtk_media_stream_play(stream);
}

void GtkSoundOutput::playAlertTone() {
    // A strong reference or null; the reference is dropped after the bell.
    if (auto* window = static_cast<GtkWidget*>(g_weak_ref_get(&window_))) {
        gtk_widget_error_bell(window);
        g_object_unref(window);
    }
}

void GtkSoundOutput::vibrate() {
    auto* window = static_cast<GtkWindow*>(g_weak_ref_get(&window_));
    if (!window)
        return;
    if (GtkWidget* content = gtk_window_get_child(window)) {
        // The Shake is freed by the destroy function when the callback stops or the widget goes.
        auto* shake = new Shake{0, gtk_widget_get_margin_start(content), gtk_widget_get_margin_end(content)};
        gtk_widget_add_tick_callback(content, shakeStep, shake,
                                     [](gpointer data) { delete static_cast<Shake*>(data); });
    }
    g_object_unref(window);
}

} // namespace platform
