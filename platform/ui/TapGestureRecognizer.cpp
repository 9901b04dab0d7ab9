/*
 * Fails the tap once distanceMoved() exceeds 10 points; a lift before that ends the gesture.
 */
#include "platform/ui/TapGestureRecognizer.h"

namespace platform {

void TapGestureRecognizer::moved() {
    if (distanceMoved() > allowableMovement) {
        fail();
    }
}

void TapGestureRecognizer::ended() {
    setState(GestureState::Ended);
}

} // namespace platform
