// zarn: the device shell. It starts the application the way the device would, then reads a
// command a line (from --script FILE or standard input) and acts as the person holding the device.
// A script stops at its first failing command with status 1; the application ends the process
// through its terminate hook, with the status it gives (quit: 0).
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/DeviceShell.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv) {
  ns::setHeapThresholds();
  std::string error;
  const auto options = zarn::shell::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    if (!error.empty()) std::cerr << "zarn: " << error << "\n";
    std::cerr << zarn::shell::usage();
    return error.empty() ? 0 : 2;
  }

  std::ifstream scriptFile;
  if (options->script) {
    scriptFile.open(*options->script);
    if (!scriptFile) {
      std::cerr << "zarn: cannot read " << *options->script << "\n";
      return 2;
    }
  }
  std::istream& commands = options->script ? static_cast<std::istream&>(scriptFile) : std::cin;

  zarn::shell::DeviceShell shell(*options, std::cout);
  if (!shell.launch()) return 2;
  bool failed = false;
  for (std::string line; std::getline(commands, line);) {
    if (shell.run(line)) continue;
    failed = true;
    if (options->script) break;
  }
  // The end of the commands ends the application as quit does, with the status of the commands.
  ui::ApplicationLifecycle::terminate();
  ui::Application::sharedApplication().terminate(failed ? 1 : 0);
  return failed ? 1 : 0;
}
