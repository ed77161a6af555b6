/*
 * Runs the helper X client as a child process and follows it through a pipe: what it prints
 * gathers in printed_, where the constructor looks for its window number and Received for its key
 * lines. Clicks go through the X server, and the focus is read back from there rather than from
 * the child.
 */
#include "another_program.h"

#include <QTest>
#include <fcntl.h>
#include <unistd.h>

#include "support/child_process.h"
#include "support/x_input.h"
#include "x_window_stacking.h"

TAnotherProgram::TAnotherProgram(int x, int y) : x_(x), y_(y) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    pid_ = sw::test::SpawnChild({XKEYCLIENT_PROGRAM, std::to_string(x), std::to_string(y)}, ends[1]);
    close(ends[1]);
    output_ = ends[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
    (void)QTest::qWaitFor([this] {
        Read();
        const auto line = printed_.find("window ");
        const auto end = printed_.find('\n', line);
        // The line break is awaited too, so a number that has arrived in part is not parsed. For
        // "window 123" and its line break, line is 0 and end is 10, which leaves 3 digits from
        // position 7.
        if (line == std::string::npos || end == std::string::npos) {
            return false;
        }
        window_ = std::stoul(printed_.substr(line + 7, end - line - 7));
        return true;
    });
}

TAnotherProgram::~TAnotherProgram() {
    sw::test::StopChild(pid_);
    if (output_ >= 0) {
        close(output_);
    }
}

bool TAnotherProgram::HasKeyboard() const {
    return window_ != 0 && ReadXWindowState(window_).HasFocus;
}

bool TAnotherProgram::TakeKeyboard() const {
    // A hand reaches the window before it clicks: the program sees the pointer leave it first.
    sw::test::XMovePointer(x_ + 160, y_ + 100);
    QTest::qWait(100);
    sw::test::XClickAt(x_ + 160, y_ + 100);
    return QTest::qWaitFor([this] { return HasKeyboard(); });
}

bool TAnotherProgram::Received(const std::string& key) {
    return QTest::qWaitFor([&] {
        Read();
        // The line break keeps "key a" from matching a longer name. Earlier output is kept, so a
        // press printed before this call counts as well.
        return printed_.find("key " + key + "\n") != std::string::npos;
    });
}

void TAnotherProgram::Read() {
    char buffer[256];
    ssize_t count = 0;
    while (output_ >= 0 && (count = read(output_, buffer, sizeof buffer)) > 0) {
        printed_.append(buffer, size_t(count));
    }
}
