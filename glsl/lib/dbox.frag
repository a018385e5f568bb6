// Not yet written.
#version 130
