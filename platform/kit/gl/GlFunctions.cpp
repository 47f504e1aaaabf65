/*
 * Fetches the GL entry points by name through SDL into the function table. A missing name in the
 * first list ends the load at once, while a gap in the other two clears a flag. A GL context must
 * be current.
 */
#include "platform/kit/gl/GlFunctions.h"

#include <SDL.h>

namespace kitgl {

bool GlFunctions::Load(const char** missing) {
#define KITGL_LOAD(ret, name, args)                                        \
  name = reinterpret_cast<ret(*) args>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) {                                                             \
    if (missing) *missing = "gl" #name;                                    \
    return false;                                                          \
  }
  KITGL_FUNCTIONS(KITGL_LOAD)
#undef KITGL_LOAD
  bufferObjects = true;
// One missing name clears the flag for the whole group.
#define KITGL_LOAD_OPTIONAL(ret, name, args)                               \
  name = reinterpret_cast<ret(*) args>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) bufferObjects = false;
  KITGL_BUFFER_FUNCTIONS(KITGL_LOAD_OPTIONAL)
#undef KITGL_LOAD_OPTIONAL
  fences = true;
#define KITGL_LOAD_FENCE(ret, name, args)                                  \
  name = reinterpret_cast<ret(*) args>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) fences = false;
  KITGL_SYNC_FUNCTIONS(KITGL_LOAD_FENCE)
#undef KITGL_LOAD_FENCE
  return true;
}

}  // namespace kitgl
