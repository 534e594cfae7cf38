// The command dispatcher: one handler per command name, compared in order.
#include <cstring>

#include "QzServer.h"

namespace Qz {
namespace {

using Handler = void (*)(QzTcpMessage&);

struct Command {
  const char* name;
  Handler run;
};

void cmd_test(QzTcpMessage&) { SendAnsText("test_ok"); }
void cmd_exit(QzTcpMessage&) {}  // the command loop ends the connection and the process

const Command commands[] = {
    {"test", cmd_test},
    {"exit", cmd_exit},
};

bool matches(const Command& c, const QzTcpMessage& msg) {
  // "get_data" must be the whole text: no parameters, no blanks.
  if (std::strcmp(c.name, "get_data") == 0) return msg.Text == c.name;
  return msg.CmdType == c.name;
}

}  // namespace
}  // namespace Qz

void ProcMessage(Qz::QzTcpMessage msg) {
  for (const Qz::Command& c : Qz::commands) {
    if (Qz::matches(c, msg)) {
      c.run(msg);
      return;
    }
  }
  Qz::SendAnsText("unknown command: " + msg.CmdType);
}
