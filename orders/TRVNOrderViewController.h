#pragma once

#include "common/TRVNBaseViewController.h"

// The my-orders tab. For now an empty screen; the orders work fills it.
class TRVNOrderViewController : public TRVNBaseViewController {};
