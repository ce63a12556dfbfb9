// Building the main window against building the same controls as plain Qt widgets at the same
// places in a widget of the same fixed size: what the window's own classes cost on top.
#include "bench/paired_timing.h"
#include "bench/plain_widgets.h"
#include "ui/main_window.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vexilon;
using bench::PairedTiming;

// Both are destroyed outside their timing, and the events their building posted are handled
// there too, so that no queue grows from one iteration to the next.
void BM_WindowAgainstPlainWidgets(benchmark::State& state) {
    FieldStore store;
    PairedTiming timing;
    for (auto _ : state) {
        std::unique_ptr<MainWindow> window;
        std::unique_ptr<QWidget> plain;
        timing.action(state, [&] { window = std::make_unique<MainWindow>(store); });
        timing.limit([&] { plain = bench::plainWidgets(); });
        window.reset();
        plain.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    timing.report(state);
}
BENCHMARK(BM_WindowAgainstPlainWidgets)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // No display is needed to build widgets.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
