// The one quad that every render pass draws: the whole viewport, with whatever
// program and state the caller has bound.
#pragma once

void drawFullscreenQuad();

// From now on every quad is drawn in bands of rows, each finished before the next
// starts, and stopRequested is asked between bands: once it answers true, the rest of
// the quad and every later quad are left undrawn. A program that renders large
// pictures offline calls this, so that an interrupt ends even a picture that takes
// minutes within a fraction of a second; the pixels drawn are the same as in one draw.
void drawQuadsInBands(bool (*stopRequested)());
