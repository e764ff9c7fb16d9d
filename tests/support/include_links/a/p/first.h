#pragma once
#include "a/q/second.h"
