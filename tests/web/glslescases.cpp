// The programs that the GLSL ES assembly must join into shaders that link and paint their
// colour. Levels are 0, .2, .6 or 1 (0, 51, 153 or 255 of 255); uniforms that nothing sets
// read 0.
#include "tests/web/glslescases.h"

// The page uploads this as the 1x1 texture on unit 0; by the header's scale it is .2, .6, 1, 1.
// The texture2D case samples it at vec2(.5) with nearest filtering and expects these same bytes,
// so changing it means changing that case's colour too.
const unsigned char glslEsCaseTexel[4] = {51, 153, 255, 255};

// Each case lists its sources in join order, main's first, then the RGBA bytes the drawn pixel
// must have. Colours follow from the sources with each uniform-block float at 1, as the page fills
// blocks: in the block case tints.tint is vec4(1.), giving 0, 153, 255, 255; in the macro case
// pick(.5) is .5 * 2. = 1 (255), while blue() uses its own source's SCALE .3, giving .6 (153),
// which holds only if the first source's SCALE is undefined before the second source.
const GlslEsCase glslEsCases[] = {
    {"two functions on one line, main calling the second",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "float red();\n"
      "void main()\n"
      "{\n"
      "    fragColor = vec4(red(), 0., .2, 1.);\n"
      "}\n",
      "#version 130\n"
      "float one() { return 1.; } float red() { return one(); }\n"},
     {255, 0, 51, 255}},

    // The reference compiler, given the prototype, takes the call as one that a link
    // resolves; only linking finds the body missing.
    {"an overload defined on the line of a function that nothing calls",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "float level(float x);\n"
      "float level();\n"
      "void main() { fragColor = vec4(level(.2), level(), 0., 1.); }\n",
      "#version 130\n"
      "float level(float x) { return x; }\n"
      "float unused() { return 0.; } float level() { return 1.; }\n"},
     {51, 255, 0, 255}},

    {"a function that ends on the line where the next one starts",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "float green()\n"
      "{\n"
      "    return .6;\n"
      "} float blue()\n"
      "{\n"
      "    return green() + .4;\n"
      "}\n"
      "void main() { fragColor = vec4(0., .6, blue(), 1.); }\n"},
     {0, 153, 255, 255}},

    {"an interface block with a layout qualifier",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "layout(std140) uniform Tint\n"
      "{\n"
      "    vec4 tint;\n"
      "} tints;\n"
      "void main()\n"
      "{\n"
      "    fragColor = vec4(0., .6, 1., 1.) * tints.tint;\n"
      "}\n"},
     {0, 153, 255, 255}},

    {"an interface block without a name, after a default layout",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "layout(std140) uniform;\n"
      "uniform Shade { float shade; vec2 unused; };\n"
      "float red() { return .2 * shade; }\n"
      "void main() { fragColor = vec4(red(), shade, 0., 1.); }\n"},
     {51, 255, 0, 255}},

    {"struct declarations over several lines, repeated in another source",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "struct Paint\n"
      "{\n"
      "    vec3 rgb;\n"
      "};\n"
      "struct Mix {\n"
      "    float share;\n"
      "} mixing = Mix(0.);\n"
      "void paint(out Paint p);\n"
      "void main()\n"
      "{\n"
      "    Paint p;\n"
      "    paint(p);\n"
      "    fragColor = vec4(p.rgb + mixing.share, 1.);\n"
      "}\n",
      "#version 130\n"
      "struct Paint\n"
      "{\n"
      "    vec3 rgb;\n"
      "};\n"
      "struct Light { float level; } light = Light(.6); void paint(out Paint p)\n"
      "{\n"
      "    p.rgb = vec3(light.level, 0., 1.);\n"
      "}\n"},
     {153, 0, 255, 255}},

    {"one declaration in the #if branch and in the #else branch",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "#ifdef BRIGHT\n"
      "uniform float level;\n"
      "float blue() { return 1. + level; }\n"
      "#else\n"
      "uniform float level;\n"
      "float blue() { return .2 + level; }\n"
      "#endif\n"
      "void main() { fragColor = vec4(0., 0., blue(), 1.); }\n"},
     {0, 0, 51, 255}},

    {"one declaration in each branch of an #elif chain, one nested",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "#define LEVEL 2\n"
      "#if LEVEL == 1\n"
      "uniform float zero;\n"
      "float red() { return .2 + zero; }\n"
      "#elif LEVEL == 2\n"
      "#ifdef NEVER\n"
      "#else\n"
      "uniform float zero;\n"
      "#endif\n"
      "float red() { return .6 + zero; }\n"
      "#else\n"
      "uniform float zero;\n"
      "float red() { return 1. + zero; }\n"
      "#endif\n"
      "void main() { fragColor = vec4(red(), 1., 0., 1.); }\n"},
     {153, 255, 0, 255}},

    {"a declaration in a branch left out, then at the top of the next source",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "vec3 tint();\n"
      "vec3 green();\n"
      "void main() { fragColor = vec4(tint().r, green().g, 0., 1.); }\n",
      "#version 130\n"
      "#define TINTED 0\n"
      "#if TINTED\n"
      "const vec3 c = vec3(1., 0., -1.);\n"
      "vec3 tint() { return c.xxy; }\n"
      "#else\n"
      "vec3 tint() { return vec3(.2); }\n"
      "#endif\n",
      "#version 130\n"
      "const vec3 c = vec3(1., 0., -1.);\n"
      "vec3 green() { return c.yxy; }\n"},
     {51, 255, 0, 255}},

    {"a declaration in a branch compiled, then at the top of the next source",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "vec3 tint();\n"
      "vec3 green();\n"
      "void main() { fragColor = vec4(tint().r, green().g, 0., 1.); }\n",
      "#version 130\n"
      "#define TINTED 1\n"
      "#if TINTED\n"
      "const vec3 c = vec3(1., 0., -1.);\n"
      "vec3 tint() { return c.xxy; }\n"
      "#else\n"
      "vec3 tint() { return vec3(.2); }\n"
      "#endif\n",
      "#version 130\n"
      "const vec3 c = vec3(1., 0., -1.);\n"
      "vec3 green() { return c.yxy; }\n"},
     {255, 255, 0, 255}},

    {"repeated declarations and prototypes across sources",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "uniform float zero;\n"
      "const vec3 c = vec3(1., 0., -1.);\n"
      "void f(in float x, out float y);\n"
      "void main()\n"
      "{\n"
      "    float y;\n"
      "    f(.3, y);\n"
      "    fragColor = vec4(y * c.xxx + zero, 1.);\n"
      "}\n",
      "#version 130\n"
      "uniform  float zero;\n"
      "const vec3 c = vec3(1., 0., -1.);\n"
      "void f(in float x, out float y);\n"
      "void f(in float x, out float y)\n"
      "{\n"
      "    y = 2. * x + c.y + zero;\n"
      "}\n"},
     {153, 153, 153, 255}},

    {"macros of each source, and a call through a macro",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "#define SCALE 2.\n"
      "#define pick(x) helper(x)\n"
      "float blue();\n"
      "float helper(float x) { return x * SCALE; }\n"
      "void main() { fragColor = vec4(pick(.5), 0., blue(), 1.); }\n",
      "#version 130\n"
      "#define SCALE .3\n"
      "float blue() { return 2. * SCALE; }\n"},
     {255, 0, 153, 255}},

    {"a preprocessor line with brackets and semicolons inside a function",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "float green()\n"
      "{\n"
      "    float g = 0.;\n"
      "#define ADD(x) \\\n"
      "    g += (x);\n"
      "    ADD(.3) ADD(.3)\n"
      "    return g;\n"
      "}\n"
      "void main() { fragColor = vec4(1., green(), 0., 1.); }\n"},
     {255, 153, 0, 255}},

    {"an unreached function calling one that no source defines",
     {"#version 130\n"
      "out vec4 fragColor;\n"
      "void f(out float y);\n"
      "void main()\n"
      "{\n"
      "    float y;\n"
      "    f(y);\n"
      "    fragColor = vec4(y, y, 1., 1.);\n"
      "}\n",
      "#version 130\n"
      "void h(out float y);\n"
      "void f(out float y) { y = .2; }\n"
      "void g(out float y) { h(y); }\n"},
     {51, 51, 255, 255}},

    {"texture2D and gl_FragColor",
     {"#version 130\n"
      "uniform sampler2D iChannel0;\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = texture2D(iChannel0, vec2(.5));\n"
      "}\n"},
     {51, 153, 255, 255}},
};

// Derived from the array's size, so the page and the reference-compiler test, which both loop from
// 0 up to this count, take up a case added to glslEsCases with no other edit.
const int glslEsCaseCount = sizeof glslEsCases / sizeof glslEsCases[0];
