// Placeholder for the Forest Mountains scene until it is written: a flat colour, so that its program links.
#version 130
out vec4 fragColor;
void main() { fragColor = vec4(0.89, 0.66, 0.47, 1.); }
