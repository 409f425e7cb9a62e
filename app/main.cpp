/*
 * Passes the command line to the launcher and returns its exit code.
 */
#include "app/Launcher.h"

int main(int argc, char** argv) { return mechshift::app::Launcher::main(argc, argv); }
