#include "platform/qt_message_pump.h"

#include "platform/window_messages.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

QtMessagePump::QtMessagePump(QObject* parent) : QObject(parent) {
    eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (eventFd_ < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create eventfd");
    notifier_ = new QSocketNotifier(eventFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Deliver(); });
    SetMessageWakeup(&QtMessagePump::Wake, this);
    // Messages posted before the pump existed are delivered on the first turn of the loop.
    if (PendingMessageCount() > 0)
        Wake(this);
}

QtMessagePump::~QtMessagePump() {
    SetMessageWakeup(nullptr, nullptr);
    delete notifier_;
    close(eventFd_);
}

void QtMessagePump::Wake(void* context) {
    std::uint64_t one = 1;
    // A full counter still wakes the loop, so a failed write loses nothing.
    [[maybe_unused]] ssize_t written =
        write(static_cast<QtMessagePump*>(context)->eventFd_, &one, sizeof one);
}

void QtMessagePump::Deliver() {
    std::uint64_t count;
    [[maybe_unused]] ssize_t got = read(eventFd_, &count, sizeof count);
    ProcessPostedMessages();
    // Messages posted by the procedures just run get a turn after the other events.
    if (PendingMessageCount() > 0)
        Wake(this);
}
