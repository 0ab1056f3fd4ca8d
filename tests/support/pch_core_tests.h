// Precompiled header of the tests that run without Qt Widgets: the core one (src/pch.h) and
// the test framework's headers, which every test file includes.
#pragma once

#include "pch.h"

#ifdef __cplusplus
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
