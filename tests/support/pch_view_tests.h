// Precompiled header of the view folders' tests: the window layer's (src/pch_widgets.h) and
// the test framework's headers, which every test file includes.
#pragma once

#include "pch_widgets.h"

#ifdef __cplusplus
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
