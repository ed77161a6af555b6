#pragma once

#include <QObject>

class QSocketNotifier;

// Delivers posted window messages from the Qt event loop of the thread that creates the pump (the
// window thread). A post from another thread wakes the loop through an eventfd, which neither
// allocates nor blocks on the posting thread. One pump at a time.
class QtMessagePump : public QObject {
public:
    explicit QtMessagePump(QObject* parent = nullptr);
    ~QtMessagePump() override;

private:
    static void Wake(void* context);
    void Deliver();

    int eventFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
