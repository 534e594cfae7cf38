#pragma once
// A host that calls from a thread of its own besides the user-interface
// thread, the one tests run on.
#include <functional>

// Runs f on a new thread and waits for its end without pumping: what f
// handed to the user-interface thread is still pending afterwards.
void OnWorker(const std::function<void()>& f);

// Runs `work` on a new thread while this thread does `uiStep` and pumps
// (ui::headless::ProcessPending), over and over, until the work has ended;
// then pumps once more. The work calls `awaitStep` to wait for the next
// step, so that the two surely meet. A work that does not end within a
// minute is taken for a deadlock and ends the process.
using AwaitStep = std::function<void()>;
void WhileWorking(const std::function<void(const AwaitStep& awaitStep)>& work, const std::function<void()>& uiStep);
