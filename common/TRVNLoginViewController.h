#pragma once

#include "common/TRVNBaseViewController.h"

// The login screen. For now an empty screen; the login work fills it.
class TRVNLoginViewController : public TRVNBaseViewController {};
