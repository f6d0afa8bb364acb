#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

namespace terminal {

// The console's output on its way to the terminal, and the row it has left
// open: what was written since the last newline or carriage return, for
// the line editor to tell where a prompt begins when the terminal does not
// say. It keeps nothing else and buffers nothing: each write goes on at
// once.
class ConsoleRow : public std::streambuf {
public:
    // How much of an open row is kept; a longer one is known to be long.
    static constexpr std::size_t kept = 4096;

    explicit ConsoleRow(std::streambuf* target) : target_(target) {}

    std::streambuf* target() const { return target_; }
    // What stands on the open row, and whether it is longer than that.
    const std::string& open_row() const { return row_; }
    bool long_row() const { return long_; }
    // The row has ended: something else wrote a newline.
    void row_ended();

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override { return target_->pubsync(); }

private:
    void keep(const char* data, std::size_t count);

    std::streambuf* target_;
    std::string row_;
    bool long_ = false;
};

// The column at which the cursor stands after `row` is written from the
// start of a row `width` cells wide, `cells` telling what each character
// takes, and whether it has just filled the row's last cell (the next
// character then goes to the row below). Tabs go to the next stop of
// eight, a backspace one back, escape sequences take no cells.
struct RowEnd {
    std::size_t column;
    bool past_edge;
};
RowEnd row_end(const std::string& row, std::size_t width);

}  // namespace terminal
