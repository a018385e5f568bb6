// The Linux process entry: the demo has no module instance handle here.
#include "platform/platform.h"

int main() { platformExitProcess(demoEntry(nullptr)); }
