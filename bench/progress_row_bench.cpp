// The window work that the fill pass does per row, on a real display: ProgressBar1's position
// advanced by one and the pending messages let through. Run beside the program's window in
// bench/display-bench (Xvfb with a window manager), or on any desktop:
//
//   build/release/bench/progress_row_bench        (needs DISPLAY; rows = the bar's Max = 20000)
//
//   BM_PassRow            what the pass does: SetPosition(Position() + 1), then ProcessMessages
//   BM_RowDrawnWidthOnly  the same, but the position is set only when the bar's drawn width
//                         changes (every Max / inner width rows): what a bar that repaints only
//                         when its pixels change would cost
//   BM_MessagesOnly       ProcessMessages alone: the floor
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "ui/desktop_application.h"
#include "ui/form.h"
#include "ui/geometry.h"
#include "ui/progress_bar.h"

namespace {

constexpr int kRows = 20000;
constexpr ui::Size kClientSize{420, 160};  // the main window's, with its bar along the bottom
constexpr int kBarHeight = 17;
constexpr int kBarInnerWidth = kClientSize.width - 4;  // inside the frame and padding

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
    for (auto _ : state) {
        window.bar.SetPosition(window.bar.Position() + 1);
        window.application.ProcessMessages();
    }
}

void BM_RowDrawnWidthOnly(benchmark::State& state) {
    BarWindow window;
    int position = 0;
    long long drawn = 0;
    for (auto _ : state) {
        ++position;
        const long long width = static_cast<long long>(kBarInnerWidth) * position / kRows;
        if (width != drawn) {
            drawn = width;
            window.bar.SetPosition(position);
        }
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
BENCHMARK(BM_RowDrawnWidthOnly)->Iterations(kRows)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MessagesOnly)->Iterations(kRows)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
