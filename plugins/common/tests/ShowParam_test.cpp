/*
 * Tests the plug-in's call wrapper and its raw data readers. RunShowParam gives 0 for a null
 * record without calling its handler; otherwise it passes the record's Action as unsigned bits and
 * returns -1, even when the handler throws. Block words are read and written as little-endian
 * values at byte offset four times the index. ModuleBDataBytes builds a byte-array variant in the
 * Windows SAFEARRAY layout, and ReadModuleBData accepts only that shape.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "DataBlock.h"
#include "ShowParamCall.h"

TEST(RunShowParam, NilControlRecordGivesZeroAndRunsNothing) {
  bool ran = false;
  EXPECT_EQ(RunShowParam(nullptr, [&](uint32_t) { ran = true; }), 0);
  EXPECT_FALSE(ran);
}

TEST(RunShowParam, EveryActionGivesMinusOneWithTheCodeUnsigned) {
  struct Case {
    int32_t action;
    uint32_t seen;
  };
  // -1 must reach the handler as 0xFFFFFFFF, its two's-complement bits, so negative codes are
  // passed through rather than clamped.
  for (Case c : {Case{0, 0u}, Case{9, 9u}, Case{7, 7u}, Case{-1, 0xFFFFFFFFu}}) {
    TShowParamRecord rec{};
    rec.Action = c.action;
    // 1234 matches none of the expected codes, so a handler that never ran fails the check.
    uint32_t seen = 1234;
    EXPECT_EQ(RunShowParam(&rec, [&](uint32_t a) { seen = a; }), -1);
    EXPECT_EQ(seen, c.seen);
  }
}

TEST(RunShowParam, AFailingHandlerDoesNotReachTheHost) {
  TShowParamRecord rec{};
  EXPECT_EQ(RunShowParam(&rec, [](uint32_t) { throw std::runtime_error("disk full"); }), -1);
  // A thrown int, not derived from std::exception, is caught too and still gives -1.
  EXPECT_EQ(RunShowParam(&rec, [](uint32_t) { throw 5; }), -1);
}

TEST(DataBlock, WordsAreLittleEndianAtFourTimesTheirIndex) {
  unsigned char block[16] = {};
  // Index 2 covers bytes 8 to 11; the low byte 0x44 lands at 8 and 0x11 at 11.
  SetBlockWord(block, 2, 0x11223344u);
  EXPECT_EQ(block[8], 0x44);
  EXPECT_EQ(block[11], 0x11);
  EXPECT_EQ(BlockWord(block, 2), 0x11223344u);
  SetBlockWord(block, 3, 0xFFFFFFFEu);
  // BlockInt reads the same bits signed: 0xFFFFFFFE gives -2.
  EXPECT_EQ(BlockInt(block, 3), -2);
  // Unaligned blocks are read the same way.
  unsigned char odd[9] = {0, 1, 0, 0, 0};
  EXPECT_EQ(BlockWord(odd + 1, 0), 1u);
}

TEST(ModuleBData, BytesReadBackThroughTheWindowsLayout) {
  ModuleBDataBytes v({178, 0xA8, 0x20});
  const auto* raw = reinterpret_cast<const unsigned char*>(v.get());
  uint16_t vt;
  std::memcpy(&vt, raw, 2);
  // 0x2011 is VT_ARRAY (0x2000) combined with VT_UI1 (0x11).
  EXPECT_EQ(vt, 0x2011);
  QzSafeArray* arr;
  std::memcpy(&arr, raw + 8, sizeof arr);
  const auto* a = reinterpret_cast<const unsigned char*>(arr);
  uint16_t dims;
  std::memcpy(&dims, a, 2);
  EXPECT_EQ(dims, 1);
  void* pv;
  // pvData follows cDims, fFeatures, cbElements and cLocks, padded to 16 bytes on 64-bit; the
  // bound's count and lower bound follow it.
  std::memcpy(&pv, a + (sizeof(void*) == 8 ? 16 : 12), sizeof pv);
  EXPECT_EQ(static_cast<unsigned char*>(pv)[0], 178);
  uint32_t count;
  int32_t lbound;
  std::memcpy(&count, a + (sizeof(void*) == 8 ? 24 : 16), 4);
  std::memcpy(&lbound, a + (sizeof(void*) == 8 ? 28 : 20), 4);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(lbound, 0);
  // FADF_HAVEVARTYPE (oleaut32 adds FADF_CREATEVECTOR), and VT_UI1 in the
  // four bytes before the descriptor, where SafeArrayGetVartype reads it.
  uint16_t features;
  std::memcpy(&features, a + 2, 2);
  EXPECT_EQ(features & ~0x2000, 0x0080);
  uint32_t vartype;
  std::memcpy(&vartype, a - 4, 4);
  EXPECT_EQ(vartype, 17u);

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadModuleBData(v.get(), bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{178, 0xA8, 0x20}));
}

TEST(ModuleBData, TheHostRejectsAnythingButABytesArray) {
  ModuleBDataBytes v({1, 2});
  std::vector<uint8_t> out;
  EXPECT_FALSE(ReadModuleBData(nullptr, out));
  v.get()->vt = 0x2003;  // array of int32
  EXPECT_FALSE(ReadModuleBData(v.get(), out));
}

#if !defined(_WIN32)
// The stand-in's own reading of the layout; on Windows oleaut32 makes,
// reads and frees the array (and would not free one changed this way).
TEST(ModuleBData, TheStoredElementTypeIsCheckedWhenFlagged) {
  ModuleBDataBytes v({1, 2});
  QzSafeArray& a = *v.get()->parray;
  uint16_t vt = 0;
  ASSERT_TRUE(SafeArrayVartype(a, vt));
  EXPECT_EQ(vt, kVtUi1);
  const uint32_t i4 = 3;  // VT_I4
  // The stored type now says VT_I4 while the variant still says VT_UI1, so the mismatch must be
  // refused.
  std::memcpy(reinterpret_cast<unsigned char*>(&a) - 4, &i4, 4);
  std::vector<uint8_t> out;
  EXPECT_FALSE(ReadModuleBData(v.get(), out));
  a.fFeatures = 0;  // no stored type: nothing to contradict the variant
  EXPECT_FALSE(SafeArrayVartype(a, vt));
  EXPECT_TRUE(ReadModuleBData(v.get(), out));
}
#endif
