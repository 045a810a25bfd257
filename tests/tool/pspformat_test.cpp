/* pspformat_test.cpp: frequencies printed as the Java tool prints them
   (the expected texts are BigDecimal's: 6 significant digits, half up on
   the exact value, plain notation). */
#include <gtest/gtest.h>

#include "tool/pspformat.h"

TEST(Pspformat, FrequenciesAsTheJavaToolPrintsThem)
{
  struct { double v; const char *text; } cases[] = {
    {0, "0"}, {3, "3"}, {1e15 + 0.5, "1000000000000000"}, {3e20, "300000000000000000000"},
    {12345.25, "12345.3"},              /* a tie: half up, not to even */
    {0.5, "0.5"}, {1.0 / 3, "0.333333"}, {2.0 / 3, "0.666667"}, {0.1, "0.1"},
    {1.5e-7, "0.00000015"}, {0.000123456789, "0.000123457"},
    {1234567.8, "1234570"}, {999999.5, "1000000"}, {123.0000001, "123"}};
  for (auto c : cases) EXPECT_EQ(pspformat::number(c.v), c.text) << c.v;
}
