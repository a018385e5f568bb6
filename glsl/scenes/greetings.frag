// Placeholder for the Greetings scene until it is written: a flat colour, so that its program links.
#version 130
out vec4 fragColor;
void main() { fragColor = vec4(0.5, 0.3, 0.1, 1.); }
