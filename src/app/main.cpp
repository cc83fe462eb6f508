// The brevalon executable: joins its arguments into one command line and
// runs the engine.
#include <clocale>

#include "app/command_line.h"
#include "app/win_main.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::string commandLine = JoinCommandLine(argc, argv);
  return WinMain(commandLine.c_str());
}
