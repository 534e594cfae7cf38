// The data exchange thread: after each pause, while enabled, reads the board
// and queues the cycle's measurement frames.
#include <cinttypes>
#include <cstdio>
#include <exception>

#include "QzData.h"
#include "QzServer.h"

namespace Qz {
namespace {

// Formats the nine status values into one fixed-size buffer; snprintf truncates instead of
// overflowing if the text ever gets longer than 512 bytes.
std::string status_text(double u, double i, int32_t rele, int32_t depth, bool mm, bool win,
                        bool win_err, int32_t nabeg, int32_t counter) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "u=%f; i=%f; rele=%" PRId32 "; depth=%" PRId32 "; mm=%d; win=%d; win_err=%d; "
                "nabeg=%" PRId32 "; counter=%" PRId32 "; ",
                u, i, rele, depth, mm ? 1 : 0, win ? 1 : 0, win_err ? 1 : 0, nabeg, counter);
  return buf;
}

void queue_frames(std::vector<QzTcpMessage>& frames) {
  std::lock_guard<std::mutex> hold(mutex);
  // The backlog is dropped whole rather than trimmed, so after this call the queue holds at most
  // QueueLimit plus one cycle's frames.
  if (MessagesToSend.size() > QueueLimit) MessagesToSend.clear();
  // The frames are moved, so the caller's vector is left holding moved-from messages.
  for (QzTcpMessage& f : frames) MessagesToSend.push_back(std::move(f));
}

void exchange_cycle() {
  double u = 0.0, i = 0.0;
  int32_t rele = 0, depth = 0, nabeg = 0, counter = 0;
  bool mm = false, win = false, win_err = false, is_new = false;
  std::vector<uint16_t> block;
  GetUI(u, i);
  GetRele(rele);
  GetDepth(depth, mm, nabeg, win, win_err);
  // GetDataB sets is_new; the block is queued only when it reports a new one.
  GetDataB(block, is_new, counter);
  std::string status = status_text(u, i, rele, depth, mm, win, win_err, nabeg, counter);

  std::vector<QzTcpMessage> frames;
  frames.reserve(3);
  // When present, data_b goes first, so the queued order is data_b, data_a, data_osc.
  if (is_new) frames.emplace_back("data_b; " + status, block);
  QzTcpMessage data_a("data_a; " + status);
  QzTcpMessage osc("data_osc;");
  // The oscillogram is read before data A, but data A is queued ahead of it.
  GetDataOSC(osc.Data);
  GetDataA(data_a.Data);
  frames.push_back(std::move(data_a));
  frames.push_back(std::move(osc));
  // An exception thrown before this point leaves the queue untouched; ExchangeOnce then queues
  // only the exception frame.
  queue_frames(frames);
}

}  // namespace

void ExchangeOnce() {
  try {
    exchange_cycle();
  } catch (const std::exception& e) {
    // The cycle's frames are dropped; the client learns why.
    std::lock_guard<std::mutex> hold(mutex);
    MessagesToSend.emplace_back(std::string("exception; ") + "txt=" + e.what());
  }
}

}  // namespace Qz

void* data_exchange_thread_func(void*) {
  for (;;) {
    // The sleep comes first and the enable flag is checked after it, so new cycle or enable values
    // take effect only once the current pause has run out.
    Qz::sleep_ms(ExchangeCycle.load());
    if (ExchangeEnabled.load()) Qz::ExchangeOnce();
  }
  return nullptr;
}
