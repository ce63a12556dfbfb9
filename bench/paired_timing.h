#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vexilon::bench {

// Times an action and the machine's limit for the same work, one after the other in every
// iteration, so that both see the same file, the same caches and the same load. The benchmark's
// own time is the action's (register it with UseManualTime); report() adds the medians of both
// in microseconds and their ratio, the figure that counts.
class PairedTiming {
public:
    template <typename Action>
    void action(benchmark::State& state, Action&& run) {
        actionTook(state, timed(run));
    }

    template <typename Limit>
    void limit(Limit&& run) {
        limitTook(timed(run));
    }

    // The same for times that the runs measured themselves, such as a window's time to its first
    // frame, which ends before the run does.
    void actionTook(benchmark::State& state, double seconds) {
        m_action.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    void limitTook(double seconds) { m_limit.push_back(seconds); }

    void report(benchmark::State& state) {
        const double action = median(m_action);
        const double limit = median(m_limit);
        state.counters["action_us"] = action * 1e6;
        state.counters["limit_us"] = limit * 1e6;
        state.counters["ratio"] = limit > 0 ? action / limit : 0;
    }

private:
    template <typename Run>
    static double timed(Run& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    static double median(std::vector<double>& samples) {
        if (samples.empty()) {
            return 0;
        }
        const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
        std::nth_element(samples.begin(), middle, samples.end());
        return *middle;
    }

    std::vector<double> m_action;
    std::vector<double> m_limit;
};

} // namespace vexilon::bench
