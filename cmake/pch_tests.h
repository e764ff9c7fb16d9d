#pragma once
#ifdef __cplusplus
#include "pch.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
