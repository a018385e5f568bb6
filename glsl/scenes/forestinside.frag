// Placeholder for the Forest Inside scene until it is written: a flat colour, so that its program links.
#version 130
out vec4 fragColor;
void main() { fragColor = vec4(0.1, 0.4, 0.4, 1.); }
