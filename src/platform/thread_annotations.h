#pragma once

// Clang's thread-safety annotations: which lock guards a field, which locks a function needs or
// takes. `clang -Wthread-safety` checks them (scripts/test.sh builds the annotated libraries so);
// other compilers see nothing.

#if defined(__clang__)
#define TSK_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TSK_THREAD_ANNOTATION(x)
#endif

/// A class whose objects are capabilities (a mutex, a thread's role).
#define TSK_CAPABILITY(name) TSK_THREAD_ANNOTATION(capability(name))
/// A class whose objects hold a capability for their lifetime (a scoped lock).
#define TSK_SCOPED_CAPABILITY TSK_THREAD_ANNOTATION(scoped_lockable)
/// The field is read and written only while the capability is held.
#define TSK_GUARDED_BY(x) TSK_THREAD_ANNOTATION(guarded_by(x))
/// What the pointer points to is used only while the capability is held.
#define TSK_PT_GUARDED_BY(x) TSK_THREAD_ANNOTATION(pt_guarded_by(x))
/// Lock order: this lock is taken only after (or before) the ones named.
#define TSK_ACQUIRED_AFTER(...) TSK_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define TSK_ACQUIRED_BEFORE(...) TSK_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
/// The caller holds the capabilities.
#define TSK_REQUIRES(...) TSK_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
/// The function takes the capabilities and returns holding them.
#define TSK_ACQUIRE(...) TSK_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
/// The function lets go of the capabilities.
#define TSK_RELEASE(...) TSK_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
/// The function takes the capabilities when it returns `result`.
#define TSK_TRY_ACQUIRE(...) TSK_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
/// The caller must not hold the capabilities (the function takes them itself).
#define TSK_EXCLUDES(...) TSK_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
/// After the call the capability is known to be held (checked at run time, if at all).
#define TSK_ASSERT_CAPABILITY(x) TSK_THREAD_ANNOTATION(assert_capability(x))
/// The function returns a reference to the capability named.
#define TSK_RETURN_CAPABILITY(x) TSK_THREAD_ANNOTATION(lock_returned(x))
/// The function is not checked: its locking is beyond what the analysis follows (say why).
#define TSK_NO_THREAD_SAFETY_ANALYSIS TSK_THREAD_ANNOTATION(no_thread_safety_analysis)
