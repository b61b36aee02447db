#pragma once
// Qt's QTRY_* macros report a failure to QTestLib and return, which GoogleTest
// never sees: a test that waited in vain would pass. Every test gets these
// versions instead (through the tests' precompiled header), which wait the same
// way and then fail the GoogleTest test. A condition that comes ends the wait at
// once, so the default is long: a machine busy with other work must not fail a test.
#include <QTest>
#include <gtest/gtest.h>

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout) \
  ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return bool(expr); }, timeout)) << "waited in vain for: " #expr
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 20000)
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                      \
  do {                                                                          \
    QTest::qWaitFor([&]() -> bool { return (expr) == (expected); }, timeout);   \
    ASSERT_EQ(expr, expected);                                                  \
  } while (false)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 20000)
