/*
 * Keeps at most one message window per object: creating one first destroys the old one, and a
 * handle of 0 makes destroying it again harmless.
 */
#include "engine/window_control.h"

TSPWindowControl::~TSPWindowControl() {
    DestroyWindow();
}

void TSPWindowControl::CreateWindow(WindowProcedure procedure) {
    DestroyWindow();
    // Calling an empty std::function throws, so a procedure answering 0 takes its place.
    if (!procedure)
        procedure = [](MessageCode, WParam, LParam) -> std::intptr_t { return 0; };
    fWindow = CreateMessageWindow(std::move(procedure));
}

void TSPWindowControl::DestroyWindow() {
    if (fWindow == 0)
        return;
    DestroyMessageWindow(fWindow);
    fWindow = 0;
}

void TSPWindowControl::WndProc(TMessage&) {}
