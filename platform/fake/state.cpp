// The fake backend's one state record.
#include "platform/fake/fake.h"

FakePlatform fakePlatform;

void resetFakePlatform() { fakePlatform = FakePlatform(); }
