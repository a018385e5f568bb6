// The 36 shader symbols and the 11 programs. A library symbol that several programs
// list is compiled once and its one shader object attached to each of them; calls
// between symbols are resolved by the GL linker.
#include "shaders/shadertables.h"

#include "glsl_sources.h"
#include "launcher/gl.h"

const char *const uniformNames[24] = {
    "iResolution", "iProgress", "iTime",   "iFontWidth", "iChannel0", "iFont",
    "iFSAA",       "iShowDebugInfo",
    "iFader0",     "iFader1",   "iFader2", "iFader3",    "iFader4",   "iFader5", "iFader6", "iFader7",
    "iDial0",      "iDial1",    "iDial2",  "iDial3",     "iDial4",    "iDial5",  "iDial6",  "iDial7"};

enum { iResolution, iProgress, iTime, iFontWidth, iChannel0, iFont, iFSAA, iShowDebugInfo, iFader0,
       iDial0 = iFader0 + 8 };

#define F GL_FRAGMENT_SHADER
// clang-format off
ShaderSymbol symbolTable[SymbolCount] = {
    // handle stage source                          status length log     index: defines
    {0, F, glsl_lib_add,                  0, 0, nullptr},  //  0: add
    {0, F, glsl_widgets_addprogressbar,   0, 0, nullptr},  //  1: addprogressbar
    {0, F, glsl_widgets_addwindow,        0, 0, nullptr},  //  2: addwindow
    {0, F, glsl_lib_dbox,                 0, 0, nullptr},  //  3: dbox
    {0, F, glsl_widgets_dboxemblem,       0, 0, nullptr},  //  4: dboxemblem
    {0, F, glsl_lib_dbox3,                0, 0, nullptr},  //  5: dbox3
    {0, F, glsl_lib_dcircle,              0, 0, nullptr},  //  6: dcircle
    {0, F, glsl_lib_dcirclesegment,       0, 0, nullptr},  //  7: dcirclesegment
    {0, F, glsl_text_dfloat,              0, 0, nullptr},  //  8: dfloat
    {0, F, glsl_text_dglyph,              0, 0, nullptr},  //  9: dglyph
    {0, F, glsl_text_dint,                0, 0, nullptr},  // 10: dint
    {0, F, glsl_lib_dlinesegment,         0, 0, nullptr},  // 11: dlinesegment
    {0, F, glsl_lib_drhomboid,            0, 0, nullptr},  // 12: drhomboid
    {0, F, glsl_text_dstring,             0, 0, nullptr},  // 13: dstring
    {0, F, glsl_text_dtime,               0, 0, nullptr},  // 14: dtime
    {0, F, glsl_lib_dvoronoi,             0, 0, nullptr},  // 15: dist, nearest_controlpoint, dvoronoi
    {0, F, glsl_lib_lfnoise,              0, 0, nullptr},  // 16: lfnoise
    {0, F, glsl_lib_normal,               0, 0, nullptr},  // 17: normal
    {0, F, glsl_lib_rand,                 0, 0, nullptr},  // 18: rand
    {0, F, glsl_text_rfloat,              0, 0, nullptr},  // 19: rfloat
    {0, F, glsl_lib_rot3,                 0, 0, nullptr},  // 20: rot3
    {0, F, glsl_text_rshort,              0, 0, nullptr},  // 21: rshort
    {0, F, glsl_widgets_scale,            0, 0, nullptr},  // 22: scale
    {0, F, glsl_lib_smoothmin,            0, 0, nullptr},  // 23: smoothmin
    {0, F, glsl_lib_stroke,               0, 0, nullptr},  // 24: stroke
    {0, F, glsl_loading_loadingscreen,    0, 0, nullptr},  // 25: the loading screen
    {0, F, glsl_scenes_emblem,            0, 0, nullptr},  // 26: the emblem scene
    {0, F, glsl_passes_post2,             0, 0, nullptr},  // 27: second post pass with the text overlay
    {0, F, glsl_passes_post1,             0, 0, nullptr},  // 28: first post pass
    {0, F, glsl_passes_final,             0, 0, nullptr},  // 29: final pass with the debug display
    {0, F, glsl_scenes_forestmountains,   0, 0, nullptr},  // 30: Forest Mountains
    {0, F, glsl_scenes_forestinside,      0, 0, nullptr},  // 31: Forest Inside
    {0, F, glsl_scenes_branch,            0, 0, nullptr},  // 32: Branch
    {0, F, glsl_scenes_mountains,         0, 0, nullptr},  // 33: Mountains
    {0, F, glsl_scenes_flowers,           0, 0, nullptr},  // 34: Flowers
    {0, F, glsl_scenes_greetings,         0, 0, nullptr},  // 35: Greetings
};
#undef F

static const uint16_t loadingScreenSymbols[] = {25};
static const uint16_t emblemSceneSymbols[]   = {26, 22, 5, 20, 24, 0, 4, 17};
static const uint16_t postPass2Symbols[]     = {27, 22, 18, 16, 21, 19, 3, 6, 11, 12, 7, 24, 9, 13, 8, 23, 10, 14, 2, 15};
static const uint16_t postPass1Symbols[]     = {28};
static const uint16_t finalPassSymbols[]     = {29, 18, 16, 21, 19, 3, 6, 11, 12, 7, 24, 9, 13, 8, 23, 10, 14, 2, 1};
static const uint16_t sceneSymbols[6][1]     = {{30}, {31}, {32}, {33}, {34}, {35}};

#define U(name) {0, uniformNames[name]}
#define FADERS U(iFader0), U(iFader0 + 1), U(iFader0 + 2), U(iFader0 + 3), \
               U(iFader0 + 4), U(iFader0 + 5), U(iFader0 + 6), U(iFader0 + 7)
#define DIALS  U(iDial0), U(iDial0 + 1), U(iDial0 + 2), U(iDial0 + 3), \
               U(iDial0 + 4), U(iDial0 + 5), U(iDial0 + 6), U(iDial0 + 7)
static UniformBinding loadingScreenUniforms[] = {U(iResolution), U(iProgress)};
static UniformBinding emblemSceneUniforms[]   = {U(iTime), U(iResolution)};
static UniformBinding postPass2Uniforms[]     = {U(iFontWidth), U(iTime), U(iResolution), U(iChannel0), U(iFont), U(iFSAA)};
static UniformBinding postPass1Uniforms[]     = {U(iFSAA), U(iResolution), U(iChannel0), U(iTime)};
static UniformBinding finalPassUniforms[]     = {U(iFontWidth), U(iTime), U(iResolution), U(iChannel0), U(iFont),
                                                 U(iShowDebugInfo), FADERS, DIALS};
static UniformBinding sceneUniforms[6][10]    = {{U(iTime), U(iResolution), FADERS}, {U(iTime), U(iResolution), FADERS},
                                                 {U(iTime), U(iResolution), FADERS}, {U(iTime), U(iResolution), FADERS},
                                                 {U(iTime), U(iResolution), FADERS}, {U(iTime), U(iResolution), FADERS}};
#undef DIALS
#undef FADERS
#undef U

#define P(symbols, uniforms) \
    {0, sizeof symbols / sizeof symbols[0], sizeof uniforms / sizeof uniforms[0], symbols, uniforms, 0, 0, nullptr}
ShaderProgram programTable[ProgramCount] = {
    P(loadingScreenSymbols, loadingScreenUniforms),    //  0: loading screen
    P(emblemSceneSymbols, emblemSceneUniforms),        //  1: emblem scene, linked but not drawn by the timeline
    P(postPass2Symbols, postPass2Uniforms),            //  2: second post pass with the text overlay
    P(postPass1Symbols, postPass1Uniforms),            //  3: first post pass
    P(finalPassSymbols, finalPassUniforms),            //  4: final pass with the debug display
    P(sceneSymbols[0], sceneUniforms[0]),              //  5: Forest Mountains
    P(sceneSymbols[1], sceneUniforms[1]),              //  6: Forest Inside
    P(sceneSymbols[2], sceneUniforms[2]),              //  7: Branch
    P(sceneSymbols[3], sceneUniforms[3]),              //  8: Mountains
    P(sceneSymbols[4], sceneUniforms[4]),              //  9: Flowers
    P(sceneSymbols[5], sceneUniforms[5]),              // 10: Greetings
};
#undef P
// clang-format on
