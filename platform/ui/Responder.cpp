/*
 * Keeps one process-wide first responder and the default touch handling. Each touch method
 * forwards along nextResponder until an override handles it or the chain ends. Focus changes ask
 * the vetoes first, then update the shared pointer, and only then run the hooks.
 */
#include "platform/ui/Responder.h"

namespace platform {

namespace {
// Raw pointer to the focused responder; the destructor clears it so it never points at a destroyed
// object.
Responder* currentResponder = nullptr;
}

Responder::~Responder() {
    if (currentResponder == this) {
        currentResponder = nullptr;
    }
}

Responder* Responder::current() {
    return currentResponder;
}

void Responder::touchesBegan(const Touches& touches) {
    if (Responder* next = nextResponder()) {
        next->touchesBegan(touches);
    }
}

void Responder::touchesMoved(const Touches& touches) {
    if (Responder* next = nextResponder()) {
        next->touchesMoved(touches);
    }
}

void Responder::touchesEnded(const Touches& touches) {
    if (Responder* next = nextResponder()) {
        next->touchesEnded(touches);
    }
}

void Responder::touchesCancelled(const Touches& touches) {
    if (Responder* next = nextResponder()) {
        next->touchesCancelled(touches);
    }
}

bool Responder::becomeFirstResponder() {
    if (currentResponder == this) {
        return true;
    }
    if (!canBecomeFirstResponder() || !shouldBecomeFirstResponder()) {
        return false;
    }
    // The old responder resigns with switching set. If it refuses, focus stays where it was and
    // this one is not notified.
    if (currentResponder && !currentResponder->resign(true)) {
        return false;
    }
    // Set before the hook, so didBecomeFirstResponder already sees isFirstResponder as true.
    currentResponder = this;
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    // Returns true without doing anything when this is not the focused responder.
    return currentResponder != this || resign(false);
}

bool Responder::resign(bool switching) {
    if (!shouldResignFirstResponder()) {
        return false;
    }
    // Cleared before the hook, so the resigning responder already reports that it is not first
    // responder inside it.
    currentResponder = nullptr;
    didResignFirstResponder(switching);
    return true;
}

} // namespace platform
