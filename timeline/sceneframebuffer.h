// The off-screen render target of the scene and post-processing passes.
#pragma once

#include <cstdint>

extern uint32_t sceneFramebuffer;  // GL framebuffer name
extern uint32_t sceneTexture;      // GL texture name: width x height RGBA8 of the chosen mode

// Creates the framebuffer and its colour texture at the display size; both stay bound.
void createSceneFramebuffer();
