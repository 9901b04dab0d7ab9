#pragma once

namespace platform {

// Opens a public constructor to one class's own members only: `Widget(PassKey<Widget>, ...)` can
// be reached by std::make_shared from Widget's factory, but nobody else can make the key. A view
// that its factory finishes after construction cannot then be made half-built.
template <class T> class PassKey {
    friend T;
    PassKey() {}
};

} // namespace platform
