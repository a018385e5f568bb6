// Programs of small desktop sources whose joined GLSL ES must link in WebGL 2 and paint
// one known colour: each main reaches its colour through what a faulty join would lose. The
// web test page draws them (glsles_page.cpp); the native tests check them against the
// reference compiler (glsles_test.cpp).
#pragma once

struct GlslEsCase {
    const char *name;
    const char *sources[3];   // a program's fragment sources in attach order, null after the last
    unsigned char colour[4];  // what main paints: red, green, blue, alpha, 0 to 255
};

// What the page offers every case: a 1 x 1 texture of this colour on texture unit 0, and a
// buffer behind every uniform block whose floats all read 1.
extern const unsigned char glslEsCaseTexel[4];
extern const GlslEsCase glslEsCases[];
extern const int glslEsCaseCount;
