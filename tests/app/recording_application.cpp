/*
 * Turns calls on the application interface into a list of events kept in call order, so a run can
 * be compared with an expected sequence. The free builders fix the caption and icon for each kind
 * of event, and the recorder reuses two of them, so a recorded error report or end request equals
 * a built one field by field.
 */
#include "recording_application.h"

namespace app_test {

void PrintTo(const Event& event, std::ostream* out) {
    switch (event.kind) {
        case Event::Kind::Box:
            *out << "Box{\"" << event.text << "\", caption \"" << event.caption << "\", "
                 << (event.icon == ui::MessageIcon::Error ? "error icon" : "no icon") << "}";
            break;
        case Event::Kind::ErrorReport:
            *out << "ErrorReport{\"" << event.text << "\"}";
            break;
        case Event::Kind::EndRequest:
            *out << "EndRequest";
            break;
    }
}

Event ErrorBox(std::string text) {
    return {Event::Kind::Box, std::move(text), "Ошибка", ui::MessageIcon::Error};
}

Event ErrorReport(std::string message) {
    return {Event::Kind::ErrorReport, std::move(message), "", ui::MessageIcon::Error};
}

Event EndRequest() {
    return {Event::Kind::EndRequest, "", "", ui::MessageIcon::None};
}

// The views are copied into owned strings, since the text they point to may be gone by the time
// the events are read.
void RecordingApplication::ShowMessageBox(std::string_view text, std::string_view caption,
                                          ui::MessageIcon icon) {
    events_.push_back({Event::Kind::Box, std::string(text), std::string(caption), icon});
}

void RecordingApplication::ShowException(const std::exception& error) {
    events_.push_back(ErrorReport(error.what()));
}

// Each call adds another event, while the flag simply stays set.
void RecordingApplication::Terminate() {
    terminated_ = true;
    events_.push_back(EndRequest());
}

}  // namespace app_test
