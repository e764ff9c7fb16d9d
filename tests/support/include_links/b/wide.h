#pragma once
#include "a/narrow.h"
#include "a/p/first.h"
#include <vector>
