// Each presented frame waits for the one before it through a fence. Mesa's
// software rasteriser counts a fence as signalled while its drawing thread
// still holds the fence's lock (it then wakes the waiters and unlocks), and a
// wait that only reads the count lets the fence go at once: were the back
// end's reference the last one, the fence would be freed under the drawing
// thread, whose unlocking then writes into freed memory, a heap corruption
// that showed once in hundreds of runs under load. Here the drawing thread is
// held inside that moment (it sleeps in its wake-up call), and every free of
// the memory it is waking through is counted: none may happen.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/kit/Camera.h"
#include "support/PixelHarness.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KIT_FENCE_NO_INTERPOSING 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KIT_FENCE_NO_INTERPOSING 1
#endif

namespace {

std::atomic<bool> g_watching{false};
// The condition the drawing thread is waking waiters through, while it is.
std::atomic<const void*> g_waking{nullptr};
std::atomic<int> g_freedUnderTheDrawing{0};

bool IsDrawingThread() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return std::strncmp(name, "llvmpipe-", 9) == 0;
}

}  // namespace

#ifndef KIT_FENCE_NO_INTERPOSING
extern "C" {

void __libc_free(void*) noexcept;

// Both replace the C library's for the whole test program (the driver's
// calls come here); they only look while a test watches.
int pthread_cond_broadcast(pthread_cond_t* condition) noexcept {
  using Broadcast = int (*)(pthread_cond_t*);
  static const auto real = reinterpret_cast<Broadcast>(dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2"));
  if (!g_watching.load() || !IsDrawingThread()) return real(condition);
  g_waking.store(condition);
  usleep(3000);
  const int result = real(condition);
  g_waking.store(nullptr);
  return result;
}

void free(void* block) noexcept {
  if (block && g_watching.load()) {
    const auto* waking = static_cast<const char*>(g_waking.load());
    const auto* start = static_cast<const char*>(block);
    if (waking && waking >= start && waking < start + malloc_usable_size(block)) {
      // Kept, not freed: the drawing thread is about to write into it.
      g_freedUnderTheDrawing.fetch_add(1);
      return;
    }
  }
  __libc_free(block);
}

}  // extern "C"
#endif

namespace {

// A frame of a blue rectangle at `left` on grey; every frame differs, so that
// each is presented.
void PresentFrame(pixel_testing::PixelHarness& harness, float left) {
  ASSERT_TRUE(harness.BeginFrame(RwRGBA{90, 90, 90, 255}));
  pixel_testing::DrawScreenRectangle(left, 40, left + 60, 100, RwRGBA{0, 0, 255, 255});
  harness.EndFrame();
  RwCameraShowRaster(harness.camera(), nullptr, 0);
}

TEST(KitFrameFence, NoFenceIsFreedWhileTheRasteriserStillSignalsIt) {
#ifdef KIT_FENCE_NO_INTERPOSING
  GTEST_SKIP() << "the sanitizers' allocator cannot be stood in for";
#else
  pixel_testing::PixelHarness harness;
  OPEN_PIXEL_HARNESS_OR_SKIP(harness);
  g_freedUnderTheDrawing.store(0);
  g_watching.store(true);
  for (int frame = 0; frame < 60; ++frame) PresentFrame(harness, static_cast<float>(10 + frame * 3));
  g_watching.store(false);
  harness.Close();
  EXPECT_EQ(g_freedUnderTheDrawing.load(), 0);
#endif
}

}  // namespace
