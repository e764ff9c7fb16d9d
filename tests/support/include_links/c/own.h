#pragma once
#include "b/wide.h"
#include "c/own.h"
