#pragma once
#include "b/wide.h"
