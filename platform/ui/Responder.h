#pragma once

#include "platform/ui/Touch.h"

namespace platform {

// Something that takes touches and may hold the keyboard focus. Touches that a responder
// does not handle travel up its chain: view, its controller, superview, ..., window.
class Responder {
public:
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder();

    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);

    virtual bool canBecomeFirstResponder() const { return false; }
    // The old responder's resignation (and its end of editing) comes before this one begins.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return current() == this; }
    static Responder* current();

protected:
    // A responder's own veto, asked before the old one is told to resign.
    virtual bool shouldBecomeFirstResponder() { return true; }
    virtual bool shouldResignFirstResponder() { return true; }
    // `switching`: another responder takes over at once (so the keyboard stays).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder(bool switching) { (void)switching; }

private:
    bool resign(bool switching);
};

} // namespace platform
