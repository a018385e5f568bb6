// Fake console: the test's standard output is the log.
#include "platform/fake/fake.h"

void platformOpenConsole() { recordFakeCall("platformOpenConsole"); }
