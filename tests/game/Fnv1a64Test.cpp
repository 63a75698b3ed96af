#include "game/Fnv1a64.h"

#include <string_view>

#include <gtest/gtest.h>

namespace {

std::uint64_t hashText(std::string_view text)
{
    Fnv1a64 h;
    for (char c : text) {
        h.put(static_cast<std::uint8_t>(c));
    }
    return h.value;
}

} // namespace

TEST(Fnv1a64, KnownAnswers)
{
    EXPECT_EQ(hashText(""), 0x14650fb0739d0383ull);
    EXPECT_EQ(hashText("abc"), 0xe16801510db89efdull);
    // Order matters: a checksum that summed bytes would miss swapped fields.
    EXPECT_NE(hashText("abc"), hashText("acb"));
}
