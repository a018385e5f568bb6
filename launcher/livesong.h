// The song in the makers' mode: the tree's score (data/score.txt) is the one the loading
// renders, and a save of it or of the music shader renders the song again while it plays,
// only where a change can be heard.
#pragma once

// Before the loading: packs the tree's score for the loading to render (the built-in one
// when the tree has none, or after logging why it does not pack) and watches its folder.
void startLiveSong();

// After a change in the tree has settled: a changed score is packed (a fault is logged
// with its line, and the old song plays on) and a changed music shader compiled and
// linked (a fault is logged as for every shader); either starts rendering the song again.
void reloadLiveSong();

// Once a frame: renders and switches in a share of the blocks still to do.
void stepLiveSong();
