#pragma once
// ModuleBData: an OLE Automation VARIANT holding a one-dimensional byte
// SAFEARRAY with lower bound 0. The two records are laid out as their
// Windows counterparts of the same pointer size, so a host written against
// the Windows types reads them unchanged. On Windows the array is made, read
// and freed by oleaut32 (win/ModuleBData.cpp), which keeps windows.h out of
// this header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

struct QzSafeArrayBound {
  uint32_t cElements;
  int32_t lLbound;
};

struct QzSafeArray {
  uint16_t cDims;
  uint16_t fFeatures;
  uint32_t cbElements;
  uint32_t cLocks;
  void* pvData;
  QzSafeArrayBound rgsabound[1];
};

struct QzVariant {
  uint16_t vt;
  uint16_t wReserved1;
  uint16_t wReserved2;
  uint16_t wReserved3;
  union {
    QzSafeArray* parray;
    int64_t llVal;
    struct {
      void* pvRecord;
      void* pRecInfo;
    } brecVal;
  };
};

static_assert(offsetof(QzSafeArray, pvData) == (sizeof(void*) == 8 ? 16 : 12));
static_assert(offsetof(QzVariant, parray) == 8);
static_assert(sizeof(QzVariant) == (sizeof(void*) == 8 ? 24 : 16));

using ModuleBData = QzVariant;

inline constexpr uint16_t kVtUi1 = 0x0011;           // VT_UI1
inline constexpr uint16_t kVtArrayOfBytes = 0x2011;  // VT_ARRAY | VT_UI1
inline constexpr uint16_t kFadfHaveVartype = 0x0080;

#if !defined(_WIN32)
// With FADF_HAVEVARTYPE the element type sits in the four bytes just before
// the descriptor, as the OLE allocator lays it out; false without the flag.
inline bool SafeArrayVartype(const QzSafeArray& a, uint16_t& vt) {
  if ((a.fFeatures & kFadfHaveVartype) == 0) return false;
  uint32_t stored;
  std::memcpy(&stored, reinterpret_cast<const unsigned char*>(&a) - sizeof stored, sizeof stored);
  vt = static_cast<uint16_t>(stored);
  return true;
}

// Owns one byte VARIANT for the length of a host call.
class ModuleBDataBytes {
 public:
  explicit ModuleBDataBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    QzSafeArray& a = typed_.array;
    const uint32_t vt = kVtUi1;
    std::memcpy(typed_.prefix + sizeof typed_.prefix - sizeof vt, &vt, sizeof vt);
    a.cDims = 1;
    a.fFeatures = kFadfHaveVartype;
    a.cbElements = 1;
    a.cLocks = 0;
    a.pvData = bytes_.data();
    a.rgsabound[0].cElements = static_cast<uint32_t>(bytes_.size());
    a.rgsabound[0].lLbound = 0;
    variant_.vt = kVtArrayOfBytes;
    variant_.parray = &a;
  }
  ModuleBDataBytes(const ModuleBDataBytes&) = delete;
  ModuleBDataBytes& operator=(const ModuleBDataBytes&) = delete;

  ModuleBData* get() { return &variant_; }

 private:
  // The descriptor with room for its element type in front of it.
  struct TypedArray {
    unsigned char prefix[alignof(QzSafeArray)] = {};
    QzSafeArray array{};
  };
  static_assert(offsetof(TypedArray, array) == sizeof(TypedArray::prefix));
  static_assert(sizeof(TypedArray::prefix) >= sizeof(uint32_t));

  std::vector<uint8_t> bytes_;
  TypedArray typed_;
  QzVariant variant_{};
};

// The host's side: the bytes of a ModuleBData, or nothing when it is not a
// one-dimensional byte array (an element type stored with it included).
inline bool ReadModuleBData(const ModuleBData* v, std::vector<uint8_t>& out) {
  if (v == nullptr || v->vt != kVtArrayOfBytes || v->parray == nullptr) return false;
  const QzSafeArray& a = *v->parray;
  if (a.cDims != 1 || a.cbElements != 1 || (a.pvData == nullptr && a.rgsabound[0].cElements != 0)) return false;
  if (uint16_t vt; SafeArrayVartype(a, vt) && vt != kVtUi1) return false;
  const auto* p = static_cast<const uint8_t*>(a.pvData);
  out.assign(p, p + a.rgsabound[0].cElements);
  return true;
}
#else
// Owns one byte VARIANT for the length of a host call: SafeArrayCreateVector
// of VT_UI1, freed with SafeArrayDestroy.
class ModuleBDataBytes {
 public:
  explicit ModuleBDataBytes(const std::vector<uint8_t>& bytes);
  ~ModuleBDataBytes();
  ModuleBDataBytes(const ModuleBDataBytes&) = delete;
  ModuleBDataBytes& operator=(const ModuleBDataBytes&) = delete;

  ModuleBData* get() { return &variant_; }

 private:
  QzVariant variant_{};
};

// The host's side, through the SAFEARRAY functions: the bytes of a
// ModuleBData, or nothing when it is not a one-dimensional byte array.
bool ReadModuleBData(const ModuleBData* v, std::vector<uint8_t>& out);
#endif
