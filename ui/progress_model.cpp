#include "ui/progress_model.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

constexpr int kSegmentPeriod = ProgressModel::kSegmentWidth + ProgressModel::kSegmentGap;

}  // namespace

void ProgressModel::SetWidth(int width) {
    inner_width_ = std::max(0, width - 2 * kInset);
    steps_ = (inner_width_ + kSegmentPeriod - 1) / kSegmentPeriod;
    static_cast<void>(Update());
}

bool ProgressModel::SetMax(int max) {
    if (max < 0) {
        throw std::out_of_range("Progress bar maximum out of range");
    }
    max_ = max;
    position_ = std::min(position_, max_);
    return Update();
}

bool ProgressModel::SetPosition(int position) {
    position_ = std::clamp(position, 0, max_);
    return Update();
}

int ProgressModel::FillEndAt(int step) const {
    if (step == 0) {
        return 0;
    }
    // The gap after the last filled segment is not drawn; the frame may cut that segment short.
    return std::min(inner_width_, step * kSegmentPeriod - kSegmentGap);
}

bool ProgressModel::Update() {
    // Widened, so that a maximum near the largest int cannot overflow the product.
    const int step =
        max_ == 0 ? 0 : static_cast<int>(static_cast<long long>(steps_) * position_ / max_);
    const bool changed = step != step_;
    step_ = step;
    return changed;
}

}  // namespace ui
