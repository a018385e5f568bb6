// Placeholder for the emblem scene until it is written: a flat colour, and the
// scene distance that the linked normal function asks for, so that its program links.
#version 130
out vec4 fragColor;
void scene(in vec3 x, out vec2 s) { s = vec2(length(x) - 1., 1.); }
void main() { fragColor = vec4(0.2, 0.2, 0.2, 1.); }
