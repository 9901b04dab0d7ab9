#pragma once

#include "common/TRVNBaseViewController.h"

// The grab-orders tab. For now an empty screen; the orders work fills it.
class TRVNGrabSingleViewController : public TRVNBaseViewController {};
