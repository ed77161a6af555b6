/*
 * Checks several small independent helpers: trimming of number text, bit lookup, a list of untyped
 * pointers, zeroed buffers and the master factors. The list stores addresses without owning what
 * they point to, so the tests pass pointers to local ints whose values are not used.
 */
#include "base/buffer_mem.h"
#include "base/master_factors.h"
#include "base/string_helpers.h"
#include "base/xs_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

TEST(TrimFloatZeros, TrimsOnlyTheFractionOfAPlainNumber) {
    // Zeros are cut after a decimal point alone, so "100" stays whole, and the point goes when no
    // fraction is left. Text with an exponent is returned unchanged, and ".0" becomes "0" and not
    // an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"1.500", "1.5"},       {"2.000", "2"}, {"0.0", "0"},        {".0", "0"},
        {"100", "100"},         {"10.0", "10"}, {"-3.250", "-3.25"}, {"1.5E10", "1.5E10"},
        {"2.50e-3", "2.50e-3"}, {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TrimFloatZeros(in), out) << in;
}

TEST(TestBit, CountsFromTheLowBitOfTheFirstByte) {
    const unsigned char bytes[] = {0x01, 0x80, 0x00, 0x10};
    EXPECT_TRUE(TestBit(0, bytes));
    EXPECT_FALSE(TestBit(1, bytes));
    // Bit 15 is bit 7 of byte 1 (0x80), and bit 28 is bit 4 of byte 3 (0x10), so the index is
    // split into n / 8 and n % 8.
    EXPECT_TRUE(TestBit(15, bytes));
    EXPECT_FALSE(TestBit(16, bytes));
    EXPECT_TRUE(TestBit(28, bytes));
}

TEST(XSList, AddUniqueFindsOrAppends) {
    int items[5];
    TXSList list;
    for (int& i : items)
        list.Add(&i);
    EXPECT_EQ(list.AddUnique(&items[3]), 3);
    EXPECT_EQ(list.Count(), 5);
    int extra;
    // A pointer not yet in the list is appended, and the result is its new index, 5 after the five
    // existing entries.
    EXPECT_EQ(list.AddUnique(&extra), 5);
    EXPECT_EQ(list.Count(), 6);
}

TEST(XSList, TrimCapacityAndPack) {
    int items[3];
    TXSList list;
    for (int i = 0; i < 100; ++i)
        list.Add(&items[i % 3]);
    // Put with nullptr empties a slot without moving the others; Pack then closes the two gaps,
    // leaving 98 entries with the former second one in front.
    list.Put(0, nullptr);
    list.Put(50, nullptr);
    list.Pack();
    EXPECT_EQ(list.Count(), 98);
    EXPECT_EQ(list[0], &items[1]);
    list.TrimCapacity();
    EXPECT_EQ(list.Capacity(), 98);
    // A capacity below the current count is refused instead of dropping entries.
    EXPECT_THROW(list.SetCapacity(10), std::out_of_range);
}

TEST(XSList, EditsAndIndexErrors) {
    int a, b, c;
    TXSList list;
    list.Add(&a);
    list.Add(&c);
    list.Insert(1, &b);
    EXPECT_EQ(list.IndexOf(&b), 1);
    // Remove returns the index the entry had, or -1 when it is not in the list.
    EXPECT_EQ(list.Remove(&a), 0);
    EXPECT_EQ(list.Remove(&a), -1);
    EXPECT_EQ(list[0], &b);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_THROW(list.Get(1), std::out_of_range);
    EXPECT_THROW(list.Delete(-1), std::out_of_range);
    // The list holds one entry here, so index 3 lies beyond the append position.
    EXPECT_THROW(list.Insert(3, &a), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(BufferMem, BlockIsZeroedWithSlackAndFreedOnce) {
    void* raw = nullptr;
    double* data = nullptr;
    EXPECT_EQ(GetBufferMem(raw, data, 64 * sizeof(double)), data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<void*>(data), raw);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // The loop covers the 512 bytes asked for and 32 more, 544 in all, since the block is zeroed
    // past its requested size.
    for (int i = 0; i < 64 * 8 + 32; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    FreeBufferMem(raw, data);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(data, nullptr);
    // Both pointers are null by now, so this repeated call must do nothing.
    FreeBufferMem(raw, data);
}

TEST(BufferMem, ImpossibleSizesRaiseOutOfMemory) {
    void* raw = nullptr;
    void* data = nullptr;
    EXPECT_THROW(GetBufferMem(raw, data, -1), std::bad_alloc);
    EXPECT_THROW(GetBufferMem(raw, data, INT64_MAX), std::bad_alloc);
    // The failed requests leave the pointer null, so nothing has to be freed after the exception.
    EXPECT_EQ(raw, nullptr);
}

TEST(MasterFactors, StartAtUnity) {
    // These are globals read as they stand, so the check depends on no earlier test having changed
    // them.
    EXPECT_EQ(gMasterVolume.load(), 1.0f);
    EXPECT_EQ(gMasterSpeed.load(), 1.0f);
}
