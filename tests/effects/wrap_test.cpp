#include <gtest/gtest.h>

#include <climits>

#include "effects/wrap.h"

namespace {

// Save files can bring any field value; these must wrap, never trap (the
// sanitizer build turns signed overflow into a failure).
TEST(Wrap, ExtremesWrapAround) {
    EXPECT_EQ(wrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(wrapAdd(INT32_MIN, -1), INT32_MAX);
    EXPECT_EQ(wrapSub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(wrapSub(0, INT32_MIN), INT32_MIN);
    EXPECT_EQ(wrapMul(65536, 65536), 0);
    EXPECT_EQ(wrapMul(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(wrapMul(46341, 46341), -2147479015);  // 2147488281 - 2^32
    EXPECT_EQ(wrapDiv(INT32_MIN, -1), INT32_MIN);
}

TEST(Wrap, DivisionTruncatesTowardZero) {
    const struct {
        int32_t a, b, q;
    } cases[] = {{7, 4, 1}, {-7, 4, -1}, {7, -4, -1}, {-7, -4, 1}, {46, 4, 11}, {-3, 4, 0}, {5, -1, -5}};
    for (const auto& c : cases) EXPECT_EQ(wrapDiv(c.a, c.b), c.q) << c.a << " / " << c.b;
}

}  // namespace
