// The window work that the fill pass does per row, on a real display: the progress bar's position
// advanced by one and the pending messages let through. Run beside the program's window in
// bench/display-bench (Xvfb with a window manager), or on any desktop:
//
//   build/release/bench/progress_row_bench        (needs DISPLAY; rows = the bar's Max = 20000)
//
//   BM_PassRow        what the pass does: SetBarPosition(BarPosition() + 1), then the pending
//                     messages let through at most once a display frame (FramePacedMessages)
//   BM_PositionOnly   SetBarPosition(BarPosition() + 1) alone: the bar's own bookkeeping per row
//   BM_MessagesOnly   ProcessMessages alone, at every row: what a look at the queue costs
//   BM_Redraw         a step that moves the fill by a segment, 20 ms after the last one: what a
//                     redraw costs (CPU; the bar makes one per segment, 42 in a pass)
//   BM_RedrawBaseline the same pause and ProcessMessages without a step: BM_Redraw's floor
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "assets/pictures.h"
#include "ui/desktop_application.h"
#include "ui/frame_paced_messages.h"
#include "ui/jpeg_decoder.h"
#include "ui/window.h"

namespace {

constexpr int kRows = 20000;
constexpr int kBarWidth = 420;  // the window's, along its bottom edge

// The program's window, shown and painted once.
struct BarWindow {
    ui::DesktopApplication application;
    ui::Window window{application,
                      {"progress_row_bench", ui::DecodeJpeg(assets::StripJpeg()),
                       ui::DecodeJpeg(assets::BannerJpeg())}};

    BarWindow() {
        window.SetBarMax(kRows);
        window.SetBarPosition(0);
        window.Show();
        for (int i = 0; i < 200; ++i) {
            application.ProcessMessages();
        }
    }

    void Step(int rows = 1) { window.SetBarPosition(window.BarPosition() + rows); }
};

void BM_PassRow(benchmark::State& state) {
    BarWindow window;
    ui::FramePacedMessages messages(window.application);
    for (auto _ : state) {
        window.Step();
        messages.LetThrough();
    }
}

void BM_PositionOnly(benchmark::State& state) {
    BarWindow window;
    for (auto _ : state) {
        window.Step();
    }
    // What was asked for reaches the screen outside the timing.
    window.application.ProcessMessages();
}

void BM_Redraw(benchmark::State& state) {
    BarWindow window;
    constexpr int kSegments = (kBarWidth - 4 + 9) / 10;  // 8 pixels and a gap of 2
    constexpr int kRowsPerSegment = kRows / kSegments + 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (window.window.BarPosition() == kRows) {
            // Full: emptied again outside the timing, so that every timed step draws.
            window.window.SetBarPosition(0);
            window.application.ProcessMessages();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        window.Step(kRowsPerSegment);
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
