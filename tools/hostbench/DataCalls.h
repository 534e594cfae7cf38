#pragma once
// The data calls that the calls and requests parts make, and how: each
// plug-in's on its own, its window open, N times on the user-interface
// thread (whose loop runs until it is idle between two calls, as a host's
// between two cycles) and N times from a worker (one every period while
// that thread runs its loop). Beside them, made the same way, the floors:
// an empty exported call, a 4 KB copy, and the two requests to the system
// a shown change costs at the least (an invalidation of a shown window, a
// message posted to the thread).
#include <functional>
#include <vector>

#include "Bench.h"

namespace hostbench {

// What the floors act on: a shown window of the user-interface thread, and
// a block of the size the plug-ins copy. Made (and the loop run until it
// has painted it) for a part, gone with it.
class Floors {
 public:
  explicit Floors(Bench& b);
  ~Floors();
  Floors(const Floors&) = delete;
  Floors& operator=(const Floors&) = delete;

  HWND window = nullptr;
  std::vector<unsigned char> from = std::vector<unsigned char>(4096, 0x5A), to = std::vector<unsigned char>(4096);
};

struct DataCall {
  const char* name;
  std::function<void(Bench&, Floors&)> call;
};
extern const std::vector<DataCall> kDataCalls;

enum class Thread { Ui, Worker };
inline constexpr Thread kThreads[] = {Thread::Ui, Thread::Worker};
// "Tarvex block, user-interface thread": how both parts name a call.
std::string CallName(const DataCall& c, Thread t);

// Makes the call n times on the thread, each time through `take`, on that
// thread, which makes it once (timed, or marked).
using Take = std::function<void(const std::function<void()>& call)>;
void MakeCalls(Bench& b, Floors& f, const DataCall& c, Thread t, int n, const Take& take);

}  // namespace hostbench
