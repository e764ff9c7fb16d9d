#pragma once
#include "a/p/first.h"
#include "b/wide.h"
