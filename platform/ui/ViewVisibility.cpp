/*
 * Reports a view visible only when it has a window and it and every ancestor are not hidden and
 * have an alpha of at least 0.01.
 */
#include "platform/ui/ViewVisibility.h"

#include "platform/ui/View.h"

namespace platform {

bool ViewVisibility::isOnScreen(const View& view) {
    if (!view.window())
        return false;
    for (const View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    return true;
}

} // namespace platform
