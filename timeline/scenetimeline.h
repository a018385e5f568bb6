// The scene timeline: when each of the ten scene intervals starts, and the start
// of playback at the scene chosen in the settings window.
#pragma once

extern const double sceneStartTimes[10];  // seconds, indexed like the Scene box
extern const double demoLength;           // seconds: 188

// Starts playback at the start of scene index (0 to 9); any other index is logged
// and playback does not start.
void applySceneOverride(int index);
