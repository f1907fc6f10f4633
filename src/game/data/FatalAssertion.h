#pragma once
// The fatal assertion lives beside the log in foundation now.

#include "foundation/Log.h"
