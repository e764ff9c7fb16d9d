#pragma once
#include "../p/first.h"
#include "narrow_missing.h"
