#pragma once
#include <cstdint>

// Updateable: base of every object that wants one call per fixed step (input,
// screen stack, effect controllers, scenery). Each instance links itself into
// one global list, ascending by priority (equal priorities in order of
// construction), for its whole lifetime; UpdateAll walks that list. The list
// owns nothing: entries belong to whoever created them.
class Updateable {
 public:
  static constexpr int32_t kNameSize = 30;  // 29 characters and the terminator

  Updateable(int32_t priority, const char* name);
  // Virtual so that deleting through a base pointer still runs the derived
  // destructor; unlinking happens here in any case.
  virtual ~Updateable();

  Updateable(const Updateable&) = delete;
  Updateable& operator=(const Updateable&) = delete;

  virtual void Update(float seconds) = 0;

  Updateable* Next() const { return next_; }
  Updateable* Previous() const { return previous_; }
  int32_t Priority() const { return priority_; }
  const char* Name() const { return name_; }

  // The first entry of the list (lowest priority), or null when it is empty.
  static Updateable* Head();
  // Number of entries alive.
  static int32_t LiveCount();

  // Also called in pass 0; false after construction.
  bool early = false;
  // Called at all; true after construction.
  bool active = true;

 private:
  void InsertSorted();
  void Unlink();

  Updateable* next_ = nullptr;
  Updateable* previous_ = nullptr;
  int32_t priority_;
  char name_[kNameSize];

  friend void UpdateAll(float seconds, int32_t pass);
  template <class T>
  friend void InsertByPriority(T*& head, T* node);
  template <class T>
  friend void UnlinkFromList(T*& head, T* node);
};

// The pass of the walk in progress or last run (0 or 1).
extern int32_t UpdatePass;

// Pass 0 calls the active entries marked early; any other pass calls every
// active entry. Entries may be created or destroyed during the walk: those
// linked after the current one are visited, those unlinked are skipped.
void UpdateAll(float seconds, int32_t pass);
