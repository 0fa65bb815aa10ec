// The window work that the fill pass does per row, on a real display: the progress bar's position
// advanced by one and the pending messages let through. Run beside the program's window in
// bench/display-bench (Xvfb with a window manager), or on any desktop:
//
//   build/release/bench/progress_row_bench        (needs DISPLAY; rows = the bar's Max = 20000)
//
//   BM_PassRow        what the pass does: SetPosition(Position() + 1), then the pending messages
//                     let through at most once a display frame (FramePacedMessages)
//   BM_PositionOnly   SetPosition(Position() + 1) alone: the bar's own bookkeeping per row
//   BM_MessagesOnly   ProcessMessages alone, at every row: what a look at the queue costs
//   BM_Redraw         a step that moves the fill by a segment, 20 ms after the last one: what a
//                     redraw costs (CPU; the bar makes one per segment, 42 in a pass)
//   BM_RedrawBaseline the same pause and ProcessMessages without a step: BM_Redraw's floor
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ui/desktop_application.h"
#include "ui/form.h"
#include "ui/frame_paced_messages.h"
#include "ui/geometry.h"
#include "ui/progress_bar.h"

namespace {

constexpr int kRows = 20000;
constexpr ui::Size kClientSize{420, 160};  // the main window's, with its bar along the bottom
constexpr int kBarHeight = 17;

// A window like the main window: a bar along the bottom, shown and painted once.
struct BarWindow {
    ui::DesktopApplication application;
    ui::Form form{application};
    ui::ProgressBar bar{form};

    BarWindow() {
        form.SetCaption("progress_row_bench");
        form.SetClientSize(kClientSize);
        bar.SetBounds({0, kClientSize.height - kBarHeight, kClientSize.width, kBarHeight});
        bar.SetMax(kRows);
        bar.SetPosition(0);
        form.Show();
        for (int i = 0; i < 200; ++i) {
            application.ProcessMessages();
        }
    }
};

void BM_PassRow(benchmark::State& state) {
    BarWindow window;
    ui::FramePacedMessages messages(window.application);
    for (auto _ : state) {
        window.bar.SetPosition(window.bar.Position() + 1);
        messages.LetThrough();
    }
}

void BM_PositionOnly(benchmark::State& state) {
    BarWindow window;
    for (auto _ : state) {
        window.bar.SetPosition(window.bar.Position() + 1);
    }
    // What was asked for reaches the screen outside the timing.
    window.application.ProcessMessages();
}

void BM_Redraw(benchmark::State& state) {
    BarWindow window;
    constexpr int kSegments = (kClientSize.width - 4 + 9) / 10;  // 8 pixels and a gap of 2
    constexpr int kRowsPerSegment = kRows / kSegments + 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (window.bar.Position() == kRows) {
            // Full: emptied again outside the timing, so that every timed step draws.
            window.bar.SetPosition(0);
            window.application.ProcessMessages();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        window.bar.SetPosition(window.bar.Position() + kRowsPerSegment);
        window.application.ProcessMessages();
    }
}

void BM_RedrawBaseline(benchmark::State& state) {
    BarWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        window.application.ProcessMessages();
    }
}

void BM_MessagesOnly(benchmark::State& state) {
    BarWindow window;
    for (auto _ : state) {
        window.application.ProcessMessages();
    }
}

BENCHMARK(BM_PassRow)->Iterations(kRows)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PositionOnly)->Iterations(kRows)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MessagesOnly)->Iterations(kRows)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Redraw)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawBaseline)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        std::fprintf(stderr, "progress_row_bench: needs a display (DISPLAY)\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
