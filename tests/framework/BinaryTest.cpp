/*
 * Checks that fw::BinaryWriter lays fields out little-endian with no padding, and that text fields
 * have a fixed width. It also checks that fw::BinaryReader reads the same bytes back, and that
 * reading past the end returns zeros, consumes the rest and marks the reader failed. storeLE and
 * loadLE must round-trip floats and signed values.
 */
#include "framework/Binary.h"

#include <gtest/gtest.h>

TEST(Binary, FieldsAreStoredLittleEndianWithoutPadding)
{
    fw::BinaryWriter w;
    w.put<uint16_t>(0x1234);
    w.put<int32_t>(-2);
    w.put<double>(1.0);
    w.put<uint8_t>(0xAB);
    // A text field of width 4 always ends in a zero: "QVI" gets one zero of padding, and "toolong"
    // is cut to "too" plus the zero.
    w.putText("QVI", 4);
    w.putText("toolong", 4);
    // The double 1.0 has the bit pattern 0x3FF0000000000000; low bytes go first, so six zeros come
    // before F0 3F.
    const std::vector<uint8_t> expected = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
                                           0xAB, 'Q', 'V', 'I', 0, 't', 'o', 'o', 0};
    EXPECT_EQ(w.bytes(), expected);

    fw::BinaryReader r(w.bytes());
    EXPECT_EQ(r.get<uint16_t>(), 0x1234);
    EXPECT_EQ(r.get<int32_t>(), -2);
    EXPECT_EQ(r.get<double>(), 1.0);
    EXPECT_EQ(r.get<uint8_t>(), 0xAB);
    EXPECT_EQ(r.getText(4), "QVI");
    EXPECT_EQ(r.getText(4), "too");
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(Binary, ReadingPastTheEndGivesZerosAndFails)
{
    const uint8_t bytes[] = {1, 2, 3};
    fw::BinaryReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.get<uint16_t>(), 0x0201);
    // Only one byte is left for a four-byte read, so the read gives 0, marks the reader failed and
    // leaves nothing remaining.
    EXPECT_EQ(r.get<uint32_t>(), 0u);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.remaining(), 0u);
    fw::BinaryReader s(bytes, sizeof bytes);
    s.skip(4);
    EXPECT_TRUE(s.failed());
}

TEST(Binary, FloatAndSignedValuesRoundTrip)
{
    uint8_t buf[8];
    for (float f : {0.0f, -1.5f, 3.4e38f}) {
        fw::storeLE(buf, f);
        EXPECT_EQ(fw::loadLE<float>(buf), f);
    }
    fw::storeLE<int16_t>(buf, -32768);
    EXPECT_EQ(buf[0], 0x00);
    // -32768 is 0x8000 in two's complement, stored low byte first as 00 80.
    EXPECT_EQ(buf[1], 0x80);
    EXPECT_EQ(fw::loadLE<int16_t>(buf), -32768);
}
