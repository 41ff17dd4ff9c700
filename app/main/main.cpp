/*
 * The program's entry point: its exit code is whatever RunKivo returns.
 */
#include "Program.h"

int main(int argc, char** argv) { return RunKivo(argc, argv); }
