#pragma once

#include "base/message_boxes.h"

#include <string>
#include <vector>

// Installs a message-box handler that records every box ("info: ", "error: ", "message: " or
// "ask: " followed by the text) and answers questions with a fixed answer; the handler that was
// installed before comes back when the recorder goes.
class MessageRecorder {
public:
    explicit MessageRecorder(bool answer = false) {
        previous_ = SetMessageBoxHandler({
            [this](const std::string& t) { boxes.push_back("info: " + t); },
            [this, answer](const std::string& t) {
                boxes.push_back("ask: " + t);
                return answer;
            },
            [this](const std::string& t) { boxes.push_back("error: " + t); },
            [this](const std::string& t) { boxes.push_back("message: " + t); },
        });
    }
    ~MessageRecorder() { SetMessageBoxHandler(previous_); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> boxes;

    // The texts of the boxes alone, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes)
            texts.push_back(box.substr(box.find(": ") + 2));
        return texts;
    }

private:
    MessageBoxHandler previous_;
};
