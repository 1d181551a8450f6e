#pragma once
// OpenGL 3.3 core declarations for the renderer's own .cpp files only (never a
// header the game sees). Linked straight against the system's GL library.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
