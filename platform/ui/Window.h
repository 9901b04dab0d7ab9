#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class ViewController;

// The root of a view tree on the screen. It holds the root controller's view, the views of
// presented controllers above it, and a top layer for alerts, sheets and the keyboard.
// Hosts and the test driver feed it one touch at a time, in window coordinates.
class Window : public View {
public:
    static std::shared_ptr<Window> make(Rect frame);
    static std::shared_ptr<Window> make();
    explicit Window(Rect frame);
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();

    // Above everything else; lets touches through where it has nothing.
    const std::shared_ptr<View>& topLayer();

    // `timestamp`: when the input happened, in the run loop clock's seconds; without one, now.
    // A host that queues input passes the event's own time, so speeds do not depend on when
    // the loop got round to it.
    void touchBegan(Point location, std::optional<double> timestamp = std::nullopt);
    void touchMoved(Point location, std::optional<double> timestamp = std::nullopt);
    void touchEnded(Point location, std::optional<double> timestamp = std::nullopt);
    void touchCancelled();
    // The mouse wheel over `location`: offered to the view there, then to its ancestors.
    bool scrollWheel(Point location, double notches);
    // The window as a view still takes the wheel itself, as any view does.
    using View::scrollWheel;
    bool isTouching() const { return session_ != nullptr; }
    // While a screen comes or goes over the whole window, no new touch reaches the screens (the
    // top layer still takes them); a touch already down goes on. One release for every hold.
    void holdTouches();
    void releaseTouches();
    // The view a touch beginning here would reach: none under the top layer while touches are held.
    std::shared_ptr<View> touchedView(Point location);
    // Something leaving the top of the screen (an alert fading, the keyboard sliding down) still
    // takes the touches aimed where it stands for `seconds`, until it has gone, as on the phone:
    // the second click of a double click never reaches what it uncovers, be it a screen or an
    // alert or the keyboard shown before it. Alerts, sheets and the keyboard shown meanwhile lie
    // above and take their own touches.
    void coverWhileLeaving(const View& leaving, double seconds);

    void layoutSubviews() override;

protected:
    void didAddSubview(View& subview) override;

private:
    struct Session {
        std::shared_ptr<Touch> touch;
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool viewCancelled = false;
    };
    void beginSession(Point location, double timestamp);
    void move(Session& session, Point location, TouchPhase phase, double timestamp);
    bool mayBegin(Session& session, GestureRecognizer& recognizer);
    void didBegin(Session& session, GestureRecognizer& recognizer);
    static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);

    std::shared_ptr<ViewController> root_;
    std::shared_ptr<View> topLayer_;
    std::shared_ptr<Session> session_;
    bool visible_ = false;
    int held_ = 0;
};

} // namespace platform
