#pragma once
// The host's class library runs with floating-point exceptions unmasked
// (its x87 control word is 0x1332). A plug-in's own arithmetic — log10(0),
// an overflow, a NaN — must never raise in the host: while it lives, this
// masks every exception in the x87 unit and in SSE, and at its end it gives
// the host its x87 environment and MXCSR back as they were, without the
// flags the plug-in's work raised (which would fire once unmasked).
//
// Guards nest (SHOWPARAM, then a window procedure inside a modal loop it
// runs, ...). The outermost one on a thread holds the host's own words:
// HostFpuState::HostTurn gives them to the host for a while inside, around
// a message loop of the plug-in's (a modal run, a message box) that
// dispatches the host's messages, whose handlers expect them. Each plug-in
// handler reached from that loop masks again with a guard of its own.
#include <cstdint>
#include <cstring>

namespace sys {

// The outermost guard on the calling thread, each module its own. Kept in
// the system's thread-local storage: the thread library's would keep a
// record (a handle and an event) of every host thread that calls in, for
// every load of the module.
const void* OutermostFpuGuard();
void SetOutermostFpuGuard(const void* guard);
// Whether the processor has SSE, found as the module loads (a question
// asked at the first call would take the thread library's lock for it).
bool ProcessorHasSse();

}  // namespace sys

#if defined(__i386__) || defined(__x86_64__)

class HostFpuState {
 public:
  HostFpuState() {
    // fnstenv also masks every x87 exception; precision and rounding stay.
    asm volatile("fnstenv %0" : "=m"(x87_));
    if (HasSse()) {
      asm volatile("stmxcsr %0" : "=m"(mxcsr_));
      uint32_t masked = mxcsr_ | kSseMasks;
      asm volatile("ldmxcsr %0" : : "m"(masked));
    }
    if (sys::OutermostFpuGuard() == nullptr) sys::SetOutermostFpuGuard(this);
  }
  ~HostFpuState() {
    if (sys::OutermostFpuGuard() == this) sys::SetOutermostFpuGuard(nullptr);
    asm volatile("fldenv %0" : : "m"(x87_));
    if (HasSse()) asm volatile("ldmxcsr %0" : : "m"(mxcsr_));
  }
  HostFpuState(const HostFpuState&) = delete;
  HostFpuState& operator=(const HostFpuState&) = delete;

  // While it lives, the control words the outermost guard of this thread
  // saved are in force (the host's); at its end the words in force before
  // it come back, without the flags raised meanwhile. Outside any guard it
  // does nothing: the host's words are in force anyway.
  class HostTurn {
   public:
    HostTurn() {
      const HostFpuState* outer = Outermost();
      if (outer == nullptr) return;
      active_ = true;
      asm volatile("fnstcw %0" : "=m"(x87_));
      uint16_t host = 0;
      std::memcpy(&host, outer->x87_, sizeof host);  // the environment starts with the control word
      // No flag of the plug-in's may be pending once the host unmasks.
      asm volatile("fnclex\n\tfldcw %0" : : "m"(host));
      if (HasSse()) {
        asm volatile("stmxcsr %0" : "=m"(mxcsr_));
        uint32_t hostMxcsr = outer->mxcsr_;
        asm volatile("ldmxcsr %0" : : "m"(hostMxcsr));
      }
    }
    ~HostTurn() {
      if (!active_) return;
      asm volatile("fnclex\n\tfldcw %0" : : "m"(x87_));
      if (HasSse()) {
        uint32_t plugin = mxcsr_ & ~kSseFlags;
        asm volatile("ldmxcsr %0" : : "m"(plugin));
      }
    }
    HostTurn(const HostTurn&) = delete;
    HostTurn& operator=(const HostTurn&) = delete;

   private:
    bool active_ = false;
    uint16_t x87_ = 0;
    uint32_t mxcsr_ = 0;
  };

 private:
  static constexpr uint32_t kSseMasks = 0x1F80;
  static constexpr uint32_t kSseFlags = 0x3F;

  static const HostFpuState* Outermost() { return static_cast<const HostFpuState*>(sys::OutermostFpuGuard()); }

  static bool HasSse() {
#if defined(__x86_64__)
    return true;
#else
    return sys::ProcessorHasSse();
#endif
  }

  unsigned char x87_[28];  // control, status and tag words and the last instruction
  uint32_t mxcsr_ = 0;
};
#else
// No x87 or SSE state to keep elsewhere.
class HostFpuState {
 public:
  class HostTurn {};
};
#endif
