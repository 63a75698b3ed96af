/*
 * Pins down the bytes of the three peer messages: a type byte (1 handshake, 2 input, 3 hash), then
 * little-endian fields, for totals of 10, 6 and 13 bytes. Encoded messages are compared with
 * literal bytes and then run back through the decoders. Hand-written packets then probe the type
 * and length checks, and the last test ties the start levels a handshake may name to
 * gravityLevels.
 */
#include "net/NetMessage.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(NetMessageTest, EncodesEachMessageByteForByte)
{
    // No two bytes of the seed and startTick are alike, so a wrong byte order or two swapped
    // fields cannot pass.
    const auto handshake = encodeHandshake(NetHandshake{0x11223344u, 0x55667788u, 19});
    EXPECT_EQ(std::vector<std::uint8_t>(handshake.begin(), handshake.end()),
              (std::vector<std::uint8_t>{1, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 19}));

    const auto input = encodeInput(0x01020304u, 0x25);
    EXPECT_EQ(std::vector<std::uint8_t>(input.begin(), input.end()),
              (std::vector<std::uint8_t>{2, 0x04, 0x03, 0x02, 0x01, 0x25}));

    const auto hash = encodeHash(120, 0x0102030405060708ull);
    EXPECT_EQ(std::vector<std::uint8_t>(hash.begin(), hash.end()),
              (std::vector<std::uint8_t>{3, 120, 0, 0, 0, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
}

TEST(NetMessageTest, DecodesWhatItEncodes)
{
    const auto hs = encodeHandshake(NetHandshake{7, 9, 4});
    const auto gotHs = decodeHandshake(hs.data(), hs.size());
    // ASSERT, not EXPECT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(gotHs);
    EXPECT_EQ(gotHs->seed, 7u);
    EXPECT_EQ(gotHs->startTick, 9u);
    EXPECT_EQ(gotHs->startLevel, 4);

    const auto in = encodeInput(0xFFFFFFFEu, 0x7F);
    const auto gotIn = decodeInput(in.data(), in.size());
    ASSERT_TRUE(gotIn);
    EXPECT_EQ(gotIn->tick, 0xFFFFFFFEu);
    EXPECT_EQ(gotIn->buttons, 0x7F);

    // The hash has its top bit set and differs in both halves, so losing the upper 32 bits would
    // show.
    const auto h = encodeHash(3600, 0xFEDCBA9876543210ull);
    const auto gotH = decodeHash(h.data(), h.size());
    ASSERT_TRUE(gotH);
    EXPECT_EQ(gotH->tick, 3600u);
    EXPECT_EQ(gotH->hash, 0xFEDCBA9876543210ull);
}

TEST(NetMessageTest, ShortOrForeignPacketsDecodeToNothingLongerOnesKeepTheirMessage)
{
    struct Row
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Whether each decoder should accept the bytes. Every row goes through all three, so a
        // message valid for one must also be refused by the other two.
        bool handshake, input, hash;
    };
    const std::vector<Row> rows = {
        {"empty", {}, false, false, false},
        {"unknown type", {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, false, false},
        {"type 0", {0, 0, 0, 0, 0, 0}, false, false, false},
        {"5-byte input", {2, 1, 0, 0, 0}, false, false, false},
        {"8-byte input", {2, 1, 0, 0, 0, 5, 0xAA, 0xBB}, false, true, false},
        {"9-byte handshake", {1, 1, 0, 0, 0, 0, 0, 0, 0}, false, false, false},
        {"12-byte hash", {3, 60, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}, false, false, false},
        {"13-byte hash", {3, 60, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeHandshake(row.bytes.data(), row.bytes.size()).has_value(), row.handshake);
        EXPECT_EQ(decodeInput(row.bytes.data(), row.bytes.size()).has_value(), row.input);
        EXPECT_EQ(decodeHash(row.bytes.data(), row.bytes.size()).has_value(), row.hash);
    }
    // The table only asks whether something was decoded. This checks that the buttons come from
    // offset 5 and not from the two trailing bytes.
    const std::vector<std::uint8_t> eight{2, 1, 0, 0, 0, 5, 0xAA, 0xBB};
    EXPECT_EQ(decodeInput(eight.data(), eight.size())->buttons, 5);
}

TEST(NetMessageTest, AJoinerPlaysEveryLevelOfTheRuleTablesAndNoOther)
{
    struct Row
    {
        std::uint8_t level;
        bool playable;
    };
    const Row rows[] = {{0, true}, {19, true}, {20, true}, {29, true}, {30, false}, {255, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.level));
        EXPECT_EQ((NetHandshake{1, 0, row.level}.startLevelPlayable()), row.playable);
    }
    // The rows put the edge between 29 and 30; this keeps the handshake's limit in step if the
    // table's size changes.
    EXPECT_EQ(NetHandshake::maxStartLevel, gravityLevels - 1);
}

} // namespace
