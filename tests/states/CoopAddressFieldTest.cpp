/*
 * Pins down the text rules of the co-op address field: what append and erase do to a string the
 * caller owns, which strings count as numeric IPv4, and what connectAddress makes of a raw field.
 * Each test builds its own strings, so no state passes between them.
 */
#include "states/CoopAddressField.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(CoopAddressFieldTest, TextStopsAtTheLimitButAnEventBelowItIsTakenWhole)
{
    std::string field;
    for (int i = 0; i < 70; ++i) {
        // Each call is one event of one character. Calls 65 to 70 find 64 characters already there
        // and add nothing.
        CoopAddressField::append(field, "1");
    }
    EXPECT_EQ(field.size(), CoopAddressField::limit) << "70 typed characters stop at 64";

    std::string nearlyFull(63, '1');
    // The limit is compared with the size before the event, so 63 lets all five characters in and
    // gives 68. From there the field is above the limit, and a test for exactly 64 would let the
    // next "5" through.
    CoopAddressField::append(nearlyFull, "2.3.4");
    EXPECT_EQ(nearlyFull.size(), 68u) << "an event that starts below the limit is appended whole";
    CoopAddressField::append(nearlyFull, "5");
    EXPECT_EQ(nearlyFull.size(), 68u);
}

TEST(CoopAddressFieldTest, ControlCharactersAreNotTyped)
{
    std::string field = "10.0";
    // Only the newline and the tab are dropped; the rest of the same event still goes in.
    CoopAddressField::append(field, ".0\n.1\t");
    EXPECT_EQ(field, "10.0.0.1");
}

TEST(CoopAddressFieldTest, EraseTakesTheLastCharacter)
{
    // C3 A9 is one character in UTF-8. Removing a single byte would leave a stray C3 at the end.
    std::string field = "1.2\xC3\xA9";
    CoopAddressField::erase(field);
    EXPECT_EQ(field, "1.2") << "a two-byte character goes whole";
    CoopAddressField::erase(field);
    EXPECT_EQ(field, "1.");
    std::string empty;
    CoopAddressField::erase(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(CoopAddressFieldTest, NumericIPv4Table)
{
    struct Row
    {
        const char* text;
        bool valid;
    };
    // The empty string is not an address here; connectAddress is what turns it into a default.
    const Row rows[] = {
        {"127.0.0.1", true},       {"0.0.0.0", true},    {"192.168.1.20", true},
        {"255.255.255.255", true}, {"256.1.1.1", false}, {"1.2.3", false},
        {"1.2.3.4.5", false},      {"1..3.4", false},    {"1.2.3.4.", false},
        {"01.2.3.4", false},                             // octal to some parsers
        {"1.2.3.0004", false},     {"localhost", false}, // a name would be looked up
        {"example.com", false},    {" 1.2.3.4", false},  // trimming is connectAddress's
        {"1.2.3.4a", false},       {"-1.2.3.4", false},  {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CoopAddressField::isNumericIPv4(row.text), row.valid);
    }
}

TEST(CoopAddressFieldTest, ConnectAddressTrimsAndDefaultsTheJoiner)
{
    struct Row
    {
        const char* name;
        const char* field;
        bool joining;
        const char* address; // null: refused
    };
    const Row rows[] = {
        {"plain", "10.0.0.7", true, "10.0.0.7"},
        {"trimmed", "  10.0.0.7 \t", true, "10.0.0.7"},
        {"empty join connects locally", "", true, "127.0.0.1"},
        {"blank join connects locally", "   ", true, "127.0.0.1"},
        {"empty bind listens on every interface", "", false, "0.0.0.0"},
        {"blank bind listens on every interface", " \t ", false, "0.0.0.0"},
        {"any interface", "0.0.0.0", false, "0.0.0.0"},
        {"a name is refused", "my-host", true, nullptr},
        {"inner space refused", "10.0. 0.7", false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto address = CoopAddressField::connectAddress(row.field, row.joining);
        if (row.address) {
            // Stops the test before the dereference below, which is undefined on an empty
            // optional.
            ASSERT_TRUE(address.has_value());
            EXPECT_EQ(*address, row.address);
        } else {
            EXPECT_FALSE(address.has_value());
        }
    }
}

} // namespace
