#include <gtest/gtest.h>
TEST(ZeilenVergleich, Platzhalter) {}
