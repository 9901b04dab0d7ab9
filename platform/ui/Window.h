#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>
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

    void touchBegan(Point location);
    void touchMoved(Point location);
    void touchEnded(Point location);
    void touchCancelled();
    bool isTouching() const { return session_ != nullptr; }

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
    void beginSession(Point location);
    void move(Session& session, Point location, TouchPhase phase);
    bool mayBegin(Session& session, GestureRecognizer& recognizer);
    void didBegin(Session& session, GestureRecognizer& recognizer);
    static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);

    std::shared_ptr<ViewController> root_;
    std::shared_ptr<View> topLayer_;
    std::shared_ptr<Session> session_;
    bool visible_ = false;
};

} // namespace platform
