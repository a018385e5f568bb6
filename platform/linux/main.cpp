// The Linux process entry: the demo has no module instance handle here.
#include "launcher/entry.h"

int main() { platformExitProcess(demoEntry(nullptr)); }
