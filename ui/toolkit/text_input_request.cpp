#include "ui/toolkit/text_input_request.h"

namespace qv::ui {

TextInputRequest::TextInputRequest() : onText([](std::string&) {}), onCancel([] {}), onDone([](std::string&) {}) {}

}  // namespace qv::ui
