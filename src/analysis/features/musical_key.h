#pragma once
// The key type lives with the naming rules, which write keys into names.
#include "songs/musical_key.h"
