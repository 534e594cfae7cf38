/*
 * Makes and reads the contract's byte VARIANT through oleaut32. The static_asserts pin the records
 * to VARIANT and SAFEARRAY, so pointers are cast between them; the constructor copies bytes into a
 * new zero-based vector, the destructor destroys it, and ReadModuleBData copies a host's array
 * back out.
 */
#include "ModuleBData.h"

#include <oaidl.h>
#include <oleauto.h>

#include <cstring>

// The contract's records are the Windows ones.
static_assert(sizeof(QzVariant) == sizeof(VARIANT));
static_assert(offsetof(QzVariant, parray) == offsetof(VARIANT, parray));
static_assert(sizeof(QzSafeArray) == sizeof(SAFEARRAY));
static_assert(offsetof(QzSafeArray, pvData) == offsetof(SAFEARRAY, pvData));
static_assert(offsetof(QzSafeArray, rgsabound) == offsetof(SAFEARRAY, rgsabound));
static_assert(kVtArrayOfBytes == (VT_ARRAY | VT_UI1));

ModuleBDataBytes::ModuleBDataBytes(const std::vector<uint8_t>& bytes) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (a == nullptr) return;  // an empty VARIANT: the host finds no array
  void* data = nullptr;
  // Accessing locks the array; the lock is released before the array is handed out or destroyed.
  if (SafeArrayAccessData(a, &data) != S_OK) {
    SafeArrayDestroy(a);
    return;
  }
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(a);
  // Set only on success, so a failed build leaves parray null and the destructor destroys nothing.
  variant_.vt = kVtArrayOfBytes;
  variant_.parray = reinterpret_cast<QzSafeArray*>(a);
}

ModuleBDataBytes::~ModuleBDataBytes() {
  if (variant_.parray != nullptr) SafeArrayDestroy(reinterpret_cast<SAFEARRAY*>(variant_.parray));
}

bool ReadModuleBData(const ModuleBData* v, std::vector<uint8_t>& out) {
  if (v == nullptr || v->vt != kVtArrayOfBytes || v->parray == nullptr) return false;
  auto* a = reinterpret_cast<SAFEARRAY*>(v->parray);
  VARTYPE type = VT_EMPTY;
  LONG low = 0, high = -1;
  if (SafeArrayGetDim(a) != 1 || SafeArrayGetElemsize(a) != 1 || SafeArrayGetVartype(a, &type) != S_OK ||
      type != VT_UI1 || SafeArrayGetLBound(a, 1, &low) != S_OK || SafeArrayGetUBound(a, 1, &high) != S_OK)
    return false;
  void* data = nullptr;
  if (SafeArrayAccessData(a, &data) != S_OK) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  // The count comes from the bounds: low 0 and high 4 give 5 bytes.
  out.assign(p, p + (high - low + 1));
  SafeArrayUnaccessData(a);
  return true;
}
