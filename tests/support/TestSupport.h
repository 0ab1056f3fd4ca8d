// Small helpers shared by the tests of every folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest print QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
