// The one quad that every render pass draws: the whole viewport, with whatever
// program and state the caller has bound.
#pragma once

void drawFullscreenQuad();
