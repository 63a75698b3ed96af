/*
 * Checks the two edits of a UTF-8 text field, appending under a cap and erasing the last
 * character; neither may leave part of a code point behind.
 */
#include "states/TextInput.h"

#include <gtest/gtest.h>

namespace {

TEST(TextInputTest, AppendKeepsTheCapAtACodePointBoundary)
{
    struct Row
    {
        const char* name;
        const char* before;
        const char* text;
        // Counted in bytes, not letters; 0 means no limit.
        std::size_t cap;
        const char* after;
    };
    // With a cap of 12, ten bytes leave room for K and L but not M. A two-byte letter fits after
    // ten bytes, but after eleven it would need 13.
    const Row rows[] = {
        {"plain text", "Ab", "c", 12, "Abc"},
        {"no cap", "", "a long token without any cap at all", 0, "a long token without any cap at all"},
        {"cut at the cap", "ABCDEFGHIJ", "KLM", 12, "ABCDEFGHIJKL"},
        {"a two-byte letter that does not fit is dropped whole", "ABCDEFGHIJK", "\xC3\xA9", 12, "ABCDEFGHIJK"},
        {"a two-byte letter that fits", "ABCDEFGHIJ", "\xC3\xA9", 12, "ABCDEFGHIJ\xC3\xA9"},
        {"control characters go", "a", "\tb\r\nc\x7F", 0, "abc"},
        {"a full field takes nothing", "ABCDEFGHIJKL", "x", 12, "ABCDEFGHIJKL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string field = row.before;
        appendFieldText(field, row.text, row.cap);
        EXPECT_EQ(field, row.after);
    }
}

TEST(TextInputTest, EraseRemovesOneCodePoint)
{
    struct Row
    {
        const char* name;
        const char* before;
        const char* after;
    };
    // One call removes between one and four bytes, and an empty field stays empty.
    const Row rows[] = {
        {"ASCII", "abc", "ab"},
        {"two bytes", "a\xC3\xA9", "a"},
        {"three bytes", "a\xE2\x80\xA2", "a"},
        {"four bytes", "\xF0\x9F\x9A\x80", ""},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string field = row.before;
        eraseLastCodePoint(field);
        EXPECT_EQ(field, row.after);
    }
}

} // namespace
