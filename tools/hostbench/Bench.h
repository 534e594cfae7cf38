#pragma once
// What the benchmark's parts share: the four plug-ins loaded on the
// user-interface thread with their windows open, its message loop, and the
// data the host's worker feeds them. A part is a function of its own file,
// listed in main.cpp.
#include <cstdio>
#include <string>

#include "Feeds.h"
#include "Plugins.h"
#include "UiLoop.h"

namespace hostbench {

struct Options {
  int seconds = 60;        // feed: how long
  int periodMs = 5;        // feed: one step of every plug-in's data calls this often
  int modalCalls = 100000; // modal: data calls while Morvel's header dialog is up
  int calls = 1000;        // calls, requests: each plug-in's data calls made, from each thread
  std::string serverTrace; // requests: the wine server's trace of requests, being written
  std::string requests;    // calls: the requests part's lines, to print beside the times
};

struct Bench {
  Options options;
  PluginSet plugins;
  UiLoop loop;
  Feeds feeds{plugins};
};

// A line of figures, written at once.
template <class... Args>
void Report(const char* format, Args... args) {
  std::printf(format, args...);
  std::fflush(stdout);
}

void RunFeedPart(Bench& b);
void RunModalPart(Bench& b);
void RunCallsPart(Bench& b);
void RunRequestsPart(Bench& b);

}  // namespace hostbench
