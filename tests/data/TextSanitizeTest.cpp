#include "data/TextSanitize.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// A name whose last character of 2, 3 or 4 bytes lies across byte 64 at each inner offset loses
// that character whole; one that ends exactly at byte 64 is kept.
TEST(TextSanitize, NameCutNeverSplitsACharacter)
{
    struct Row
    {
        const char* name;
        std::string character;
    };
    const Row rows[] = {
        {"two bytes", "\xC3\xA9"},          // é
        {"three bytes", "\xE2\x82\xAC"},    // €
        {"four bytes", "\xF0\x9F\x9A\x80"}, // rocket
    };
    for (const Row& row : rows) {
        const std::size_t n = row.character.size();
        for (std::size_t inside = 0; inside <= n; ++inside) {
            // `inside` bytes of the character fall within the first 64.
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(inside) + " bytes inside the cut");
            const std::string lead(kMaxNameBytes - inside, 'a');
            const std::string name = lead + row.character + "tail";
            const std::string kept = sanitizeName(name);
            if (inside == n) {
                EXPECT_EQ(kept, lead + row.character);
            } else {
                EXPECT_EQ(kept, lead);
            }
            EXPECT_LE(kept.size(), kMaxNameBytes);
        }
    }
}

TEST(TextSanitize, ShortNamesAndControlCharacters)
{
    EXPECT_EQ(sanitizeName("Mik\x01K\x7F\n"), "MikK");
    EXPECT_EQ(sanitizeName(std::string(kMaxNameBytes, 'x')), std::string(kMaxNameBytes, 'x'));
    EXPECT_EQ(sanitizeName(""), "");
}

} // namespace
