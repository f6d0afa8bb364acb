// Whether this build, and so the client and the servers it built, runs
// under the sanitizers, whose own workings some limits of the system
// break (they reserve terabytes of address space, and open files to check
// memory).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SANITIZED_BUILD 1
#endif
#endif
