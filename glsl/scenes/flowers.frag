// Placeholder for the Flowers scene until it is written: a flat colour, so that its program links.
#version 130
out vec4 fragColor;
void main() { fragColor = vec4(0.9, 0.8, 0.3, 1.); }
