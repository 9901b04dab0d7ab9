#pragma once

#include "common/TRVNBaseViewController.h"

// The mine tab. For now an empty screen; the settings work fills it.
class TRVNMyViewController : public TRVNBaseViewController {};
