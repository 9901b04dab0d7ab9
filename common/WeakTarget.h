#pragma once

#include "platform/ui/Button.h"

#include <memory>

// Touch-up-inside on the button calls the owner's method while the owner lives; the button
// never keeps its owner alive.
template <class Owner, class Method>
void addWeakTarget(platform::Button& button, const std::shared_ptr<Owner>& owner, Method method) {
    std::weak_ptr<Owner> weakOwner = owner;
    button.addTarget(
        [weakOwner, method](platform::Button& sender) {
            if (auto strong = weakOwner.lock()) {
                ((*strong).*method)(sender);
            }
        },
        platform::ControlEvent::TouchUpInside);
}
