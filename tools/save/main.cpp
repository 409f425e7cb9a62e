/*
 * Drops the program name and passes the other arguments and the standard streams to runSaveTool,
 * whose result becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/save/SaveTool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return mechshift::save::runSaveTool(args, std::cin, std::cout, std::cerr);
}
