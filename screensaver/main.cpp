/*
 * Passes the command line to RunQsl and returns its exit code.
 */
#include "ScreenSaver.h"

int main(int argc, char** argv) { return RunQsl(argc, argv); }
