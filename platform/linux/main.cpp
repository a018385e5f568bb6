// The Linux process entry: the demo has no module instance handle here.
#include "platform/platform.h"

int main(int argc, char **argv) { platformExitProcess(demoEntry(nullptr, argc - 1, argv + 1)); }
