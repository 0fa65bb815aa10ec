#include "ui/frame_paced_messages.h"

#include <utility>

#include "ui/application.h"

namespace ui {

FramePacedMessages::FramePacedMessages(Application& application,
                                       std::function<Clock::time_point()> now)
    : application_(application), now_(std::move(now)), next_look_(Clock::time_point::min()) {}

void FramePacedMessages::LetThrough() {
    const Clock::time_point now = now_();
    if (now < next_look_) {
        return;
    }
    // Counted from this look, not from the last due time: a pass that was held up (a box, a slow
    // row) does not catch up with a burst of looks.
    next_look_ = now + kFrame;
    application_.ProcessMessages();
}

}  // namespace ui
