#pragma once
// OpenGL 3.3 core declarations for the renderer's own .cpp files only (never a
// header the game sees). Linked straight against the system's GL library.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifdef __EMSCRIPTEN__
// The browser's WebGL 2 is OpenGL ES 3.0; the renderer keeps to what both have.
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif
