/*
 * Lists the GL entry points in three X-macro lists and builds from them one struct of function
 * pointers. GlFunctions::Load expands the same lists to fetch the addresses, so what is declared
 * and what is fetched cannot drift apart. The lists differ in what a gap means: in the first it
 * fails the load, in the buffer and fence lists it clears a flag. The pointers are null until Load
 * has run with a context current, and a caller looks at the flags before it uses an optional
 * group.
 */
#pragma once
// Platform-internal: the OpenGL 2.1 (compatibility) entry points the drawing
// back ends call, fetched from the context once it exists. Going through a
// table means the library links no GL library itself: SDL loads the system's.
#include <GL/gl.h>

namespace kitgl {

// An entry gives the return type, the GL name without its "gl", and the parameters in their own
// brackets, which keep their commas from splitting the macro's arguments. X(void, Enable, (GLenum
// cap)) makes Load ask SDL for "glEnable" and cast the address to void(*)(GLenum cap). Adding an
// entry here is enough to declare and fetch it, but it also makes the function compulsory: a
// context without it fails to load. A function the drawing can do without belongs in one of the
// optional lists below.
#define KITGL_FUNCTIONS(X)                                                                                             \
  X(const GLubyte*, GetString, (GLenum name))                                                                          \
  X(void, GetIntegerv, (GLenum name, GLint * value))                                                                   \
  X(GLenum, GetError, (void))                                                                                          \
  X(void, Enable, (GLenum cap))                                                                                        \
  X(void, Disable, (GLenum cap))                                                                                       \
  X(void, ClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a))                                                \
  X(void, ClearDepth, (GLclampd depth))                                                                                \
  X(void, Clear, (GLbitfield mask))                                                                                    \
  X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h))                                                          \
  X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h))                                                           \
  X(void, DepthRange, (GLclampd n, GLclampd f))                                                                        \
  X(void, DepthFunc, (GLenum func))                                                                                    \
  X(void, DepthMask, (GLboolean flag))                                                                                 \
  X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask))                                                          \
  X(void, StencilOp, (GLenum fail, GLenum depthFail, GLenum pass))                                                     \
  X(void, StencilMask, (GLuint mask))                                                                                  \
  X(void, ClearStencil, (GLint value))                                                                                 \
  X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                                             \
  X(void, BlendFunc, (GLenum s, GLenum d))                                                                             \
  X(void, AlphaFunc, (GLenum func, GLclampf ref))                                                                      \
  X(void, CullFace, (GLenum mode))                                                                                     \
  X(void, FrontFace, (GLenum mode))                                                                                    \
  X(void, PolygonMode, (GLenum face, GLenum mode))                                                                     \
  X(void, ShadeModel, (GLenum mode))                                                                                   \
  X(void, Fogi, (GLenum name, GLint value))                                                                            \
  X(void, Fogf, (GLenum name, GLfloat value))                                                                          \
  X(void, Fogfv, (GLenum name, const GLfloat* value))                                                                  \
  X(void, Lightfv, (GLenum light, GLenum name, const GLfloat* value))                                                  \
  X(void, Lightf, (GLenum light, GLenum name, GLfloat value))                                                          \
  X(void, LightModelfv, (GLenum name, const GLfloat* value))                                                           \
  X(void, LightModeli, (GLenum name, GLint value))                                                                     \
  X(void, Materialfv, (GLenum face, GLenum name, const GLfloat* value))                                                \
  X(void, Materialf, (GLenum face, GLenum name, GLfloat value))                                                        \
  X(void, ColorMaterial, (GLenum face, GLenum mode))                                                                   \
  X(void, MatrixMode, (GLenum mode))                                                                                   \
  X(void, LoadMatrixf, (const GLfloat* m))                                                                             \
  X(void, LoadIdentity, (void))                                                                                        \
  X(void, EnableClientState, (GLenum array))                                                                           \
  X(void, DisableClientState, (GLenum array))                                                                          \
  X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* p))                                     \
  X(void, NormalPointer, (GLenum type, GLsizei stride, const void* p))                                                 \
  X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* p))                                      \
  X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* p))                                   \
  X(void, ClientActiveTexture, (GLenum unit))                                                                          \
  X(void, ActiveTexture, (GLenum unit))                                                                                \
  X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                                       \
  X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices))                                \
  X(void, GenTextures, (GLsizei n, GLuint * names))                                                                    \
  X(void, DeleteTextures, (GLsizei n, const GLuint* names))                                                            \
  X(void, BindTexture, (GLenum target, GLuint name))                                                                   \
  X(void, TexImage2D,                                                                                                  \
    (GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, \
     const void* pixels))                                                                                              \
  X(void, TexParameteri, (GLenum target, GLenum name, GLint value))                                                    \
  X(void, TexParameterfv, (GLenum target, GLenum name, const GLfloat* value))                                          \
  X(void, TexEnvi, (GLenum target, GLenum name, GLint value))                                                          \
  X(void, TexEnvfv, (GLenum target, GLenum name, const GLfloat* value))                                                \
  X(void, PixelStorei, (GLenum name, GLint value))                                                                     \
  X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels))              \
  X(void, ReadBuffer, (GLenum mode))                                                                                   \
  X(void, Finish, (void))                                                                                              \
  X(void, Flush, (void))                                                                                               \
  X(void, Color4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a))                                                      \
  X(void, Normal3f, (GLfloat x, GLfloat y, GLfloat z))

// Buffer objects and ranged index draws: core since GL 1.5 and 1.2, but the
// drawing works without them (vertex arrays from memory), so a context
// lacking one of them still opens.
#define KITGL_BUFFER_FUNCTIONS(X)                                                       \
  X(void, GenBuffers, (GLsizei n, GLuint * names))                                      \
  X(void, DeleteBuffers, (GLsizei n, const GLuint* names))                              \
  X(void, BindBuffer, (GLenum target, GLuint name))                                     \
  X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage)) \
  X(void, DrawRangeElements, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices))

// Fences (core since GL 3.2, else GL_ARB_sync): the presented frame is
// waited for through them. Optional as well; `fences` says whether the
// context has them.
#define KITGL_SYNC_FUNCTIONS(X)                                                \
  X(GLsync, FenceSync, (GLenum condition, GLbitfield flags))                   \
  X(void, WaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout))         \
  X(GLenum, ClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout)) \
  X(void, DeleteSync, (GLsync sync))

// One pointer for each listed function, called like a method: gl_.Enable(cap). Addresses from
// SDL_GL_GetProcAddress may hold only for the context that was current when they were fetched, so
// a table goes with its context and a new context needs a new Load. The struct owns nothing and
// has nothing to free.
struct GlFunctions {
// X(void, Flush, (void)) becomes the member void(*Flush) (void) = nullptr. A name put into two of
// the lists would be declared twice and stop the build. The null start means that a call made
// before Load goes through a null pointer, not through a stray address.
#define KITGL_DECLARE(ret, name, args) ret(*name) args = nullptr;
  // The optional lists are declared just like the compulsory one, so code that uses them compiles
  // whatever the context offers. The test has to come at run time: after a Load that succeeded,
  // pointers from the first list are set, while one from the other two may still be null when its
  // group's flag is false.
  KITGL_FUNCTIONS(KITGL_DECLARE)
  KITGL_BUFFER_FUNCTIONS(KITGL_DECLARE)
  KITGL_SYNC_FUNCTIONS(KITGL_DECLARE)
#undef KITGL_DECLARE
  // Fills the table from the current context; false (with the missing name in
  // *missing) when an entry point is absent. The buffer-object entry points
  // are optional: `bufferObjects` says whether all of them were found. The
  // fence entry points are fetched too; whether the context really has fences
  // is the context's to say (an address is no proof of that).
  bool Load(const char** missing);
  // False until Load finds the five buffer entry points. The renderer reads it before it touches
  // them: BindArrayBuffer and BindElementBuffer return without a call, FillBuffer and DeleteBuffer
  // do nothing, and a Draw from a GL index buffer draws nothing. Vertex and index arrays in memory
  // work either way, since a context without buffer objects behaves as if buffer 0 were bound.
  bool bufferObjects = false;
  // Load sets this when the four sync names gave an address. Some systems hand out an address for
  // a function the context lacks, so true counts only after the context's version or extensions
  // have confirmed it. A sync object from FenceSync stays allocated until DeleteSync.
  bool fences = false;
};

}  // namespace kitgl
