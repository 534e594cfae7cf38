#pragma once
// ModuleBData: an OLE Automation VARIANT holding a one-dimensional byte
// SAFEARRAY with lower bound 0. The two records are laid out as their
// Windows counterparts of the same pointer size, so a host written against
// the Windows types reads them unchanged. On Windows the array is made, read
// and freed by oleaut32 (win/ModuleBData.cpp), which keeps windows.h out of
// this header.
#include <cstddef>
#include <cstdint>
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

inline constexpr uint16_t kVtArrayOfBytes = 0x2011;  // VT_ARRAY | VT_UI1

#if !defined(_WIN32)
// Owns one byte VARIANT for the length of a host call.
class ModuleBDataBytes {
 public:
  explicit ModuleBDataBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    array_.cDims = 1;
    array_.fFeatures = 0x0080;  // FADF_HAVEVARTYPE
    array_.cbElements = 1;
    array_.cLocks = 0;
    array_.pvData = bytes_.data();
    array_.rgsabound[0].cElements = static_cast<uint32_t>(bytes_.size());
    array_.rgsabound[0].lLbound = 0;
    variant_.vt = kVtArrayOfBytes;
    variant_.parray = &array_;
  }
  ModuleBDataBytes(const ModuleBDataBytes&) = delete;
  ModuleBDataBytes& operator=(const ModuleBDataBytes&) = delete;

  ModuleBData* get() { return &variant_; }

 private:
  std::vector<uint8_t> bytes_;
  QzSafeArray array_{};
  QzVariant variant_{};
};

// The host's side: the bytes of a ModuleBData, or nothing when it is not a
// one-dimensional byte array.
inline bool ReadModuleBData(const ModuleBData* v, std::vector<uint8_t>& out) {
  if (v == nullptr || v->vt != kVtArrayOfBytes || v->parray == nullptr) return false;
  const QzSafeArray& a = *v->parray;
  if (a.cDims != 1 || a.cbElements != 1 || (a.pvData == nullptr && a.rgsabound[0].cElements != 0)) return false;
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
