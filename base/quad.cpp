// Immediate mode is enough for four vertices a pass, and needs no buffer objects.
#include "base/quad.h"

#include "base/gl.h"

void drawFullscreenQuad() {
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glEnd();
    glFlush();
}
