/*
 * Passes requests for open and save dialogs to the handler installed in a shared service slot.
 * Both go through Ask, which reduces a missing dialog, a cancelled one and an empty answer to the
 * same false.
 */
#include "base/file_dialogs.h"

#include <utility>

#include "platform/service_slot.h"

template <> TSeamDescription<FileDialogHandler> DescribeSeam() {
    return {"file dialogs",
            {
                SeamMember<&FileDialogHandler::open>("open"),
                SeamMember<&FileDialogHandler::save>("save"),
            }};
}

namespace {
using FileDialogSlot = ServiceSlot<FileDialogHandler>;

bool Ask(const std::function<bool(const FileDialogRequest&, std::string&)>& dialog,
         const FileDialogRequest& request, std::string& chosen) {
    // The dialog fills a local string, so chosen keeps its old value unless a name was really
    // picked.
    std::string answer;
    if (!dialog || !dialog(request, answer) || answer.empty()) {
        return false;
    }
    chosen = std::move(answer);
    return true;
}
} // namespace

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    // The returned handler lets a caller put the previous one back later.
    return FileDialogSlot::Instance().Install(std::move(handler));
}

bool OpenFileDialog(const FileDialogRequest& Request, std::string& Chosen) {
    return Ask(FileDialogSlot::Instance().Current().open, Request, Chosen);
}

bool SaveFileDialog(const FileDialogRequest& Request, std::string& Chosen) {
    return Ask(FileDialogSlot::Instance().Current().save, Request, Chosen);
}
