#pragma once

// A ui::Application that shows nothing and records what the operator would have seen: every
// message box, every default error report and every end request, in order.

#include <ostream>
#include <string>
#include <vector>

#include "ui/application.h"

namespace app_test {

struct Event {
    enum class Kind { Box, ErrorReport, EndRequest };

    Kind kind;
    std::string text;     // the box's text, or the reported error's message
    std::string caption;  // as asked for; empty for the application title
    ui::MessageIcon icon = ui::MessageIcon::None;

    bool operator==(const Event&) const = default;
};

void PrintTo(const Event& event, std::ostream* out);

// The events the start-up sequence's error paths produce.
Event ErrorBox(std::string text);
Event ErrorReport(std::string message);
Event EndRequest();

class RecordingApplication : public ui::Application {
  public:
    void ShowMessageBox(std::string_view text, std::string_view caption,
                        ui::MessageIcon icon) override;
    void ShowException(const std::exception& error) override;
    void Terminate() override;
    bool Terminated() const override { return terminated_; }
    void ProcessMessages() override {}

    const std::vector<Event>& Events() const { return events_; }

  private:
    bool terminated_ = false;
    std::vector<Event> events_;
};

}  // namespace app_test
