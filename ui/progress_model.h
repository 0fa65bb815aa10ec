#pragma once

namespace ui {

// What a progress bar shows, and when it has to be drawn again. The bar is drawn in segments
// (kSegmentWidth pixels wide, kSegmentGap apart, inside a frame line and a pixel of padding on
// each side); its drawn step is the number of segments filled, Steps() * Position() / Max(),
// so that it is full only at the maximum. A bar is drawn again only when the drawn step
// changes: over a pass of many rows that is once per segment, whatever the number of rows.
class ProgressModel {
  public:
    static constexpr int kSegmentWidth = 8;
    static constexpr int kSegmentGap = 2;
    static constexpr int kInset = 2;

    // The bar's width in pixels, frame included. A bar of a new width is drawn whole.
    void SetWidth(int width);

    // Each of these returns whether the drawn step changed. The position always stays within 0
    // and the maximum: a larger value leaves the bar full, a negative one empty, and a smaller
    // maximum pulls the position down with it. A negative maximum raises std::out_of_range and
    // changes nothing.
    [[nodiscard]] bool SetMax(int max);
    [[nodiscard]] bool SetPosition(int position);

    int Max() const { return max_; }
    int Position() const { return position_; }

    // The segments across the bar (the last one may be cut short by the frame), and how many
    // of them are filled.
    int Steps() const { return steps_; }
    int Step() const { return step_; }

    // The column, counted from the inner edge of the frame, where the filled segments end: now,
    // and when `step` segments were filled.
    int FillEnd() const { return FillEndAt(step_); }
    int FillEndAt(int step) const;

  private:
    // Returns whether the drawn step changed.
    bool Update();

    int max_ = 100;
    int position_ = 0;
    int inner_width_ = 0;
    int steps_ = 0;
    int step_ = 0;
};

}  // namespace ui
