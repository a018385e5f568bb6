// The fake backend's one state record and its call record.
#include "platform/fake/fake.h"

FakePlatform fakePlatform;

void resetFakePlatform() { fakePlatform = FakePlatform(); }

void recordFakeCall(const std::string &call) {
    fakePlatform.calls.push_back(call);
    if (fakePlatform.trace) {
        fprintf(fakePlatform.trace, "[fake: %s]", call.c_str());
        fflush(fakePlatform.trace);
    }
}
