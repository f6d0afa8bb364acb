// One owner for a handle of the system, whatever its kind: a file
// descriptor, a Windows file HANDLE, a socket. Each kind is told by a
// Closing type that names the handle's type, its invalid value and the
// call that closes it:
//   struct Closing {
//       using handle = ...;
//       static handle invalid();
//       static void close(handle);
//   };
#pragma once

#include <utility>

namespace os {

template <typename Closing>
class Owned {
public:
    using handle = typename Closing::handle;

    Owned() noexcept = default;
    explicit Owned(handle h) noexcept : h_(h) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : h_(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    handle get() const noexcept { return h_; }
    bool valid() const noexcept { return h_ != Closing::invalid(); }
    // The handle, no longer owned.
    handle release() noexcept { return std::exchange(h_, Closing::invalid()); }
    // Closes the handle owned, if any, and owns `h` instead.
    void reset(handle h = Closing::invalid()) noexcept {
        const handle previous = std::exchange(h_, h);
        if (previous != Closing::invalid())
            Closing::close(previous);
    }

private:
    handle h_ = Closing::invalid();
};

// A file descriptor: the system's on POSIX, the C runtime's on Windows.
struct DescriptorClosing {
    using handle = int;
    static constexpr int invalid() { return -1; }
    static void close(int fd);
};
using Descriptor = Owned<DescriptorClosing>;

}  // namespace os
