#pragma once

#include "../common/CommonFixture.h"

// The app's world on a phone, for the order screens and their rows.
class GrabFixture : public CommonFixture {};
