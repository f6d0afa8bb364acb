#pragma once

namespace terminal {

// A pipe through which a signal handler wakes a poll(): the handler writes
// a byte into it, the waiter drains it. Neither end ever waits, and child
// processes get neither.
class WakePipe {
public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    bool valid() const { return ends_[0] >= 0; }
    // What poll() watches; -1 when the pipe could not be made.
    int read_end() const { return ends_[0]; }
    // What the handler writes to (see wake()); -1 when there is none.
    int write_end() const { return ends_[1]; }
    // Safe in a signal handler.
    static void wake(int write_end);
    void drain();

    enum class Woke { ready, woken, failed, also_ready, timed_out };
    // Waits until `fd` can be read (ready), or the pipe is woken or a
    // signal cuts the wait short (woken), draining the pipe. Ready wins
    // where both came at once: the caller looks at its notes first.
    Woke wait_with(int fd);
    // The same, and also until `also` can be read (also_ready, after
    // ready; none when it is -1), or for `milliseconds` at most (timed_out;
    // no limit when negative).
    Woke wait_with(int fd, int also, int milliseconds);

private:
    int ends_[2];
};

}  // namespace terminal
