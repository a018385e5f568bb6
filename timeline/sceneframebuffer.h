// The off-screen render targets of the scene and post-processing passes: two
// framebuffers, each with a colour texture of the display size. The passes take them
// in turn, so that no pass samples the texture it renders into.
#pragma once

#include <cstdint>

extern uint32_t sceneFramebuffer;  // GL framebuffer name: the scene pass and post pass 2 draw here
extern uint32_t sceneTexture;      // its colour texture: width x height RGBA8 of the chosen mode
extern uint32_t postFramebuffer;   // GL framebuffer name: post pass 1 draws here
extern uint32_t postTexture;       // its colour texture, made like sceneTexture

// Creates both framebuffers with their textures at the display size; the scene
// framebuffer and its texture stay bound.
void createSceneFramebuffer();
