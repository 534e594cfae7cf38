#pragma once
// What plughost prints. What a call on the worker thread prints (the
// call's result, the host functions a plug-in calls there) is held, and
// printed at the end of the line that made the call, after what the
// user-interface thread printed meanwhile: a scenario's output does not
// depend on how the two threads happened to meet.
#include <cstdio>
#include <string>

namespace plughost {

void SetOutput(std::FILE* out);
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// What this thread prints from now on is held ...
void HoldOutputOfThisThread();
// ... until it takes it.
std::string TakeHeldOutput();

}  // namespace plughost
